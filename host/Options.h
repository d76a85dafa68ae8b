// The desktop program's command line.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct ScreenshotRequest {
    double time = 0;  // run seconds
    std::string path;
};

struct Options {
    int width = 1024, height = 768;
    bool sizeGiven = false;
    bool headless = false;
    double seconds = -1;  // < 0: no limit given
    double skipTo = 0;    // in a window: run seconds played at once, undrawn
    std::vector<ScreenshotRequest> screenshots;
    bool seedGiven = false;
    uint64_t seed = 0;
    std::string record, replay, trace, assets, settings;
    std::string audioOut;  // headless: the mix, as a WAV file
    bool endpointGiven = false;
    std::string endpoint;
    bool demo = false;
    bool fullscreen = false;  // start full screen (F11 toggles)
    bool hostKeys = false;    // F1..F4 send the host messages (a developer's keys)
    bool help = false;
    bool version = false;
    // When main() began; the first drawn frame is reported against it.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::time_point::min();
};

// Fills `out` from argv. Returns "" on success, else one line saying what
// is wrong (without the program name).
std::string parseOptions(int argc, const char* const* argv, Options& out);
std::string usageText();
// One line: program, game and version, as manual page tools expect.
std::string versionText();

// Strict number readers shared with the input script: the whole text must
// be the number.
bool parseDouble(const std::string& s, double& out);
bool parseFloat(const std::string& s, float& out);
bool parseInt(const std::string& s, long long& out);
bool parseUnsigned(const std::string& s, uint64_t& out);
// "WxH", each 1..16384.
bool parseSize(const std::string& s, int& w, int& h);

}  // namespace host
