// A seeded monkey on every screen of the road: storms of taps, double taps,
// two-finger touches, drags, touches that never end, cancels, Back presses,
// trips to the background and garbage host messages; now and then a host at
// its worst: fingers at huge, infinite or no numbers, ids at the ends of the
// int range, and touches straddling the frame a Back or a switch lands in. Nothing may crash (the
// sanitizer build is the real judge), the scene in view is always one of the
// game's screens, the settings file still parses, and afterwards the game
// still takes a child to the level screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "Driver.h"
#include "support/TempFolder.h"
#include "engine/Director.h"
#include "engine/Settings.h"

#include "AndroidJNI.h"
#include "Experiment1.h"
#include "LevelScreen.h"
#include "MainScreen.h"
#include "ScrollLayer.h"

namespace fs = std::filesystem;
using bbtest::design;
using bbtest::Driver;
using bbtest::TempFolder;
using eng::Sprite;
using eng::Vec2;

namespace {

const std::set<std::string> kScreens = {"SplashScreen", "MainScreen",       "LevelScreen",
                                        "EquipmentScreen", "ConclusionScreen", "Experiment1"};


// The normal road, as the playthrough plays it, stopping wherever a case
// wants its storm.
class Road {
public:
    explicit Road(Driver& d) : d(d) {}

    void toMain() {
        d.launch();
        d.advance(2.1);
        ASSERT_EQ(d.sceneName(), "MainScreen");
        d.advance(2.1);
    }
    void toWarning() {
        toMain();
        d.tap(d.find<MainScreen>()->playButton());
        ASSERT_TRUE(d.find<MainScreen>()->warningLayer()->getScale() > 0) << "the warning is up";
    }
    void toLevels() {
        toWarning();
        d.advance(5.5);
        ASSERT_EQ(d.sceneName(), "LevelScreen");
        d.advance(1.6);
    }
    void toEquipment() {
        toLevels();
        d.tap(design(512, 409));
        d.advance(0.6);
        ASSERT_EQ(d.sceneName(), "EquipmentScreen");
        d.advance(0.5);
    }
    void toInstruction() {
        toEquipment();
        d.tap(design(937.26f, 686.37f));
        d.advance(0.4);
        ASSERT_EQ(d.sceneName(), "ConclusionScreen");
    }
    void toTableSetting() {
        toInstruction();
        d.advance(2.0 + 4.0 + 1.7);
        ASSERT_EQ(d.sceneName(), "Experiment1");
        d.advance(5.1);
    }
    void toSteps() {
        toTableSetting();
        for (int tool = 1; tool <= 6; ++tool) {
            setOnTable(tool);
            d.advance(tool == 4 ? 1.3 : 0.4);
        }
        ASSERT_EQ(d.find<Experiment1>()->stepCounter, 1);
    }
    void toPulls() {
        toSteps();
        Experiment1* e = d.find<Experiment1>();
        struct Step { std::string file; double wait; };
        const Step steps[] = {
            {"Exp1_TableButton_4.png", 0.3}, {"Exp1_TableButton_2.png", 4.1},
            {"Exp1_TableButton_3.png", 0.3}, {"Exp1_TableButton_2.png", 4.1},
            {"Exp1_cut-balloon-top.png", 3.1}, {"Exp1_plasticbottle-top-with-balloon.png", 0.3},
            {"Exp1_TableButton_1.png", 0.3}, {"Exp1_TableButton_5.png", 3.1},
            {"Exp1_TableButton_6.png", 3.1}, {"Exp1_plasticbottle-top-with-balloon.png", 3.1},
        };
        for (const Step& s : steps) {
            const int before = e->stepCounter;
            carry(s.file, [e, before] { return e->stepCounter > before; });
            d.advance(s.wait);
        }
        ASSERT_EQ(e->stepCounter, 11);
    }
    void toConclusion() {
        toPulls();
        for (int k = 0; k < Experiment1::kPullsNeeded; ++k) pull();
        ASSERT_EQ(d.find<Experiment1>()->stepCounter, 12);
        d.advance(0.5);
    }

private:
    Vec2 ring() const { return Driver::centreOf(d.sprite("Indication.png")); }

