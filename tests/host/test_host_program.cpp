// The real program as a child process: bad input, headless screenshots,
// record and replay, and a real window where a virtual display exists.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "support/LoopbackServer.h"
#include "support/RunProgram.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
#include "host/HostApp.h"

#include "services/BuildSettings.h"

#ifndef BB_HOST_BINARY
#error "BB_HOST_BINARY must name the program under test"
#endif

namespace fs = std::filesystem;

namespace {

using Result = bbtest::ProgramResult;
using bbtest::readWholeFile;

std::string readFile(const fs::path& p) { return readWholeFile(p); }

void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream f(p, std::ios::binary);
    f << text;
}

int countLines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

std::vector<std::string> traceLinesContaining(const std::string& trace, const std::string& part) {
    std::vector<std::string> out;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line))
        if (line.find(part) != std::string::npos) out.push_back(line);
    return out;
}

class HostProgram : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/bbhostXXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path at(const std::string& name) const { return dir_ / name; }

    // Runs the program (optionally behind a wrapper such as xvfb-run) with
    // no sound device, stdin closed, and output caught in files.
    Result run(std::vector<std::string> args, bool windowed = false, std::vector<std::string> wrapper = {}) {
        std::vector<std::string> argv = wrapper;
        argv.push_back(BB_HOST_BINARY);
        argv.insert(argv.end(), args.begin(), args.end());
        return bbtest::runProgram(argv, dir_, windowed);
    }

    fs::path dir_;
};

struct Rgb {
    int r, g, b;
};

