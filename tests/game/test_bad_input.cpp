// Bad input from the outside world: a missing or broken picture, sound,
// particle description, text table or settings file, and no network. Each
// gives one clear log line and the game goes on along its road.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>

#include "Driver.h"
#include "Road.h"
#include "Monkey.h"
#include "support/TempFolder.h"
#include "support/LoopbackServer.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"

#include "shell/ConclusionScreen.h"
#include "experiments/Experiment1.h"
#include "services/GoogleAnalytics.h"
#include "shell/MainScreen.h"

namespace fs = std::filesystem;
using bbtest::design;
using bbtest::Driver;
using bbtest::levelsToInstruction;
using bbtest::TempFolder;
using eng::Vec2;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

const std::string kGarbage = std::string("\x89PNG but not really\0\x01\x02\xff\xfe garbage <plist><dict><key>", 48);

// The asset folder the driver set up, seen through a folder of its own in
// which some files are replaced (or left out, for nullopt). The texture
// cache is emptied on the way in and out, so neither the good nor the bad
// pictures leak into other tests.
class AssetOverlay {
public:
    explicit AssetOverlay(const std::map<std::string, std::optional<std::string>>& files)
        : previous_(eng::Assets::root()),
          dir_(fs::temp_directory_path() /
               ("bbtest-overlay-" + std::to_string(getpid()) + "-" + std::to_string(++made_))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const auto& entry : fs::directory_iterator(previous_)) {
            const std::string name = entry.path().filename().string();
            if (!files.count(name)) bbtest::placeAsset(entry.path(), dir_ / name);
        }
        for (const auto& [name, bytes] : files)
            if (bytes) writeFile(dir_ / name, *bytes);
        eng::Assets::setRoot(dir_.string());
        eng::TextureCache::get()->clear();
    }
    ~AssetOverlay() {
        eng::Assets::setRoot(previous_);
        eng::TextureCache::get()->clear();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

private:
    static inline int made_ = 0;  // a fresh folder each time: nothing remembered of an earlier one applies
    std::string previous_;
    fs::path dir_;
};


int linesNaming(const Driver& d, const std::string& text) {
    int n = 0;
    for (const std::string& line : d.logLines()) n += line.find(text) != std::string::npos;
    return n;
}

std::string allLines(const Driver& d) {
    std::string s;
    for (const std::string& line : d.logLines()) s += "  " + line + "\n";
    return s;
}

// Launch, splash, main screen, Play (its warning), the level list.
void launchToLevels(Driver& d) {
    d.launch();
    d.advance(2.1);
    ASSERT_EQ(d.sceneName(), "MainScreen");
    d.advance(2.1);
    d.tap(d.find<MainScreen>()->playButton());
    d.advance(5.5);
    ASSERT_EQ(d.sceneName(), "LevelScreen");
    d.advance(1.6);
}

void instructionToExperiment(Driver& d) {
    d.advance(2.0 + 4.0 + 1.7);
    ASSERT_EQ(d.sceneName(), "Experiment1");
}

// ---- pictures -------------------------------------------------------------------

struct Broken {
    const char* name;
    std::optional<std::string> bytes;  // nullopt: the file is not there at all
};
void PrintTo(const Broken& c, std::ostream* os) { *os << c.name; }

std::string truncatedCopyOf(const std::string& asset, size_t keep) {
    const std::string whole = readFile(eng::Assets::fullPath(asset));
    return whole.substr(0, std::min(keep, whole.size() / 2));
}

class BrokenBackground : public ::testing::TestWithParam<Broken> {};