    void setOnTable(int tool) {
        Sprite* onPanel = d.sprite("Exp1_PanelButton_" + std::to_string(tool) + ".png");
        ASSERT_NE(onPanel, nullptr);
        const Vec2 grip = Driver::centreOf(onPanel) - Vec2(0, 30);
        d.press(grip);
        d.move(grip + Vec2(2, 2));
        const Vec2 to = ring();
        for (int k = 1; k <= 12 && onPanel->isVisible(); ++k) d.move(grip + (to - grip) * (k / 12.0f));
        d.release(to);
    }
    void carry(const std::string& file, const std::function<bool()>& done) {
        Sprite* thing = d.sprite(file);
        ASSERT_NE(thing, nullptr) << file;
        const Vec2 at = Driver::centreOf(thing);
        d.press(at);
        d.move(at + Vec2(1, 1));
        const Vec2 offset = Driver::centreOf(thing) - (at + Vec2(1, 1));
        const Vec2 target = ring() - offset;
        for (int k = 1; k <= 12 && !done(); ++k) d.move(at + (target - at) * (k / 12.0f));
        d.release(target);
    }
    void pull() {
        Sprite* hand = d.sprite("Exp1_hand.png");
        ASSERT_NE(hand, nullptr);
        Vec2 finger = Driver::centreOf(hand) + Vec2(0, 40);
        d.press(finger);
        for (int stage = 2; stage <= Experiment1::kPullStages; ++stage) {
            const std::string bottle = "Exp1_bottle-" + std::to_string(stage) + ".png";
            for (int k = 0; k < 2000 && !d.sprite(bottle); ++k) {
                finger.y += 0.05f;
                d.move(finger);
            }
            if (stage < Experiment1::kPullStages) d.advance(1.1);
        }
        d.release(finger);
        d.advance(3.1);
    }

    Driver& d;
};

// The child and the host at their worst. Every event is followed by at least
// one frame; the scene is checked after each.
class Monkey {
public:
    Monkey(Driver& d, unsigned seed) : d(d), rng(seed) {}

    // Without Back the storm mostly stays on the screen it started on.
    void storm(int frames, bool withBack) {
        const unsigned long long end = frame() + static_cast<unsigned long long>(frames);
        while (frame() < end) {
            event(withBack);
            d.step(pick(0, 4));
            const std::string name = d.sceneName();
            ASSERT_TRUE(kScreens.count(name)) << "scene in view: \"" << name << "\" at frame " << frame();
        }
        if (background) foreground();
    }

    bool background = false;

private:
    unsigned long long frame() const { return eng::Director::get()->getFrameCount(); }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    // Anywhere on the screen and a little beyond its edges; every other time
    // on something shown, where a child's finger goes first.
    Vec2 anywhere() {
        if (pick(0, 1)) {
            std::vector<Vec2> things;
            for (eng::Node* n : d.runtime().allNodes()) {
                if (!eng::HeadlessRuntime::isShown(n)) continue;
                const Vec2 c = eng::HeadlessRuntime::worldCenter(n);
                if (c.x >= 0 && c.x <= 1024 && c.y >= 0 && c.y <= 768) things.push_back(c);
            }
            if (!things.empty()) return things[static_cast<size_t>(pick(0, static_cast<int>(things.size()) - 1))];
        }
        return Vec2(static_cast<float>(pick(-20, 1044)), static_cast<float>(pick(-20, 788)));
    }
    // Near the middle, where most of the game's things are.
    Vec2 near(const Vec2& p, int r) { return p + Vec2(static_cast<float>(pick(-r, r)), static_cast<float>(pick(-r, r))); }

    void event(bool withBack) {
        const int roll = pick(0, 99);
        if (roll < 22) tap(anywhere());
        else if (roll < 30) doubleTap();
        else if (roll < 42) twoFingers();
        else if (roll < 58) drag();
        else if (roll < 63) dangling();
        else if (roll < 68) cancel();
        else if (roll < 71) withBack ? d.back() : tap(anywhere(), 2);
        else if (roll < 74) background ? foreground() : toBackground();
        else if (roll < 75) pick(0, 1) ? foreground() : toBackground();  // hosts repeat themselves
        else if (roll < 80) host();
        else if (roll < 85) sameFrame(withBack);
        else if (roll < 89) wild();
        else if (roll < 92) acrossTheFrame(withBack);
        else d.advance(pick(0, 80) / 100.0);
    }