// Pixels of a PNG, or empty when it cannot be read; a screenshot claiming
// a size no picture of ours has is not decoded at all.
struct Picture {
    explicit Picture(const fs::path& p) {
        std::string why;
        surface = static_cast<SDL_Surface*>(eng::decodePng(p.string(), why));
    }
    ~Picture() {
        if (surface) SDL_FreeSurface(surface);
    }
    Rgb at(int x, int y) const {
        const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    SDL_Surface* surface = nullptr;
};

::testing::AssertionResult near(Rgb got, Rgb want, int tol = 8) {
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << got.r << ", " << got.g << ", " << got.b << "), wanted ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}

}  // namespace

TEST_F(HostProgram, BadInputIsOneClearLineAndExitCode2) {
    writeFile(at("garbage.txt"), "seed 3\nat 1 down 1 10 10\nat 2 wiggle\n");
    fs::create_directories(at("empty"));
    // Control characters between words, lines of nothing else, and times
    // beyond any run, each a bad line like any other.
    std::vector<std::pair<std::string, std::string>> recordings = {
        {"vt.txt", "seed 3\nat 1\vback\n"},       {"ff.txt", "seed 3\nat 1 down\f1 2 3\n"},
        {"cr.txt", "seed 3\nat 1\rback\r\n"},     {"onlyvt.txt", "seed 3\n\v\n"},
        {"onlyff.txt", "seed 3\n\f\n"},           {"far.txt", "seed 3\nat 1e300 back\n"},
        {"lastframe.txt", "seed 3\nframe 9223372036854775807 back\n"},
    };
    // A recording lasts a day at most; what is not a regular file is refused
    // before it is read (a FIFO nobody writes to, an endless device).
    recordings.push_back({"beyond-a-day.txt", "seed 3\nat 1 back\nat 86401 back\n"});
    recordings.push_back({"bom-and-beyond.txt", "at 1000000000 back\n"});
    for (const auto& [name, text] : recordings) writeFile(at(name), text);
    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0644), 0);
    const bool device = mknod(at("zero").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;  // root only
    struct Case {
        std::vector<std::string> args;
        std::string says;
        std::vector<std::string> environment = {};
    };
    std::vector<Case> special = {
        {{"--headless", "--replay", at("empty")}, "replay file '" + at("empty").string() + "' is not a regular file"},
        {{"--headless", "--replay", at("fifo")}, "replay file '" + at("fifo").string() + "' is not a regular file"},
        {{"--headless", "--replay", at("beyond-a-day.txt")}, "an event at 86401 s is beyond a day of run time"},
        {{"--headless", "--replay", at("bom-and-beyond.txt")}, "beyond a day of run time (86400 s)"},
    };
    if (device) special.push_back({{"--headless", "--replay", at("zero")}, "is not a regular file"});
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--size", "abc"}, "--size wants WxH"},
        {{"--seconds"}, "--seconds needs"},
        {{"--version=2"}, "--version takes no value"},
        {{"--headless", "--replay", at("missing.txt")}, "cannot read replay file '" + at("missing.txt").string() + "'"},
        {{"--headless", "--replay", at("garbage.txt")}, at("garbage.txt").string() + ":3: unknown event 'wiggle'"},
        {{"--headless", "--assets", at("nowhere")}, "--assets: no such folder '" + at("nowhere").string() + "'"},
        {{"--headless", "--assets", at("empty")}, "--assets: the folder '" + at("empty").string() + "' is empty"},
        {{"--headless"}, "$BB_ASSETS: no such folder '" + at("gone").string() + "'", {"BB_ASSETS=" + at("gone").string()}},
        {{"--headless"}, "$BB_ASSETS: the folder '" + at("empty").string() + "' is empty",
         {"BB_ASSETS=" + at("empty").string()}},
        {{"--headless", "--trace", at("no/such/dir/t.jsonl")}, "cannot write trace file"},
        {{"--headless", "--replay", at("vt.txt")}, at("vt.txt").string() + ":2: control character 0x0b"},
        {{"--headless", "--replay", at("ff.txt")}, at("ff.txt").string() + ":2: control character 0x0c"},
        {{"--headless", "--replay", at("cr.txt")}, at("cr.txt").string() + ":2: control character 0x0d"},
        {{"--headless", "--replay", at("onlyvt.txt")}, at("onlyvt.txt").string() + ":2: control character"},
        {{"--headless", "--replay", at("onlyff.txt")}, at("onlyff.txt").string() + ":2: control character"},
        {{"--headless", "--replay", at("far.txt")}, at("far.txt").string() + ":2: 'at' wants a time"},
        {{"--headless", "--replay", at("lastframe.txt")}, ":2: 'frame' wants a frame number"},
        {{"--headless", "--seconds", "1e300"}, "--seconds wants a number of seconds"},
        {{"--skip-to", "-1"}, "--skip-to wants a number of seconds"},
        {{"--headless", "--screenshot", "1e300:" + at("never.png").string()}, "--screenshot wants T:PATH"},
        {{"--audio-out", at("mix.wav")}, "--audio-out needs --headless"},
        {{"--headless", "--audio-out"}, "--audio-out needs a file"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), special.begin(), special.end());
    for (const Case& c : all) {
        SCOPED_TRACE(c.says);
        std::vector<std::string> args = {"--settings", at("s.plist")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<std::string> wrapper;
        if (!c.environment.empty()) {
            wrapper = {"env"};
            wrapper.insert(wrapper.end(), c.environment.begin(), c.environment.end());
        }
        Result r = run(args, false, wrapper);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, "brightbeaker: " + r.err.substr(14));
        EXPECT_EQ(countLines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(fs::exists(at("s.plist"))) << "nothing ran";
}

TEST_F(HostProgram, HelpAndVersionGoToStandardOutput) {
    Result r = run({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("--screenshot T:PATH"), std::string::npos);
    EXPECT_NE(r.out.find("--version"), std::string::npos);
    EXPECT_EQ(r.err, "");
    // Players read it: the controls, and no word of the phone host's ad calls.
    for (const char* control : {"F11", "Ctrl+Q", "Escape", "--fullscreen", "--host-keys"})
        EXPECT_NE(r.out.find(control), std::string::npos) << control;
    EXPECT_EQ(r.out.find("AdColony"), std::string::npos) << r.out;
    // Checked before anything else, even a missing asset folder.
    Result v = run({"--version"}, false, {"env", "BB_ASSETS=" + at("gone").string()});
    EXPECT_EQ(v.code, 0);
    EXPECT_EQ(v.err, "");
    EXPECT_EQ(v.out, "brightbeaker (Bright Beaker Playroom) " BB_VERSION "\n");
    // The analytics hit reports the same version the program prints.
    EXPECT_STREQ(BB_VERSION, build::kAppVersion);
}

// With no display SDL would offer an invisible window, and a window run
// never ends by itself; a bad option is still named first.
TEST_F(HostProgram, WithoutADisplayAWindowRunStopsAtOnceAfterCheckingItsOptions) {
    const std::vector<std::string> noDisplay = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"};
    Result bad = run({"--frobnicate", "--settings", at("s.plist")}, true, noDisplay);
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("unknown option '--frobnicate'"), std::string::npos) << bad.err;
    Result r = run({"--demo", "--seconds", "3", "--settings", at("s.plist")}, true, noDisplay);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("brightbeaker: no display found"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless runs without one"), std::string::npos) << r.err;
}

// The hint scripts/play gives without a display must catch the splash in its
// first picture (it ends at 2 s) and the main screen in its second.
TEST_F(HostProgram, NoDisplayHintPicturesTheSplashThenTheMainScreen) {
    const std::string script = readFile(BB_SOURCE_DIR "/scripts/play");
    const std::string lead = "hint=\"scripts/play --headless";
    const size_t at0 = script.find(lead);
    ASSERT_NE(at0, std::string::npos) << "no headless hint in scripts/play";
    const size_t from = at0 + lead.size();
    std::istringstream words(script.substr(from, script.find('"', from) - from));
    std::vector<std::string> args = {"--headless", "--trace", at("t.jsonl").string(), "--settings", at("s.plist")};
    std::vector<std::string> pictures;
    for (std::string w; words >> w;) {
        if (!args.empty() && args.back() == "--screenshot") {
            const size_t colon = w.find(':');
            ASSERT_NE(colon, std::string::npos) << w;
            pictures.push_back(w.substr(colon + 1));
            w = w.substr(0, colon + 1) + at(pictures.back()).string();
        }
        args.push_back(w);
    }
    ASSERT_EQ(pictures.size(), 2u) << script.substr(at0, 200);
    Result r = run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string trace = readFile(at("t.jsonl"));
    const size_t splashShot = trace.find("screenshot: " + at(pictures[0]).string());
    const size_t mainScreen = trace.find("\"event\":\"scene\",\"name\":\"MainScreen\"");
    const size_t mainShot = trace.find("screenshot: " + at(pictures[1]).string());
    ASSERT_NE(splashShot, std::string::npos) << trace;
    ASSERT_NE(mainScreen, std::string::npos) << trace;
    ASSERT_NE(mainShot, std::string::npos) << trace;
    EXPECT_LT(splashShot, mainScreen) << "the first picture is taken after the splash is gone";
    EXPECT_GT(mainShot, mainScreen);
}

// The demo scene has known content, so its picture can be checked at
// chosen pixels: a 512 x 384 run shows the 1024 x 768 design at half size.
TEST_F(HostProgram, HeadlessScreenshotShowsTheSceneStretchedOverTheFrame) {
    Result r = run({"--demo", "--headless", "--size", "512x384", "--seconds", "1", "--screenshot",
                    "0.5:" + at("shot.png").string(), "--settings", at("s.plist")});
    ASSERT_EQ(r.code, 0) << r.err;
    Picture p(at("shot.png"));
    ASSERT_TRUE(p.surface);
    EXPECT_EQ(p.surface->w, 512);
    EXPECT_EQ(p.surface->h, 384);
    // Green square: design centre (200, 600), 100 wide.
    EXPECT_TRUE(near(p.at(100, 84), {0, 200, 0}));
    EXPECT_TRUE(near(p.at(100 + 22, 84 - 22), {0, 200, 0}));
    EXPECT_TRUE(near(p.at(100 + 28, 84), {40, 44, 70}));
    // Blue bar: design centre (800, 150), 160 x 80 from a 16 x 16 picture.
    EXPECT_TRUE(near(p.at(400, 309), {30, 90, 255}));
    EXPECT_TRUE(near(p.at(400 + 37, 309 + 17), {30, 90, 255}));
    EXPECT_TRUE(near(p.at(400, 309 + 23), {40, 44, 70}));
}

TEST_F(HostProgram, ScreenshotAfterTheEndIsAFailureNotSilence) {
    Result r = run({"--demo", "--headless", "--seconds", "1", "--screenshot", "2:" + at("late.png").string(),
                    "--settings", at("s.plist")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("not taken"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(at("late.png")));
}

// The mix a player hears, from a headless run: silence until the menu
// music starts where the trace says, then the music and the title's voice,
// never at full scale; as long as the run. A file that cannot be written is
// one line and a failed run, the game itself goes on.
TEST_F(HostProgram, HeadlessRunWritesTheMixItWouldPlay) {
    Result r = run({"--headless", "--seconds", "5", "--settings", at("s.plist"), "--trace", at("t.jsonl"),
                    "--audio-out", at("mix.wav")});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string wav = readFile(at("mix.wav"));
    ASSERT_GT(wav.size(), 44u);
    ASSERT_EQ(wav.compare(0, 4, "RIFF"), 0);
    std::vector<int16_t> s((wav.size() - 44) / 2);
    std::memcpy(s.data(), wav.data() + 44, s.size() * 2);
    EXPECT_NEAR(double(s.size()) / 2 / 44100, 5.0, 0.05) << "the game clock runs from the first frame";

    const std::vector<std::string> music = traceLinesContaining(readFile(at("t.jsonl")), "\"music-play\"");
    ASSERT_FALSE(music.empty());
    const double start = std::stod(music[0].substr(music[0].find("\"t\":") + 4));
    const size_t first = size_t(std::find_if(s.begin(), s.end(), [](int16_t v) { return v != 0; }) - s.begin()) / 2;
    EXPECT_NEAR(double(first) / 44100, start, 0.03) << "the music starts where the trace has it";
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 3000) << "heard";
    EXPECT_LT(peak, 32767);

    Result bad = run({"--headless", "--seconds", "1", "--settings", at("s2.plist"), "--trace", at("t2.jsonl"),
                      "--audio-out", at("no/such/folder/mix.wav")});
    EXPECT_EQ(bad.code, 1);
    const std::vector<std::string> said = traceLinesContaining(bad.err, "audio-out:");
    ASSERT_EQ(said.size(), 1u) << bad.err;
    EXPECT_NE(said[0].find("cannot write"), std::string::npos) << said[0];
    EXPECT_FALSE(readFile(at("t2.jsonl")).empty()) << "the run went on";
}

// An output the run cannot write fails it, said in a line: a screenshot to
// a full disk is not "taken", a trace or recording that stops is not a
// success. A record file whose first lines cannot be written is bad input.
TEST_F(HostProgram, OutputThatCannotBeWrittenFailsTheRun) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string says;
    };
    const Case cases[] = {
        {{"--screenshot", "1:/dev/full"}, 1, "screenshot: cannot write \"/dev/full\""},
        {{"--trace", "/dev/full"}, 1, "cannot write trace file '/dev/full'"},
        {{"--record", "/dev/full"}, 2, "cannot write record file '/dev/full'"},
        {{"--audio-out", "/dev/full"}, 1, "audio-out: cannot write \"/dev/full\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<std::string> args = {"--headless", "--seconds", "2", "--settings", at("s.plist")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = run(args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("screenshot: /dev/full at"), std::string::npos) << r.err;
    }
}

// Under a file-size limit every write fails with EFBIG instead of SIGXFSZ
// killing the game: the settings store's, the log's (standard error is a
// file here), a trace's, a recording's and a screenshot's. The failures
// count as in a full disk; nothing can say so, as the log is a file too.
TEST_F(HostProgram, AFileSizeLimitFailsWritesWithoutKillingTheGame) {
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    const Case cases[] = {
        {{}, 0},
        {{"--trace", at("t.jsonl")}, 1},
        {{"--record", at("r.txt")}, 2},
        {{"--screenshot", "1:" + at("s.png").string()}, 1},
        {{"--frobnicate"}, 2},
    };
    const std::vector<std::string> limited = {"sh", "-c", "ulimit -f 0; exec \"$0\" \"$@\""};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "settings and log only" : c.args[0]);
        std::vector<std::string> args = {"--headless", "--seconds", "2", "--settings", at("cfg/settings.plist")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = run(args, false, limited);
        EXPECT_EQ(r.code, c.code) << "128 + " << r.code - 128;
    }
}

// A settings store that is a device is read as empty and never written: as
// root, it would otherwise have become a plain file.
TEST_F(HostProgram, ASettingsStoreThatIsADeviceStaysOne) {
    if (mknod(at("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "mknod needs root";
    const Result r = run({"--headless", "--seconds", "1", "--settings", at("null")});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("is not a regular file"), std::string::npos) << r.err;
    struct stat st {};
    ASSERT_EQ(stat(at("null").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// Touches, keys, background and host messages through a headless run,
// recorded, then the recording replayed: the same trace, line for line.
TEST_F(HostProgram, DemoReplayOfARecordingGivesTheSameTrace) {
    writeFile(at("input.txt"),
              "# a tap and a drag on a half-size window\n"
              "at 1 down 1 256 96\n"
              "at 1.2 move 1 300 100\n"
              "frame 80 up 1 300 100\n"
              "at 2 down 0 10 10\n"
              "at 2 up 0 10 10\n"
              "at 2.5 back\n"
              "at 3 background\n"
              "at 3.5 foreground\n"
              "at 4 host ScaleMyView 89\n");
    Result a = run({"--demo", "--headless", "--size", "512x384", "--seed", "7", "--seconds", "5", "--replay",
                    at("input.txt"), "--record", at("rec_a.txt"), "--trace", at("trace_a.jsonl"), "--settings",
                    at("a.plist")});
    ASSERT_EQ(a.code, 0) << a.err;
    // The recording's seed, size and end come back without being repeated.
    Result b = run({"--demo", "--headless", "--replay", at("rec_a.txt"), "--record", at("rec_b.txt"), "--trace",
                    at("trace_b.jsonl"), "--settings", at("b.plist")});
    ASSERT_EQ(b.code, 0) << b.err;

    const std::string traceA = readFile(at("trace_a.jsonl"));
    EXPECT_EQ(traceA, readFile(at("trace_b.jsonl")));
    EXPECT_EQ(readFile(at("rec_a.txt")), readFile(at("rec_b.txt")));

    const std::string rec = readFile(at("rec_a.txt"));
    for (const char* line : {"seed 7\n", "size 512x384\n", "at 1 down 1 256 96\n", "at 1.2 move 1 300 100\n",
                             "at 1.333333 up 1 300 100\n", "at 2.5 back\n", "at 3 background\n",
                             "at 3.5 foreground\n", "at 4 host ScaleMyView 89\n", "at 5 end\n"})
        EXPECT_NE(rec.find(line), std::string::npos) << line << " missing from\n" << rec;

    // The tap reached the scene in its frame, converted from window pixels
    // of the 512 x 384 frame into design units.
    std::vector<std::string> down = traceLinesContaining(traceA, "demo: down 1 at 512.0 576.0");
    ASSERT_EQ(down.size(), 1u) << traceA;
    EXPECT_NE(down[0].find("\"frame\":60,"), std::string::npos) << down[0];
    EXPECT_EQ(traceLinesContaining(traceA, "demo: back").size(), 1u);
    EXPECT_EQ(traceLinesContaining(traceA, "demo: host message ScaleMyView (89)").size(), 1u);
    // No game time passes in the background.
    std::vector<std::string> hostLine = traceLinesContaining(traceA, "host message");
    ASSERT_EQ(hostLine.size(), 1u);
    EXPECT_NE(hostLine[0].find("\"frame\":240,"), std::string::npos) << hostLine[0];
    EXPECT_EQ(hostLine[0].find("\"t\":4"), std::string::npos) << "the half second away must not count";

    // Another seed draws other numbers: the seed really is part of the run.
    Result c = run({"--demo", "--headless", "--replay", at("rec_a.txt"), "--seed", "8", "--trace",
                    at("trace_c.jsonl"), "--settings", at("c.plist")});
    ASSERT_EQ(c.code, 0) << c.err;
    EXPECT_NE(traceA, readFile(at("trace_c.jsonl")));
}

TEST_F(HostProgram, GameReplayOfARecordingGivesTheSameTrace) {
    writeFile(at("input.txt"),
              "at 2.5 down 1 512 600\n"
              "at 2.7 move 1 520 590\n"
              "at 2.9 up 1 520 590\n"
              "at 3 host ScaleMyView 89\n"
              "at 3.2 host isAdColonyAdAvailable\n"
              "at 8 back\n"
              "at 9 background\n"
              "at 10 foreground\n"
              "at 10.5 host AdColonyVideoShown\n");
    // Both runs start from the same (empty) settings store, as a replay must.
    Result a = run({"--headless", "--seed", "11", "--seconds", "12", "--replay", at("input.txt"), "--record",
                    at("rec.txt"), "--trace", at("trace_a.jsonl"), "--settings", at("s.plist")});
    ASSERT_EQ(a.code, 0) << a.err;
    fs::remove(at("s.plist"));
    Result b = run({"--headless", "--replay", at("rec.txt"), "--trace", at("trace_b.jsonl"), "--settings",
                    at("s.plist")});
    ASSERT_EQ(b.code, 0) << b.err;
    const std::string traceA = readFile(at("trace_a.jsonl"));
    EXPECT_EQ(traceA, readFile(at("trace_b.jsonl")));
    // What the game did with the input is in the trace.
    EXPECT_EQ(traceLinesContaining(traceA, "\"event\":\"scene\",\"name\":\"SplashScreen\"").size(), 1u);
    EXPECT_EQ(traceLinesContaining(traceA, "\"event\":\"scene\",\"name\":\"MainScreen\"").size(), 1u);
    EXPECT_EQ(traceLinesContaining(traceA, "89 View Scale").size(), 1u) << traceA;
    EXPECT_EQ(traceLinesContaining(traceA, "\"method\":\"messageBox\",\"arg\":\"AdColony ad Available\"").size(), 1u);
    EXPECT_EQ(traceLinesContaining(traceA, "\"method\":\"messageBox\",\"arg\":\"AdColony Video Compelte\"").size(), 1u);
    EXPECT_EQ(traceLinesContaining(traceA, "\"key\":\"isResumeOnLangChange\"").size(), 2u) << "background and foreground";
    EXPECT_EQ(traceLinesContaining(traceA, "\"method\":\"getInstance\"").size(), 1u) << "Back on the main screen";
}

// Two returns to the foreground in a row from a recording both reach the
// game: the second calls resumeCallback on the host.
TEST_F(HostProgram, EveryForegroundOfARecordingReachesTheGame) {
    writeFile(at("input.txt"), "at 3 background\n"
                               "at 3.5 foreground\n"
                               "at 4 foreground\n");
    Result a = run({"--headless", "--seconds", "5", "--replay", at("input.txt"), "--trace", at("trace.jsonl"),
                    "--settings", at("s.plist")});
    ASSERT_EQ(a.code, 0) << a.err;
    const std::string trace = readFile(at("trace.jsonl"));
    EXPECT_EQ(traceLinesContaining(trace, "\"key\":\"isResumeOnLangChange\"").size(), 3u) << trace;
    EXPECT_EQ(traceLinesContaining(trace, "\"method\":\"resumeCallback\"").size(), 1u) << trace;
}

TEST_F(HostProgram, RealWindowOpensDrawsAndClosesUnderAVirtualDisplay) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    const auto start = std::chrono::steady_clock::now();
    Result r = run({"--demo", "--seconds", "2", "--screenshot", "0.5:" + at("window.png").string(), "--settings",
                    at("s.plist"), "--record", at("rec.txt")},
                   true, {"xvfb-run", "-a"});
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(r.code, 0) << r.err;
    // A window keeps to real time: two seconds of frames take two seconds.
    EXPECT_GE(took, 1.9);
    Picture p(at("window.png"));
    ASSERT_TRUE(p.surface) << r.err;
    EXPECT_EQ(p.surface->w, 1024);
    EXPECT_EQ(p.surface->h, 768);
    // The GL renderer's edges differ from the software one: check inside.
    EXPECT_TRUE(near(p.at(200, 168), {0, 200, 0}, 12));
    EXPECT_TRUE(near(p.at(40, 400), {40, 44, 70}, 12));
    EXPECT_NE(readFile(at("rec.txt")).find("at 2 end"), std::string::npos) << "ran its two seconds and stopped";

    // The game itself (default) also opens and closes cleanly.
    Result g = run({"--seconds", "1", "--settings", at("g.plist")}, true, {"xvfb-run", "-a"});
    EXPECT_EQ(g.code, 0) << g.err;
}

// A start loads only what it uses: the sound mixer comes with a sound device
// and the font library with the first text, each with the thirty-odd
// libraries it pulls in. The loader's own report (LD_DEBUG) names every
// file it maps, linked or opened later.
TEST_F(HostProgram, SoundAndFontLibrariesAreLoadedOnlyWhenUsed) {
    const std::vector<std::string> report = {"env", "LD_DEBUG=files"};
    const std::string mixer = "file=libSDL2_mixer-2.0.so.0", ttf = "file=libSDL2_ttf-2.0.so.0";
    auto loads = [](const Result& r, const std::string& file) { return r.err.find(file) != std::string::npos; };

    // The splash is a picture only.
    Result splash = run({"--headless", "--seconds", "0.05", "--screenshot", "0:" + at("first.png").string(),
                         "--settings", at("a.plist")},
                        false, report);
    ASSERT_EQ(splash.code, 0) << splash.err;
    ASSERT_TRUE(loads(splash, "file=libSDL2-2.0.so.0")) << "no report from the loader:\n" << splash.err.substr(0, 2000);
    EXPECT_FALSE(loads(splash, mixer));
    EXPECT_FALSE(loads(splash, ttf));

    // The main screen's safety warning is text; headless never opens sound.
    Result text = run({"--headless", "--seconds", "3.5", "--settings", at("b.plist")}, false, report);
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_TRUE(loads(text, ttf));
    EXPECT_FALSE(loads(text, mixer));

    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    std::vector<std::string> windowed = {"xvfb-run", "-a"};
    windowed.insert(windowed.end(), report.begin(), report.end());
    Result window = run({"--seconds", "0.5", "--settings", at("c.plist")}, true, windowed);
    ASSERT_EQ(window.code, 0) << window.err;
    EXPECT_TRUE(loads(window, mixer)) << "a window opens the sound device";
}

// The launch's four settings writes are gathered into one after the first
// frame; however soon a run ends, they are on disk, and the game asked for
// each of them.
TEST_F(HostProgram, TheLaunchSettingsAreOnDiskHoweverSoonTheRunEnds) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool windowed;
    } const cases[] = {
        {"ended before its first frame", {"--headless", "--seconds", "0"}, false},
        {"the first frame drawn for a screenshot", {"--headless", "--seconds", "0.05", "--screenshot", "0:shot.png"},
         false},
        {"a second of frames", {"--headless", "--seconds", "1"}, false},
        {"in a window", {"--seconds", "0.3"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.windowed && std::system("command -v xvfb-run >/dev/null 2>&1") != 0) continue;
        const fs::path settings = at(std::string("launch-") + std::to_string(&c - cases) + ".plist");
        std::vector<std::string> args = c.args;
        for (std::string& a : args)
            if (a == "0:shot.png") a = "0:" + at("shot.png").string();
        args.insert(args.end(), {"--settings", settings.string(), "--trace", at("launch.jsonl").string()});
        Result r = c.windowed ? run(args, true, {"xvfb-run", "-a"}) : run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        std::map<std::string, eng::Settings::Value> values;
        std::string error;
        ASSERT_TRUE(eng::Settings::parse(readFile(settings), values, error)) << error;
        EXPECT_EQ(values["GameLaunch"], eng::Settings::Value(true));
        EXPECT_EQ(values["AdScaleRatio"], eng::Settings::Value(1.0f));
        EXPECT_EQ(values["Scale_Ratio"], eng::Settings::Value(1.0f));
        EXPECT_EQ(values["Ad_Gravity_Bottom"], eng::Settings::Value(true));
        EXPECT_GE(traceLinesContaining(readFile(at("launch.jsonl")), "\"flush\"").size(), 4u);
    }
}

TEST_F(HostProgram, AnalyticsEndpointOptionSendsTheGamesHitsThere) {
    bbtest::LoopbackServer server;
    const std::string endpoint = server.url("/collect");
    // Game seconds pass fast headless: the main screen idles at over a
    // million frames a second, and the run must outlast the worker's send
    // in real time. Ten thousand take some 0.3 s.
    Result r = run({"--headless", "--seconds", "10000", "--analytics-endpoint", endpoint, "--trace", at("t.jsonl"),
                    "--settings", at("s.plist")});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> sent = traceLinesContaining(readFile(at("t.jsonl")), "\"event\":\"http-request\"");
    ASSERT_FALSE(sent.empty()) << readFile(at("t.jsonl"));
    EXPECT_NE(sent[0].find("\"url\":\"" + endpoint + "?"), std::string::npos) << sent[0];
    const std::string line = server.firstRequestLine();
    EXPECT_EQ(line.rfind("GET /collect?", 0), 0u) << line;
}

#ifdef BB_WINDOW_PROBE
// The window as the desktop sees it, and what it keeps for the next run.
// The probe (tests/host/probe) finds it on the virtual display, reports its
// class, icon and size, and resizes it or presses keys as a user would.
class WindowOnADesktop : public HostProgram {
protected:
    void SetUp() override {
        HostProgram::SetUp();
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    }
    // The program with `args` for up to 30 s, the probe doing `actions`
    // meanwhile; the probe's report goes into `report`. The program starts
    // a moment after the probe, so the probe sees its first window come.
    Result runWithProbe(const std::vector<std::string>& args, const std::string& actions, std::string& report) {
        std::string line = "(sleep 0.5; exec \"$0\" --settings " + at("s.plist").string() + " --seconds 30";
        for (const std::string& a : args) line += " '" + a + "'";
        line += ") & " BB_WINDOW_PROBE " " + actions + " >" + at("probe.txt").string() +
                "; code=$?; [ $code -eq 0 ] || kill $!; wait $!";
        Result r = run({}, true,
                       {"env", "XDG_CONFIG_HOME=" + at("config").string(), "xvfb-run", "-a", "sh", "-c", line});
        report = readFile(at("probe.txt"));
        return r;
    }
    std::string kept() const { return readWholeFile(dir_ / "config/bright-beaker-playroom/window-state"); }
};

TEST_F(WindowOnADesktop, HasTheDesktopEntrysClassAndAnIcon) {
    std::string report;
    Result r = runWithProbe({"--demo"}, "key:ctrl+q", report);
    ASSERT_EQ(r.code, 0) << r.err << report;
    EXPECT_NE(report.find("class com.lumidex.brightbeakerplayroom com.lumidex.brightbeakerplayroom\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("icon 128x128\n"), std::string::npos) << report;
    // Made once: no window that comes and goes before the game's.
    EXPECT_NE(report.find("shown 1\n"), std::string::npos) << report;
    // Docks group the window with the launcher whose StartupWMClass it has.
    EXPECT_NE(readFile(BB_SOURCE_DIR "/packaging/com.lumidex.brightbeakerplayroom.desktop")
                  .find("\nStartupWMClass=com.lumidex.brightbeakerplayroom\n"),
              std::string::npos);
    EXPECT_NE(report.find("gone"), std::string::npos) << "Ctrl+Q quits: " << report;
}

TEST_F(WindowOnADesktop, SizeAndFullScreenAreKeptForTheNextRun) {
    std::string report;
    // Resized, then full screen: F11, then Ctrl+Q ends the run long before
    // its 30 s.
    const auto start = std::chrono::steady_clock::now();
    Result first = runWithProbe({"--demo"}, "resize:900x700 key:F11 key:ctrl+q", report);
    ASSERT_EQ(first.code, 0) << first.err << report;
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20);
    EXPECT_NE(report.find("size 1024x768\nsize 900x700\n"), std::string::npos) << report;
    const std::string state = kept();
    EXPECT_NE(state.find("size 900x700\nfullscreen yes\n"), std::string::npos) << state;

    // The next run opens at that size, full screen; F11 leaves full screen.
    Result second = runWithProbe({"--demo"}, "key:F11 key:ctrl+q", report);
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(report.rfind("size 900x700\n", report.find("size")), report.find("size")) << report;
    EXPECT_NE(kept().find("size 900x700\nfullscreen no\n"), std::string::npos) << kept();

    // A size asked for wins and is not kept; --fullscreen starts full screen.
    Result asked = runWithProbe({"--demo", "--size", "640x480"}, "resize:700x500 key:ctrl+q", report);
    ASSERT_EQ(asked.code, 0) << asked.err;
    EXPECT_NE(report.find("size 640x480\n"), std::string::npos) << report;
    EXPECT_NE(kept().find("size 900x700\nfullscreen no\n"), std::string::npos) << kept();
    Result full = runWithProbe({"--demo", "--fullscreen"}, "key:ctrl+q", report);
    ASSERT_EQ(full.code, 0) << full.err;
    EXPECT_NE(kept().find("fullscreen yes\n"), std::string::npos) << kept();

    // A broken file is one line, the usual size, and a good file afterwards.
    writeFile(dir_ / "config/bright-beaker-playroom/window-state", "size 99999x1\n");
    Result broken = runWithProbe({"--demo"}, "key:ctrl+q", report);
    ASSERT_EQ(broken.code, 0) << broken.err;
    EXPECT_EQ(traceLinesContaining(broken.err, "brightbeaker:").size(), 1u) << broken.err;
    EXPECT_NE(broken.err.find("window-state: line 1 is not 'size WxH' or 'fullscreen yes|no'"), std::string::npos)
        << broken.err;
    EXPECT_NE(report.find("size 1024x768\n"), std::string::npos) << report;
    EXPECT_NE(kept().find("size 1024x768\nfullscreen no\n"), std::string::npos) << kept();
}
#endif

// SDL's probe of Wayland without a runtime folder printed the wayland
// library's complaint before the program's own line.
TEST_F(HostProgram, WithoutADisplayTheProgramsOwnLineIsTheOnlyOne) {
    Result r = run({"--demo", "--seconds", "1", "--settings", at("s.plist")}, true,
                   {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "XDG_RUNTIME_DIR"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.find("XDG_RUNTIME_DIR"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.rfind("brightbeaker: no display found", 0), 0u) << r.err;
}

// Twenty instances on one settings file (a parent double-clicking, a shared
// profile), one of them playing the road to level 2 while the others flush
// all along: the file stays valid and the new unlock is always kept.
// BB_STORE_TRIALS sets how many times (CI: once).
TEST_F(HostProgram, TwentyInstancesOnOneStoreKeepTheNewUnlock) {
    const char* count = std::getenv("BB_STORE_TRIALS");
    const int trials = count ? std::max(1, std::atoi(count)) : 1;
    std::string flushes;
    for (int t = 1; t <= 100; ++t) flushes += "at " + std::to_string(t) + " host isAdColonyAdAvailable\n";
    writeFile(at("flushes.txt"), flushes);
    int lost = 0;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE(::testing::Message() << "trial " << trial);
        const std::string store = at("store-" + std::to_string(trial) + ".plist").string();
        std::vector<std::pair<pid_t, fs::path>> children;
        for (int i = 0; i < 20; ++i) {
            std::vector<std::string> args = {BB_HOST_BINARY, "--headless", "--settings", store, "--replay"};
            if (i == 7) {
                args.push_back(std::string(BB_SOURCE_DIR) + "/tools/road.replay");
            } else {
                args.insert(args.end(), {at("flushes.txt").string(), "--seconds", "101"});
            }
            const fs::path output = at("instance-" + std::to_string(i));
            fs::create_directories(output);
            children.push_back({bbtest::startProgram(args, output), output});
        }
        for (const auto& [pid, output] : children) {
            const Result r = bbtest::waitProgram(pid, output);
            EXPECT_EQ(r.code, 0) << r.err;
        }
        std::map<std::string, eng::Settings::Value> values;
        std::string error;
        ASSERT_TRUE(eng::Settings::parse(readFile(store), values, error)) << error;
        const auto unlock = values.find("isLockedView3");
        const bool kept = unlock != values.end() && unlock->second == eng::Settings::Value(false);
        lost += !kept;
        EXPECT_TRUE(kept) << "level 2's unlock was lost";
        EXPECT_EQ(values.count("isAdColonyAdAvailable"), 1u);
    }
    std::cout << "twenty instances on one store: " << trials << " trials, unlock lost in " << lost << "\n";
}