// The main screen's background is also the level screen's: one line for
// both, the sprites stay empty, Play still leads on.
TEST_P(BrokenBackground, OneLineAndTheRoadGoesOn) {
    Driver d;
    const char* const kFile = "MainScreen_bg_Ipad.png";
    std::optional<std::string> bytes = GetParam().bytes;
    if (bytes && *bytes == "truncated") bytes = truncatedCopyOf(kFile, 300);
    AssetOverlay overlay({{kFile, bytes}});

    d.launch();
    d.advance(2.1);
    ASSERT_EQ(d.sceneName(), "MainScreen");
    EXPECT_EQ(d.sprite(kFile), nullptr) << "no sprite shows the broken picture";
    d.advance(2.1);
    d.tap(d.find<MainScreen>()->playButton());
    d.advance(5.5);
    EXPECT_EQ(d.sceneName(), "LevelScreen");
    EXPECT_EQ(linesNaming(d, kFile), 1) << allLines(d);
    EXPECT_TRUE(d.logged(std::string("Cannot load picture \"") + kFile + "\""));
}

INSTANTIATE_TEST_SUITE_P(Pictures, BrokenBackground,
                         ::testing::Values(Broken{"Missing", std::nullopt}, Broken{"Garbage", kGarbage},
                                           Broken{"Truncated", std::string("truncated")},
                                           Broken{"Empty", std::string()}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- sounds ---------------------------------------------------------------------

// A real decoder is needed to find a sound broken; the silent device
// decodes nothing.
void useMixer() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto mixer = eng::makeMixerAudioDevice();
    ASSERT_NE(mixer, nullptr);
    eng::AudioEngine::get()->setDevice(std::move(mixer));
}

struct BrokenSound {
    const char* name;
    const char* file;
    std::optional<std::string> bytes;
};
void PrintTo(const BrokenSound& c, std::ostream* os) { *os << c.name; }

class BrokenSoundTest : public ::testing::TestWithParam<BrokenSound> {
protected:
    void TearDown() override { eng::AudioEngine::get()->setDevice(nullptr); }
};

// The menu music, the title voice (played again on every tap of the title)
// and the Play click: each broken one is named once, however often played.
TEST_P(BrokenSoundTest, OneLineHoweverOftenPlayed) {
    const BrokenSound& c = GetParam();
    Driver d;
    AssetOverlay overlay({{c.file, c.bytes}});
    useMixer();
    if (HasFatalFailure()) return;

    d.launch();
    d.advance(2.1);
    ASSERT_EQ(d.sceneName(), "MainScreen");
    d.advance(3.1);
    MainScreen* main = d.find<MainScreen>();
    for (int k = 0; k < 3; ++k) {
        d.tap(main->titleButton());
        d.advance(3.1);
    }
    d.tap(main->playButton());
    d.advance(5.5);
    EXPECT_EQ(d.sceneName(), "LevelScreen");
    int plays = 0;
    for (const eng::AudioRecord& r : d.audio()) plays += r.file == c.file;
    EXPECT_GE(plays, 1) << "the game did ask for " << c.file;
    EXPECT_EQ(linesNaming(d, c.file), 1) << allLines(d);
}

INSTANTIATE_TEST_SUITE_P(
    Sounds, BrokenSoundTest,
    ::testing::Values(BrokenSound{"GarbageMusic", "Screen 1.mp3", kGarbage},
                      BrokenSound{"EmptyMusic", "Screen 1.mp3", std::string()},
                      BrokenSound{"GarbageVoice", "bright beaker playroom.mp3", kGarbage},
                      BrokenSound{"MissingVoice", "bright beaker playroom.mp3", std::nullopt},
                      BrokenSound{"GarbageClick", "play button.mp3", kGarbage}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- particle descriptions ----------------------------------------------------

struct BrokenParticles {
    const char* name;
    std::optional<std::string> bytes;
    int lines;  // lines naming the file
};
void PrintTo(const BrokenParticles& c, std::ostream* os) { *os << c.name; }

const char* const kHugeSystem = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><real>1e300</real>
<key>particleLifespan</key><real>-5</real>
<key>duration</key><string>forever</string>
<key>emitterType</key><real>3e9</real>
<key>speed</key><real>1e300</real>
<key>blendFuncSource</key><real>-3e9</real>
<key>startParticleSize</key><real>nan</real>
<key>blendFuncDestination</key><real>-1e300</real>
<key>textureFileName</key><string>../../etc/passwd</string>
</dict></plist>)";

class BrokenParticlesTest : public ::testing::TestWithParam<BrokenParticles> {};

// Every tool set on the table of Experiment 1 bursts leaves; with a broken
// description the bursts are silent gaps, the step goes on.
TEST_P(BrokenParticlesTest, TheTableIsStillSet) {
    const BrokenParticles& c = GetParam();
    Driver d;
    AssetOverlay overlay({{"LeafEventParticle.plist", c.bytes}});
    launchToLevels(d);
    if (HasFatalFailure()) return;
    levelsToInstruction(d);
    if (HasFatalFailure()) return;
    instructionToExperiment(d);
    if (HasFatalFailure()) return;
    d.advance(5.1);

    for (int tool = 1; tool <= 6; ++tool) {
        eng::Sprite* onPanel = d.sprite("Exp1_PanelButton_" + std::to_string(tool) + ".png");
        ASSERT_NE(onPanel, nullptr);
        const Vec2 grip = Driver::centreOf(onPanel) - Vec2(0, 30);
        d.press(grip);
        d.move(grip + Vec2(2, 2));
        const Vec2 to = Driver::centreOf(d.sprite("Indication.png"));
        for (int k = 1; k <= 12 && onPanel->isVisible(); ++k) d.move(grip + (to - grip) * (k / 12.0f));
        d.release(to);
        d.advance(tool == 4 ? 1.3 : 0.4);
    }
    d.advance(1.0);
    EXPECT_EQ(d.find<Experiment1>()->stepCounter, 1) << "all six tools are on the table";
    EXPECT_EQ(linesNaming(d, "LeafEventParticle.plist"), c.lines) << allLines(d);
    EXPECT_GE(d.playedEffects().size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(
    Particles, BrokenParticlesTest,
    ::testing::Values(BrokenParticles{"Missing", std::nullopt, 1}, BrokenParticles{"Garbage", kGarbage, 1},
                      BrokenParticles{"Truncated", std::string("<?xml version=\"1.0\"?><plist><dict><key>max"), 1},
                      BrokenParticles{"NotADictionary", std::string("<plist><array><real>1</real></array></plist>"), 1},
                      // Absurd but readable values are tamed, not refused; the
                      // ones no float holds are named in one line.
                      BrokenParticles{"AbsurdValues", std::string(kHugeSystem), 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- text table ---------------------------------------------------------------

struct BrokenTable {
    const char* name;
    std::optional<std::string> bytes;
};
void PrintTo(const BrokenTable& c, std::ostream* os) { *os << c.name; }

class BrokenTextTable : public ::testing::TestWithParam<BrokenTable> {};

// The instruction screen shows no text, logs why once and still opens the
// experiment.
TEST_P(BrokenTextTable, InstructionStillLeadsToTheExperiment) {
    Driver d;
    AssetOverlay overlay({{"MultiLanguage.plist", GetParam().bytes}});
    launchToLevels(d);
    if (HasFatalFailure()) return;
    const size_t before = d.logLines().size();
    levelsToInstruction(d);
    if (HasFatalFailure()) return;
    int lines = 0;
    for (size_t i = before; i < d.logLines().size(); ++i)
        lines += d.logLines()[i].find("MultiLanguage.plist") != std::string::npos;
    EXPECT_EQ(lines, 1) << allLines(d);
    instructionToExperiment(d);
}

INSTANTIATE_TEST_SUITE_P(
    TextTable, BrokenTextTable,
    ::testing::Values(BrokenTable{"Missing", std::nullopt}, BrokenTable{"Garbage", kGarbage},
                      BrokenTable{"Truncated", std::string("<plist><dict><key>View1</key><array><string>a")},
                      BrokenTable{"NotADictionary", std::string("<plist><array/></plist>")},
                      BrokenTable{"NoSuchKey", std::string("<plist><dict><key>View2</key><array/></dict></plist>")},
                      BrokenTable{"ShortEntry",
                                  std::string("<plist><dict><key>View1</key><array><string>a</string></array>"
                                              "</dict></plist>")}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- settings file ------------------------------------------------------------

struct BrokenSettings {
    const char* name;
    std::string bytes;
};
void PrintTo(const BrokenSettings& c, std::ostream* os) { *os << c.name; }

std::string halfASettingsFile() {
    const std::string whole = eng::Settings::serialize({{"isLockedView3", false}, {"MyMultiLanguageID", 4}});
    return whole.substr(0, whole.size() / 2);
}

class BrokenSettingsTest : public ::testing::TestWithParam<BrokenSettings> {};

// The store starts empty, the old file is kept aside untouched, and the
// launch writes a sound file in its place.
TEST_P(BrokenSettingsTest, KeptAsideAndTheGameStartsFresh) {
    TempFolder folder("bad");
    const fs::path file = folder / "settings.plist";
    writeFile(file, GetParam().bytes);
    Driver::Options options;
    options.settingsFile = file.string();
    // The driver opens the store before it captures the log.
    std::vector<std::string> opening;
    eng::setLogCapture([&opening](const std::string& line) { opening.push_back(line); });
    Driver d(options);
    launchToLevels(d);
    if (HasFatalFailure()) return;

    ASSERT_EQ(opening.size(), 1u);
    EXPECT_NE(opening[0].find(file.string()), std::string::npos) << opening[0];
    EXPECT_EQ(linesNaming(d, file.string()), 0) << allLines(d);
    ASSERT_TRUE(fs::exists(file.string() + ".corrupt-1"));
    EXPECT_EQ(readFile(file.string() + ".corrupt-1"), GetParam().bytes);
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt-2"));
    std::map<std::string, eng::Settings::Value> values;
    std::string error;
    ASSERT_TRUE(eng::Settings::parse(readFile(file), values, error)) << error;
    EXPECT_TRUE(values.count("Scale_Ratio"));
    EXPECT_FALSE(values.count("isLockedView3")) << "nothing is guessed from the broken file";
    EXPECT_TRUE(d.everyWriteFlushed());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, BrokenSettingsTest,
    ::testing::Values(BrokenSettings{"Garbage", kGarbage}, BrokenSettings{"Truncated", halfASettingsFile()},
                      BrokenSettings{"Empty", ""},
                      BrokenSettings{"WrongShape", "<?xml version=\"1.0\"?><plist><array><true/></array></plist>"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- no network -----------------------------------------------------------------

// Every page hit on the road fails at once against a closed loopback port;
// each failure is reported, the road is walked as if nothing happened.
TEST(NoNetwork, TheRoadIsWalkedAndEveryHitFailsQuietly) {
    Driver d;
    GoogleAnalytics::setEndpoint("http://127.0.0.1:" + std::to_string(bbtest::closedLoopbackPort()) + "/collect");
    launchToLevels(d);
    if (HasFatalFailure()) return;
    levelsToInstruction(d);
    if (HasFatalFailure()) return;
    instructionToExperiment(d);
    if (HasFatalFailure()) return;

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (eng::HttpClient::get()->pending() > 0 && std::chrono::steady_clock::now() < end) {
        d.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const std::vector<std::string> hits = d.httpRequests();
    ASSERT_EQ(hits.size(), 5u) << "main, levels, equipment, instruction, experiment";
    EXPECT_EQ(linesNaming(d, "response failed"), 5) << allLines(d);
    EXPECT_EQ(linesNaming(d, "Success. Thank You"), 0);
    EXPECT_EQ(d.sceneName(), "Experiment1");
}

}  // namespace