    // Small ids mostly, and now and then ones no phone hands out.
    int finger() {
        static const int huge[] = {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 1 << 30, -1,
                                   999999937};
        return pick(0, 4) ? pick(1, 3) : huge[pick(0, static_cast<int>(std::size(huge)) - 1)];
    }
    // A coordinate as a confused host sends it.
    float wildNumber(float sane) {
        static const float values[] = {1e30f, -1e30f, std::numeric_limits<float>::max(),
                                       -std::numeric_limits<float>::max(), 1e9f, -1e9f, 16777217.0f,
                                       std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min()};
        return pick(0, 2) ? sane : values[pick(0, static_cast<int>(std::size(values)) - 1)];
    }
    // A touch, from begin to end or cancel, with places far off, infinite or
    // no number at all, in window units or in device pixels.
    void wild() {
        eng::Director* director = eng::Director::get();
        const int id = finger();
        const bool pixels = pick(0, 1);
        auto send = [&](eng::Director::TouchKind kind) {
            const Vec2 p = anywhere();
            const float x = wildNumber(p.x), y = wildNumber(p.y);
            if (pixels) director->queueTouch(kind, id, x, y);
            else director->queueTouchWindow(kind, id, Vec2(x, y));
        };
        using K = eng::Director::TouchKind;
        send(K::Down);
        for (int k = pick(0, 5); k > 0; --k) {
            send(K::Move);
            if (pick(0, 1)) d.step();
        }
        send(pick(0, 3) ? K::Up : K::Cancel);
        d.step();
        // An end at no number is a cancel where the touch was; an end the
        // host sent for a place it also lost must still free the id.
        if (pick(0, 1)) director->queueTouchWindow(K::Cancel, id, Vec2(-50, -50));
    }
    // Fingers down before a Back (or a tap that switches screens) and lifted
    // in the same frame or the one after it, when the switch happens.
    void acrossTheFrame(bool withBack) {
        eng::HeadlessRuntime& rt = d.runtime();
        const int id = finger();
        const Vec2 p = anywhere();
        rt.touchDown(id, p);
        if (withBack) rt.back();
        else tap(anywhere());
        if (pick(0, 1)) d.step();
        rt.touchMove(id, near(p, 20));
        if (pick(0, 1)) rt.touchUp(id, p);
        else rt.touchCancel(id, p);
        d.step(pick(1, 2));
    }

    void tap(const Vec2& p, int id = 1) {
        d.press(p, id);
        d.release(p, id);
    }
    void doubleTap() {
        const Vec2 p = anywhere();
        tap(p);
        d.step(pick(0, 8));
        tap(near(p, 4));
    }
    // Ids 1 and 2 down together; moves interleaved; lifted in either order.
    void twoFingers() {
        Vec2 a = anywhere(), b = anywhere();
        d.press(a, 1);
        if (pick(0, 1)) d.move(a = near(a, 30), 1);
        d.press(b, 2);
        for (int k = pick(0, 6); k > 0; --k) {
            d.move(a = near(a, 40), 1);
            d.move(b = near(b, 40), 2);
        }
        if (pick(0, 1)) {
            d.release(a, 1);
            if (pick(0, 1)) d.move(b = near(b, 40), 2);
            d.release(b, 2);
        } else {
            d.release(b, 2);
            if (pick(0, 1)) d.move(a = near(a, 40), 1);
            d.release(a, 1);
        }
    }
    void drag() {
        Vec2 p = anywhere();
        const int id = pick(1, 2);
        d.press(p, id);
        for (int k = pick(1, 30); k > 0; --k) d.move(p = near(p, 60), id);
        d.release(p, id);
    }
    // A begin the host never finishes (lost event), on an id of its own.
    void dangling() {
        Vec2 p = anywhere();
        const int id = pick(3, 6);
        d.press(p, id);
        for (int k = pick(0, 4); k > 0; --k) d.move(p = near(p, 50), id);
    }
    void cancel() {
        Vec2 p = anywhere();
        d.press(p, 1);
        for (int k = pick(0, 8); k > 0; --k) d.move(p = near(p, 50), 1);
        d.runtime().touchCancel(1, p);
        d.step();
    }
    // Several events in one frame, as a host delivers them when a frame runs
    // late: begins, moves, ends and cancels of ids 1..3 in any order, some of
    // them for touches that are not down.
    void sameFrame(bool withBack) {
        eng::HeadlessRuntime& rt = d.runtime();
        for (int k = pick(2, 8); k > 0; --k) {
            const int id = pick(1, 3);
            const Vec2 p = anywhere();
            switch (pick(0, 3)) {
                case 0: rt.touchDown(id, p); break;
                case 1: rt.touchMove(id, p); break;
                case 2: rt.touchUp(id, p); break;
                default: rt.touchCancel(id, p); break;
            }
        }
        if (withBack && pick(0, 3) == 0) rt.back();
        d.step();
    }
    void toBackground() {
        d.app().applicationDidEnterBackground();
        background = true;
    }
    void foreground() {
        d.app().applicationWillEnterForeground();
        background = false;
    }
    // The host calls arrive as main-thread tasks, like the host's own.
    void host() {
        static const char* const texts[] = {"",   "abc", "-1",  "99999999999999999999", "  42xyz", "89", "0",
                                            "+", "-",   "\t7", "-99999999999999999999", "1e9",   "99"};
        const int roll = pick(0, 9);
        std::function<void()> call;
        if (roll < 6) {
            const std::string text = texts[pick(0, static_cast<int>(std::size(texts)) - 1)];
            call = [text] { AndroidJNI::ScaleMyView(text); };
        } else if (roll < 8) {
            call = [] { AndroidJNI::isAdColonyAdAvailable(); };
        } else {
            call = [] { AndroidJNI::AdColonyVideoShown(); };
        }
        eng::Director::get()->queueTask(call);
    }

