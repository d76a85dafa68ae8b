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
#include "Monkey.h"
#include "support/TempFolder.h"
#include "engine/Director.h"
#include "engine/Settings.h"

#include "services/AndroidJNI.h"
#include "experiments/Experiment1.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "shell/ScrollLayer.h"

namespace fs = std::filesystem;
using bbtest::design;
using bbtest::Driver;
using bbtest::TempFolder;
using bbtest::Monkey;
using bbtest::backToLevels;
using bbtest::settingsParse;
using bbtest::stormTheScreen;
using eng::Sprite;
using eng::Vec2;

namespace {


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

    stormTheScreen(d, c.seed);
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
