// The real program, headless, with everything bad at once: a damaged
// settings file, broken pictures, sounds and particle description, no
// network, and a seeded storm of input events and garbage host messages.
// It must run to its end, report each broken file once and leave a
// settings store that parses.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempFolder.h"
#include "support/LoopbackServer.h"
#include "engine/Renderer.h"
#include "engine/SdlRenderer.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
#include "host/HostApp.h"

#ifndef BB_HOST_BINARY
#error "BB_HOST_BINARY must name the program under test"
#endif

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) { return bbtest::readWholeFile(p); }

void writeFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

int linesWith(const std::string& text, const std::string& part) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) n += line.find(part) != std::string::npos;
    return n;
}

fs::path buildAssets() {
    if (const char* env = std::getenv("BB_ASSETS"); env && *env) return env;
    return BB_TEST_ASSET_DIR;
}

// Runs the program with no sound device, stdin closed, standard error kept.
bbtest::ProgramResult run(const fs::path& dir, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {BB_HOST_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return bbtest::runProgram(argv, dir);
}

// A child and a confused host for `seconds` of run time: fingers 0..3 down,
// moving, up and cancelled (some never lifted, some lifted twice), anywhere
// on and off a 1024 x 768 frame, and now and then a tap where the road leads
// on; Back; background trips; host messages with texts that are not numbers
// or do not fit an int. And the host at its worst: places far beyond any
// screen (the largest floats too), the highest ids, events a hair before, on
// and after a frame's start, and several in one frame given by number.
// `extreme` adds squeezes at the int range's ends and far beyond a screen.
std::string storm(unsigned seed, double seconds, bool extreme = false) {
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* const everyday[] = {"", "abc", "-1", "99999999999999999999", "  42xyz", "89", "+", "-0", "1e9", "99"};
    const char* const extremes[] = {"2147483647", "-2147483648", "-99999999999999999999", "200000", "-200000", "100"};
    const char* const far[] = {"1e30", "-1e30", "3.4e38", "-3.4e38", "1e9", "-0", "16777217"};
    const char* const kinds[] = {"down", "move", "up", "cancel"};
    auto where = [&] {
        return std::string(pick(0, 1) ? far[pick(0, 6)] : std::to_string(pick(0, 1023))) + " " +
               (pick(0, 1) ? far[pick(0, 6)] : std::to_string(pick(0, 767)));
    };
    std::ostringstream s;
    s.precision(17);
    s << "seed " << seed << "\n";
    bool background = false;
    for (double t = 2.5; t < seconds - 0.5; t += pick(1, 12) / 60.0) {
        const int roll = pick(0, 99);
        if (roll < 25) {
            // A tap where the road leads on: Play, the level button, Next.
            static const int aims[][2] = {{530, 499}, {512, 359}, {937, 82}};
            const int* a = aims[pick(0, 2)];
            const int id = pick(0, 3);
            s << "at " << t << " down " << id << " " << a[0] << " " << a[1] << "\n";
            t += 0.05;
            s << "at " << t << " up " << id << " " << a[0] << " " << a[1] << "\n";
        } else if (roll < 62) {
            static const char* const common[] = {"down", "move", "move", "up", "cancel"};
            s << "at " << t << " " << common[pick(0, 4)] << " " << pick(0, 3) << " " << pick(-30, 1054) << " "
              << pick(-30, 798) << "\n";
        } else if (roll < 70) {
            const int id = pick(0, 1) ? 1000 : pick(997, 999);
            const long long frame = static_cast<long long>(t * 60);
            switch (pick(0, 2)) {
                case 0:
                    s << "at " << frame / 60.0 - 1e-7 << " down " << id << " " << where() << "\n";
                    s << "at " << frame / 60.0 << " move " << id << " " << where() << "\n";
                    s << "at " << frame / 60.0 + 1e-7 << " " << kinds[pick(2, 3)] << " " << id << " " << where() << "\n";
                    break;
                case 1:
                    for (int k = pick(2, 5); k > 0; --k)
                        s << "frame " << frame << " " << kinds[pick(0, 3)] << " " << pick(997, 1000) << " " << where()
                          << "\n";
                    break;
                default:
                    s << "at " << t << " " << kinds[pick(0, 3)] << " " << id << " " << where() << "\n";
            }
        } else if (roll < 74) {
            s << "at " << t << " back\n";
        } else if (roll < 78) {
            s << "at " << t << " " << (background ? "foreground" : "background") << "\n";
            background = !background;
        } else if (roll < 90) {
            const bool far = extreme && pick(0, 1);
            const char* text = far ? extremes[pick(0, static_cast<int>(std::size(extremes)) - 1)]
                                   : everyday[pick(0, static_cast<int>(std::size(everyday)) - 1)];
            s << "at " << t << " host ScaleMyView " << text << "\n";
        } else {
            s << "at " << t << " " << (pick(0, 1) ? "host isAdColonyAdAvailable" : "host AdColonyVideoShown") << "\n";
        }
    }
    if (background) s << "at " << seconds - 0.4 << " foreground\n";
    // The last frame of the run, and one the run never reaches.
    s << "frame " << static_cast<long long>(seconds * 60) - 1 << " down 1000 512 384\n";
    s << "frame " << static_cast<long long>(seconds * 60) << " up 1000 512 384\n";
    return s.str();
}

class BadHostInput : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/bbbadhostXXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(BadHostInput, EverythingBadAtOnceStillRunsToTheEnd) {
    // The build's assets, some of them broken.
    const fs::path assets = dir_ / "assets";
    fs::create_directories(assets);
    const std::map<std::string, std::string> broken = {
        {"MainScreen_bg_Ipad.png", "not a picture at all"},
        {"Screen 1.mp3", "not a sound"},
        {"Other button.mp3", std::string("\xff\xfb\x90\x00 half a frame", 17)},
        {"LeafEventParticle.plist", "<plist><dict><key>maxParticles"},
    };
    for (const auto& entry : fs::directory_iterator(buildAssets())) {
        const std::string name = entry.path().filename().string();
        if (!broken.count(name)) bbtest::placeAsset(entry.path(), assets / name);
    }
    for (const auto& [name, bytes] : broken) writeFile(assets / name, bytes);

    const fs::path settings = dir_ / "settings.plist";
    const std::string damaged = "<?xml version=\"1.0\"?><plist><dict><key>isLockedView3</key><fal";
    writeFile(settings, damaged);
    // BB_MONKEY_SEED shifts the storm, as it does the game's monkey.
    const char* shift = std::getenv("BB_MONKEY_SEED");
    const unsigned seed = 7 + (shift ? static_cast<unsigned>(std::strtoul(shift, nullptr, 10)) : 0);
    writeFile(dir_ / "input.txt", storm(seed, 40));
    const std::string endpoint = "http://127.0.0.1:" + std::to_string(bbtest::closedLoopbackPort()) + "/collect";

    bbtest::ProgramResult r = run(dir_, {"--headless", "--seconds", "40", "--seed", std::to_string(seed), "--assets",
                          assets.string(), "--settings", settings.string(), "--analytics-endpoint", endpoint,
                          "--replay", (dir_ / "input.txt").string(), "--trace", (dir_ / "trace.jsonl").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string trace = readFile(dir_ / "trace.jsonl");

    // The damaged store was kept aside as it was, and a sound one written.
    EXPECT_EQ(readFile(settings.string() + ".corrupt-1"), damaged);
    std::map<std::string, eng::Settings::Value> values;
    std::string error;
    EXPECT_TRUE(eng::Settings::parse(readFile(settings), values, error)) << error;
    EXPECT_TRUE(values.count("GameLaunch"));

    // Each broken file named at most once in the log (the background picture
    // is always asked for); the log goes to standard error.
    for (const auto& [name, bytes] : broken) EXPECT_LE(linesWith(r.err, name), 1) << name << "\n" << r.err;
    EXPECT_EQ(linesWith(r.err, "\"MainScreen_bg_Ipad.png\""), 1) << r.err;
    EXPECT_EQ(linesWith(r.err, "is damaged"), 1) << r.err;
    EXPECT_GE(linesWith(trace, "\"name\":\"MainScreen\""), 1) << "the splash gave way to the main screen";

    // Only the game's own screens were ever shown.
    const std::set<std::string> screens = {"SplashScreen", "MainScreen", "LevelScreen", "EquipmentScreen",
                                           "ConclusionScreen", "Experiment1"};
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        static const std::string kScene = "\"event\":\"scene\",\"name\":\"";
        const size_t at = line.find(kScene);
        if (at == std::string::npos) continue;
        const size_t from = at + kScene.size(), to = line.find('"', from);
        EXPECT_TRUE(screens.count(line.substr(from, to - from))) << line;
    }
}

// Storms with squeezes at the int range's ends, drawn: a screenshot every
// second, through the software renderer. Each run ends cleanly (under the
// sanitizers, with no report). BB_DRAWN_STORMS sets how many (a campaign
// runs hundreds; BB_MONKEY_SEED shifts them).
TEST_F(BadHostInput, DrawnStormsWithExtremeSqueezesRunClean) {
    const char* count = std::getenv("BB_DRAWN_STORMS");
    const int storms = count ? std::atoi(count) : 2;
    const char* shift = std::getenv("BB_MONKEY_SEED");
    const unsigned first = 1000 + (shift ? static_cast<unsigned>(std::strtoul(shift, nullptr, 10)) : 0);
    constexpr double kSeconds = 14;
    int reported = 0;
    for (int k = 0; k < storms; ++k) {
        const unsigned seed = first + static_cast<unsigned>(k);
        SCOPED_TRACE(::testing::Message() << "storm seed " << seed);
        const fs::path folder = dir_ / std::to_string(seed);
        fs::create_directories(folder);
        writeFile(folder / "input.txt", storm(seed, kSeconds, true));
        std::vector<std::string> args = {"--headless", "--seconds", std::to_string(kSeconds), "--settings",
                                         (folder / "settings.plist").string(), "--replay",
                                         (folder / "input.txt").string()};
        for (int t = 3; t < kSeconds; ++t) {
            args.push_back("--screenshot");
            args.push_back(std::to_string(t) + ":" + (folder / "shot.png").string());
        }
        const bbtest::ProgramResult r = run(folder, args);
        const bool clean = r.code == 0 && r.err.find("Sanitizer") == std::string::npos &&
                           r.err.find("runtime error") == std::string::npos;
        reported += !clean;
        EXPECT_TRUE(clean) << "exit " << r.code << "\n" << r.err.substr(0, 4000);
        if (clean) fs::remove_all(folder);
    }
    std::cout << "drawn storms: " << storms << ", reported: " << reported << "\n";
}

// A sprite dragged while its layer is squeezed to 0 % sits at NaN; one
// flung far away sits at huge numbers. Neither may upset the software
// renderer, and the pictures around them are drawn as ever.
TEST(BadDrawing, PicturesWithNoPlaceOrFarAwayUpsetNothing) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_Surface* red = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(red, nullptr, SDL_MapRGBA(red->format, 255, 0, 0, 255));
    eng::Texture* tex = eng::Texture::fromSurface("test-red", red);
    auto quad = [tex](float x0, float y0, float x1, float y1, float skew) {
        eng::DrawQuad q{};
        q.texture = tex;
        q.v[0] = {x0, y0, 0, 1};
        q.v[1] = {x1, y0 + skew, 1, 1};
        q.v[2] = {x1, y1 + skew, 1, 0};
        q.v[3] = {x0, y1, 0, 0};
        q.r = q.g = q.b = q.a = 255;
        return q;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    eng::DrawList list;
    for (float skew : {0.0f, 3.0f}) {  // the rectangle copy and the triangles
        list.add(quad(nan, nan, nan, nan, skew));
        list.add(quad(0, 0, nan, 100, skew));
        list.add(quad(-inf, 0, inf, 768, skew));
        list.add(quad(-3e38f, -3e38f, 3e38f, 3e38f, skew));
        list.add(quad(1e9f, 1e9f, 1e9f + 50, 1e9f + 50, skew));
    }
    list.add(quad(512, 384, 1024, 768, 0));  // the upper right quarter, drawn last, as ever
    auto r = eng::SdlRenderer::createOffscreen(256, 192);
    ASSERT_TRUE(r);
    r->render(list, 1024, 768);
    SDL_Surface* shot = r->readPixels();
    ASSERT_NE(shot, nullptr);
    auto px = [shot](int x, int y) {
        const Uint8* p = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * 4;
        return (p[0] << 16) | (p[1] << 8) | p[2];
    };
    EXPECT_EQ(px(200, 40), 0xff0000) << "the good picture";
    SDL_FreeSurface(shot);
    eng::AutoreleasePool::drain();
}

}  // namespace