    Driver& d;
    std::mt19937 rng;
};

// A child taking the game back to the level list: wait for the voice, then
// Play on the main screen, Back anywhere deeper.
bool backToLevels(Driver& d) {
    // The host gives the full height back first; with a 0 % squeeze nothing
    // could be tapped.
    eng::Director::get()->queueTask([] { AndroidJNI::ScaleMyView("99"); });
    // The platform hands the ids of the touches it lost to the next fingers;
    // these land off the screen.
    for (int id = 1; id <= 6; ++id) {
        d.press(Vec2(-50, -50), id);
        d.release(Vec2(-50, -50), id);
    }
    for (int attempt = 0; attempt < 12; ++attempt) {
        d.advance(3.0);
        const std::string name = d.sceneName();
        if (name == "LevelScreen") return true;
        if (name == "MainScreen") {
            d.advance(3.0);  // the Play button is back on once the title has played
            if (MainScreen* main = d.find<MainScreen>()) d.tap(main->playButton());
            d.advance(6.0);
        } else if (name != "SplashScreen") {
            d.back();
        }
    }
    return d.sceneName() == "LevelScreen";
}

bool settingsParse(const fs::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "no settings file";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::map<std::string, eng::Settings::Value> values;
    return eng::Settings::parse(text.str(), values, error);
}

// BB_MONKEY_SEED=n shifts every case's storm, to look for trouble beyond
// the storms kept here.
unsigned seedShift() {
    const char* v = std::getenv("BB_MONKEY_SEED");
    return v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : 0;
}

struct Case {
    const char* name;
    void (Road::*reach)();
    unsigned seed;
    float frameW = 1024, frameH = 768;  // the device's screen
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class MonkeyOnScreen : public ::testing::TestWithParam<Case> {};

TEST_P(MonkeyOnScreen, NothingBreaksAndTheLevelListStillOpens) {
    const Case& c = GetParam();
    TempFolder folder(c.name);
    Driver::Options options;
    options.settingsFile = (folder / "settings.plist").string();
    options.seed = c.seed;
    options.frameW = c.frameW;
    options.frameH = c.frameH;
    Driver d(options);
    Road road(d);
    (road.*c.reach)();
    if (HasFatalFailure()) return;

    Monkey monkey(d, c.seed + seedShift());
    monkey.storm(2000, /*withBack=*/false);
    if (HasFatalFailure()) return;
    monkey.storm(1000, /*withBack=*/true);
    if (HasFatalFailure()) return;

    std::string error;
    EXPECT_TRUE(settingsParse(options.settingsFile, error)) << error;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos)
            << "a sound settings file was taken for a broken one: " << entry.path();

