// Input recordings: one event a line, delivered at a frame of the run.
//
// The run clock counts frames of exactly 1/60 s from launch (the background
// included). Frame n starts at run time n/60; "at T" means the first frame
// starting at or after T, "frame N" names it directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

constexpr double kFrameSeconds = 1.0 / 60;
// No run is longer (about 32 years): a time or frame beyond this is a typo or
// an attack, and would overflow the frame arithmetic.
constexpr double kMaxRunSeconds = 1e9;
constexpr long long kMaxFrame = 60000000000LL;  // kMaxRunSeconds / kFrameSeconds
extern const std::string kMaxRunSecondsText;
// A recording file, to be replayed, is a regular file of at most this size
// whose events lie within a day of run time.
constexpr size_t kMaxRecordingBytes = 64u << 20;
constexpr long long kMaxRecordingFrame = 86400LL * 60;
// A run time as the command line and the recordings take it: a number of
// seconds 0..kMaxRunSeconds, the whole text.
bool parseRunSeconds(const std::string& text, double& seconds);

// Frame index of the first frame whose start time is >= t. A thousandth of
// a frame of slack lets the six decimals we write read back exactly. Times
// beyond kMaxRunSeconds give kMaxFrame.
long long frameForTime(double t);
double timeForFrame(long long frame);
// Shortest decimal form of frame / 60 (at most six decimals) that reads
// back to the same frame: 150 -> "2.5".
std::string formatFrameTime(long long frame);

struct InputEvent {
    enum class Kind { Down, Move, Up, Cancel, Back, Background, Foreground, Host, End };
    long long frame = 0;
    Kind kind = Kind::Back;
    int id = 0;              // touches
    float x = 0, y = 0;      // touches: pixels of the launch-size window, origin top left
    std::string method;      // host: ScaleMyView, isAdColonyAdAvailable, AdColonyVideoShown
    std::string arg;         // host: ScaleMyView's text
    bool operator==(const InputEvent& o) const {
        return frame == o.frame && kind == o.kind && id == o.id && x == o.x && y == o.y && method == o.method &&
               arg == o.arg;
    }
};

struct InputScript {
    bool hasSeed = false;
    uint64_t seed = 0;
    bool hasSize = false;
    int width = 0, height = 0;
    std::vector<InputEvent> events;  // by frame, file order within a frame
};

// An event without its "at"/"frame" part ("down 1 530 499", "back",
// "host ScaleMyView 89"); the frame is left as it is. "" or the error.
std::string parseEventBody(const std::string& body, InputEvent& ev);
// A whole file's text; errors read "NAME:LINE: what".
bool parseInputScript(const std::string& text, const std::string& name, InputScript& out, std::string& error);
// A recording file: only a regular file, within kMaxRecordingBytes and
// kMaxRecordingFrame.
bool loadInputScript(const std::string& path, InputScript& out, std::string& error);

// "at 2.5 down 1 530 499"
std::string formatEvent(const InputEvent& ev);

}  // namespace host