    EXPECT_TRUE(backToLevels(d)) << "stuck on " << d.sceneName();
    EXPECT_TRUE(settingsParse(options.settingsFile, error)) << error;
    EXPECT_TRUE(d.everyWriteFlushed());
}

INSTANTIATE_TEST_SUITE_P(
    Road, MonkeyOnScreen,
    ::testing::Values(Case{"Main", &Road::toMain, 11},
                      Case{"Warning", &Road::toWarning, 12},
                      Case{"Levels", &Road::toLevels, 13},
                      Case{"Equipment", &Road::toEquipment, 14},
                      Case{"Instruction", &Road::toInstruction, 15},
                      Case{"TableSetting", &Road::toTableSetting, 16},
                      Case{"Steps", &Road::toSteps, 17},
                      Case{"Pulls", &Road::toPulls, 18},
                      Case{"Conclusion", &Road::toConclusion, 19},
                      Case{"MainOnAPhone", &Road::toMain, 20, 1280, 720},
                      Case{"StepsOnASmallPhone", &Road::toSteps, 21, 960, 540}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Found by the monkey: the host text "-1" squeezes the level screen to 0 %
// height while a finger swipes the strip. The strip then has no inverse
// transform, and its release must not turn the missing place into a page
// move (nor overflow on the way).
TEST(MonkeyFinds, SwipeWhileTheLevelListIsSqueezedFlat) {
    Driver d;
    Road road(d);
    road.toLevels();
    if (HasFatalFailure()) return;
    ScrollLayer* strip = d.find<LevelScreen>()->scroller();
    ASSERT_EQ(strip->currentPage(), 1);
    const float settled = strip->getPositionX();

    d.press(design(600, 400));
    d.move(design(580, 400));
    eng::Director::get()->queueTask([] { AndroidJNI::ScaleMyView("-1"); });
    d.advance(0.6);  // the squeeze animates to 0 in 0.5 s
    d.move(design(300, 400));
    EXPECT_TRUE(std::isfinite(strip->getPositionX())) << "a move with no place leaves the strip where it was";
    d.release(design(100, 400));
    d.advance(0.5);
    EXPECT_EQ(strip->currentPage(), 1) << "a release with no place is no swipe";
    EXPECT_EQ(strip->getPositionX(), settled);

    // Back to full height, the strip swipes as before.
    eng::Director::get()->queueTask([] { AndroidJNI::ScaleMyView("99"); });
    d.advance(0.6);
    d.drag(design(800, 400), design(200, 400), 10);
    d.advance(0.5);
    EXPECT_EQ(strip->currentPage(), 2);
}

// Found by the random replays: a drag on the level strip ending at x = 1e30
// window pixels. The strip counts whole pixels, so the host's number must be
// brought within reach before it gets there.
TEST(MonkeyFinds, ADragOnTheLevelStripEndingFarBeyondTheScreen) {
    Driver d;
    Road road(d);
    road.toLevels();
    if (HasFatalFailure()) return;
    ScrollLayer* strip = d.find<LevelScreen>()->scroller();
    eng::Director* director = eng::Director::get();
    using K = eng::Director::TouchKind;
    struct Case {
        float to;
        int page;
    };
    const float big = std::numeric_limits<float>::max();
    for (const Case& c : {Case{1e30f, 1}, Case{-1e30f, 2}, Case{-big, 3}, Case{big, 2}}) {
        SCOPED_TRACE(c.to);
        director->queueTouch(K::Down, 1, 512, 384);
        d.step();
        director->queueTouch(K::Move, 1, 500, 384);
        d.step();
        director->queueTouch(K::Move, 1, c.to, 384);
        d.step();
        director->queueTouch(K::Up, 1, c.to, 384);
        d.advance(0.6);
        EXPECT_TRUE(std::isfinite(strip->getPositionX()));
        EXPECT_EQ(strip->currentPage(), c.page);
    }
}

// Found by the monkey: a finger on Play whose end the platform lost. When
// its id comes back with a new begin the old touch is over, and the menu
// must stop tracking it, or Play never answers again.
TEST(MonkeyFinds, ALostTouchOnAButtonDoesNotLockTheMenu) {
    Driver d;
    Road road(d);
    road.toMain();
    if (HasFatalFailure()) return;
    d.advance(1.0);
    const Vec2 play = Driver::centreOf(d.find<MainScreen>()->playButton());
    d.press(play, 3);  // never released
    d.step(10);
    d.press(Vec2(-50, -50), 3);  // the id comes back elsewhere
    d.release(Vec2(-50, -50), 3);
    ASSERT_EQ(d.sceneName(), "MainScreen") << "the lost touch played nothing";
    d.tap(play);
    d.advance(6.0);
    EXPECT_EQ(d.sceneName(), "LevelScreen");
}

}  // namespace
