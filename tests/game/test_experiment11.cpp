// Experiment 11, the paper wheel and the table fan, played through the
// driver: the five tools and the fan from the panel, the paper tapped open,
// four snips, the glue, four folds, the stick, the wheel on it, the pin and
// the wheel before the fan; misses undone at touch end; the whole level from
// the level list with level 12 recorded; and the monkey on its scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "Driver.h"
#include "ExperimentTest.h"
#include "LevelRoad.h"
#include "Players.h"
#include "Monkey.h"
#include "support/TempFolder.h"

#include "shell/ConclusionScreen.h"
#include "experiments/Experiment11.h"
#include "services/GameState.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "kit/Playarea.h"
#include "shell/ScrollLayer.h"
#include "kit/SettingPanel.h"

using namespace bbtest;
using eng::Sprite;
using eng::Vec2;

namespace {

using E = Experiment11;

const Vec2 kParked(10000, 100000);
const char* const kTap = "tap button.mp3";
const char* const kPut = "put.mp3";

// A child at the game: tools from the panel, things pressed and carried.
class Hands {
public:
    explicit Hands(Driver& d) : d(d) {}

    E* e() const { return d.find<E>(); }
    Vec2 grip(int n) const { return Driver::centreOf(play11->tool(n)) - Vec2(0, 30); }
    // A panel tool carried until it is on its place; first let go elsewhere
    // when `missFirst`.
    void placeTool(int n, bool missFirst = false) {
        Sprite* onPanel = play11->tool(n);
        if (missFirst) {
            d.drag(grip(n), design(520, 600), 6);
            EXPECT_TRUE(onPanel->isVisible()) << "tool " << n << " comes back";
        }
        const Vec2 from = grip(n);
        const Vec2 to = e()->landingPlace(n)->getPosition() - Vec2(15, 15);
        d.press(from);
        for (int k = 1; k <= 12 && onPanel->isVisible(); ++k) d.move(from + (to - from) * (k / 12.0f));
        EXPECT_FALSE(onPanel->isVisible()) << "tool " << n << " is on the table";
        d.release(to);
    }
    void setTable(bool missFirst = false) {
        d.advance(2.1);
        for (int n = 1; n <= 5; ++n) {
            placeTool(n, missFirst && n == 1);
            d.advance(n == 4 ? 0.8 : 0.1);  // the pin's slot slides out
        }
        ASSERT_EQ(e()->activityNo, 1);
        d.advance(1.6);
    }
    // Pressed at `from`, moved toward `to` until done(); let go there.
    void carry(Vec2 from, Vec2 to, const std::function<bool()>& done, int steps = 12) {
        d.press(from);
        for (int k = 1; k <= steps && !done(); ++k) d.move(from + (to - from) * (k / static_cast<float>(steps)));
        EXPECT_TRUE(done());
        d.release(to);
    }
    void openPaper() {
        d.tap(e()->tableCopy(E::kPaper));
        d.advance(3.1);
        ASSERT_EQ(e()->activityNo, 2);
    }
    // Each snip: the scissors from where they wait to the corner, 60 below
    // the indicator since they ride 60 above the finger.
    void cutCorners() {
        E* x = e();
        for (int corner = 1; corner <= 4; ++corner) {
            const Vec2 from = corner == 1 ? x->tableCopy(E::kScissors)->getPosition() : x->scissors0->getPosition();
            d.press(from);
            ASSERT_EQ(x->subStep, corner);
            const Vec2 to = x->indicator->getPosition() - Vec2(0, 60);
            const int before = x->cutSheet[corner]->getNumberOfRunningActions();
            for (int k = 1; k <= 12 && x->holding; ++k) d.move(from + (to - from) * (k / 12.0f));
            ASSERT_FALSE(x->holding) << "corner " << corner << " snipped";
            EXPECT_GT(x->cutSheet[corner]->getNumberOfRunningActions(), before);
            d.release(to);
            d.advance(3.1);
        }
        ASSERT_EQ(x->activityNo, 3);
    }
    void glue() {
        carry(e()->tableCopy(E::kGlue)->getPosition(), Vec2(565, 540), [this] { return e()->glueDrop->getOpacity() == 255; });
        d.advance(1.6);
        ASSERT_EQ(e()->activityNo, 4);
    }
    void foldCorners() {
        for (int corner = 1; corner <= 4; ++corner) d.tap(e()->indicator->getPosition());
        ASSERT_EQ(e()->activityNo, 5);
        d.advance(2.3);
    }
    void stick() {
        carry(e()->tableCopy(E::kStick)->getPosition(), Vec2(231.36f, 461.82f), [this] { return !e()->holding; });
        d.advance(2.1);
        ASSERT_EQ(e()->activityNo, 6);
    }
    void paperOnStick() {
        carry(e()->indicator->getPosition(), Vec2(229.41f, 520.62f), [this] { return !e()->holding; });
        d.advance(2.1);
        ASSERT_EQ(e()->activityNo, 7);
    }
    void pin() {
        carry(e()->tableCopy(E::kPin)->getPosition(), Vec2(231.36f, 545.64f), [this] { return !e()->holding; });
        ASSERT_EQ(e()->activityNo, 8);
        d.advance(1.2);
    }
    void fan() {
        placeTool(E::kFan);
        ASSERT_EQ(e()->activityNo, 9);
        d.advance(3.1);
    }
    void wheelToFan() {
        // A wheel let go (a stray tap's, under a storm) is offered again 0.7 s later.
        for (int k = 0; k < 10 && e()->indicator->getPositionX() > 1024; ++k) d.advance(0.1);
        carry(e()->indicator->getPosition(), Vec2(485.09f, 430.85f), [this] { return e()->activityNo == 10; });
    }

private:
    Driver& d;
};

class Experiment11Test : public ExperimentTest<Experiment11> {
protected:
    Experiment11Test() : ExperimentTest("tap button.mp3") {}
    Hands hands{d};
};

TEST_F(Experiment11Test, BuildKeepsTouchOffTwoSecondsAndScalesByTheDesignScale) {
    EXPECT_EQ(play11, e->panel);
    EXPECT_EQ(e->panel->getZOrder(), 12);
    EXPECT_FALSE(e->isTouchEnabled());
    EXPECT_TRUE(d.effectPlayed("let's do a wonderful experiment.mp3"));
    EXPECT_EQ(e->indicator->getZOrder(), 50);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_FALSE(e->tableCopy(i)->isVisible());
        EXPECT_EQ(e->tableCopy(i)->getOpacity(), 150);
    }
    for (Sprite* s : {e->paperSheet[1], e->dottedLine[4], e->cutSheet[2], e->foldedSheet[4]})
        EXPECT_EQ(s->getOpacity(), 0);
    d.advance(2.05);
    EXPECT_TRUE(e->isTouchEnabled());
    EXPECT_TRUE(d.effectPlayed("now take a wooden stick .mp3"));
}

// Each tool can be taken as soon as the one before lands; every return puts
// the tool down with its sound and leaves the settings control to setTouch.
TEST_F(Experiment11Test, ToolsComeOneAfterAnotherAndAMissComesBack) {
    d.advance(2.1);
    const Vec2 start = play11->tool(1)->getPosition();
    d.press(hands.grip(1));
    EXPECT_EQ(e->heldTool, 1);
    EXPECT_FALSE(play11->settings()->gearButton->isVisible());
    d.move(Vec2(500, 600));
    // 70 above the finger, the pick point not added
    EXPECT_NEAR(Driver::centreOf(play11->tool(1)).y, 670, 1);
    const long puts = played(kPut);
    d.release(Vec2(500, 600));
    EXPECT_EQ(played(kPut), puts + 1);
    EXPECT_EQ(play11->tool(1)->getPosition(), start);
    EXPECT_EQ(e->heldTool, 0);

    hands.placeTool(1);
    EXPECT_TRUE(e->tableCopy(1)->isVisible());
    EXPECT_TRUE(e->isTouchEnabled()) << "no pause between tools";
    d.press(hands.grip(2));
    EXPECT_EQ(e->heldTool, 2) << "the next tool at once";
    d.release(hands.grip(2));
    d.advance(0.1);
    EXPECT_TRUE(d.effectPlayed("exp_6_take some glue .mp3"));
}

TEST_F(Experiment11Test, TheFirstScissorsPickTapsTwiceAndTheyStayBelow700) {
    hands.setTable();
    hands.openPaper();
    const long taps = played(kTap);
    d.press(e->tableCopy(E::kScissors)->getPosition());
    EXPECT_EQ(played(kTap), taps + 2);
    EXPECT_EQ(played("paper joint.mp3"), 1);
    EXPECT_TRUE(e->holding);
    // Far from the corner's indicator, so nothing is snipped.
    d.move(Vec2(300, 690));
    EXPECT_EQ(e->scissors0->getPosition(), Vec2(300, 700)) << "never above 700";
    d.move(Vec2(300, 500));
    EXPECT_EQ(e->scissors0->getPosition(), Vec2(300, 560));
    d.release(Vec2(300, 500));
    EXPECT_FALSE(e->holding);
    EXPECT_EQ(e->scissors0->getPosition(), kParked);
    EXPECT_EQ(e->tableCopy(E::kScissors)->getPosition(), design(747.73f, 151.35f));
}

// Taken again before the cut sheet has shown, the scissors find no corner.
TEST_F(Experiment11Test, ScissorsTakenTooEarlyCannotSnip) {
    hands.setTable();
    hands.openPaper();
    const Vec2 from = e->tableCopy(E::kScissors)->getPosition();
    const Vec2 to = design(689.69f, 672.43f - 60);  // the first corner, the scissors 60 above the finger
    d.drag(from, to, 8);
    ASSERT_EQ(e->subStep, 1);
    ASSERT_FALSE(e->holding) << "the first corner is snipped";
    d.advance(1.0);  // the cut sheet shows at 2 s; touch is off for 3 s
    e->setTouchEnabled(true);
    d.press(Vec2(e->scissors0->getPosition()));
    EXPECT_EQ(e->subStep, 1);
    EXPECT_EQ(e->indicator->getPosition(), kParked);
    d.move(Vec2(689.69f, 303.1f - 60));
    EXPECT_TRUE(e->holding) << "no snip with the indicator parked";
    d.release(Vec2(689.69f, 303.1f - 60));
}

TEST_F(Experiment11Test, FoldsGlueStickAndTheWheelReturnsOnlyItsLastSheet) {
    hands.setTable();
    hands.openPaper();
    hands.cutCorners();
    EXPECT_EQ(e->cutSheet[4]->getOpacity(), 255);
    hands.glue();
    const float ds = 1.0f;
    const float glueScale[5] = {0, 0.75f, 0.5f, 0.25f, 0};
    for (int corner = 1; corner <= 4; ++corner) {
        d.tap(e->indicator->getPosition());
        EXPECT_EQ(e->foldedSheet[corner]->getOpacity(), 255) << corner;
        EXPECT_FLOAT_EQ(e->glueDrop->getScaleX(), glueScale[corner] * ds) << corner;
    }
    EXPECT_EQ(e->activityNo, 5);
    d.advance(2.3);
    hands.stick();
    EXPECT_EQ(e->indicator->getPosition(), e->foldedSheet[4]->getPosition());

    // The wheel let go before the stick: only folded sheet 4 returns, and
    // the indicator after 0.7 s.
    d.drag(Vec2(e->indicator->getPosition()), Vec2(700, 300), 6);
    EXPECT_EQ(e->foldedSheet[4]->getPosition(), design(500.98f, 487.76f));
    EXPECT_EQ(e->foldedSheet[3]->getPosition(), kParked);
    EXPECT_EQ(e->cutSheet[4]->getPosition(), kParked);
    EXPECT_EQ(e->indicator->getPosition(), kParked);
    d.advance(0.75);
    EXPECT_EQ(e->indicator->getPosition(), design(500.98f, 487.76f));
    hands.paperOnStick();
    EXPECT_EQ(e->wheelPart[2]->getPosition(), design(231.36f, 461.82f));
}

TEST_F(Experiment11Test, PanelToolsOnlyInTheirActivitiesAndTheWheelTurnsBeforeTheFan) {
    hands.setTable();
    hands.openPaper();
    // Tool 6 is armed when tool 5 lands, but the panel is closed until the pin.
    d.press(hands.grip(E::kFan));
    EXPECT_EQ(e->heldTool, 0);
    d.release(hands.grip(E::kFan));
    hands.cutCorners();
    hands.glue();
    hands.foldCorners();
    hands.stick();
    hands.paperOnStick();
    hands.pin();
    EXPECT_TRUE(play11->slot(E::kFan)->isVisible());
    // The fan's tray slides out beside the finished wheel, never over it.
    for (int i = 1; i <= 3; ++i) EXPECT_GT(e->wheelPart[i]->getZOrder(), play11->getZOrder()) << "wheel part " << i;
    hands.fan();
    EXPECT_TRUE(d.effectPlayed("fan sound.mp3"));
    EXPECT_GT(e->tableFan->getNumberOfRunningActions(), 0) << "the fan runs";
    hands.wheelToFan();
    EXPECT_EQ(e->spinningWheel->getPosition(), design(485.09f, 430.85f));
    EXPECT_TRUE(d.effectPlayed("paper fan sound.mp3"));
    EXPECT_FALSE(e->isTouchEnabled());
    d.advance(8.05);
    EXPECT_TRUE(d.effectPlayed("Level_comp_particle.mp3"));
    EXPECT_EQ(d.find<ConclusionScreen>(), nullptr);
    d.advance(2.0);
    ASSERT_NE(d.find<ConclusionScreen>(), nullptr);
    EXPECT_TRUE(isOpenConclusion);
}

}  // namespace

void bbtest::playExperiment11(Driver& d, const Look& look) {
    Hands hands(d);
    E* e = d.find<E>();
    ASSERT_NE(e, nullptr);
    hands.setTable(/*missFirst=*/true);
    if (look) look();
    hands.openPaper();
    // One snip missed: the scissors go back to the table.
    d.drag(e->tableCopy(E::kScissors)->getPosition(), Vec2(400, 300), 6);
    EXPECT_EQ(e->tableCopy(E::kScissors)->getPosition(), design(747.73f, 151.35f));
    hands.cutCorners();
    if (look) look();
    // The glue let go on the table goes back to its place.
    d.drag(e->tableCopy(E::kGlue)->getPosition(), Vec2(800, 600), 6);
    EXPECT_EQ(e->tableCopy(E::kGlue)->getPosition(), design(569.88f, 145.35f));
    hands.glue();
    hands.foldCorners();
    hands.stick();
    if (look) look();
    hands.paperOnStick();
    hands.pin();
    hands.fan();
    // The wheel let go far from the fan goes back to the stick's place.
    d.drag(Vec2(e->indicator->getPosition()), Vec2(150, 650), 6);
    EXPECT_EQ(e->wheelPart[1]->getPosition(), design(231.36f, 461.82f));
    d.advance(0.8);
    hands.wheelToFan();
    if (look) look();
}

namespace {

TEST(Experiment11Road, FromTheLevelListToLevelTwelveRecorded) {
    TempFolder folder("exp11road");
    Driver::Options options;
    options.settingsFile = (folder / "settings.plist").string();
    Driver d(options);
    ASSERT_NO_FATAL_FAILURE(playToLevel(d, 9));
    ASSERT_NO_FATAL_FAILURE(playExperiment11(d));
    ASSERT_NO_FATAL_FAILURE(throughTheConclusion(d, 10.1, options.settingsFile, "isLockedView12"));
    EXPECT_EQ(RunningPhase, 12);

    const std::vector<std::string> expected = {
        "Instruction11.mp3",
        "let's do a wonderful experiment.mp3",
        "now take a wooden stick .mp3",
        "exp_6_take some glue .mp3",
        "exp11_take a scissor .mp3",
        "take a piece of paper.mp3",
        "take a pin .mp3",
        "tap on the paper .mp3",
        "now cut the 4 corners with the help of a scissor .mp3",
        "put some glue in the center of the paper.mp3",
        "stick 4 ends to the glue .mp3",
        "now take a wooden candy stick .mp3",
        "place the paper on the stick .mp3",
        "now attach it with the pin .mp3",
        "take a table fan .mp3",
        "now bring the paper fan nea the table fan .mp3",
        "you'll observe that the paper wheel will start rotating .mp3",
        "ConclusionSound11.mp3",
    };
    const std::vector<std::string> heard = voicesHeard(d, expected);
    EXPECT_EQ(heard, expected);
    expectNoNarrationCutShort(d);
    EXPECT_EQ(d.loadFailures(), std::vector<std::string>()) << "nothing missing on the way";
}

// The monkey while the tools are set out and while the scissors cut.
TEST_F(Experiment11Test, MonkeyOnTheToolsAndTheCutting) {
    for (bool cutting : {false, true}) {
        if (cutting) {
            hands.setTable();
            hands.openPaper();
        } else {
            d.advance(2.1);
        }
        Monkey monkey(d, (cutting ? 112 : 111) + seedShift());
        monkey.storm(1500, /*withBack=*/false);
        if (HasFatalFailure()) return;
        if (!cutting) {
            // Back to a fresh scene for the second storm.
            d.show(Experiment11::scene());
            e = d.find<Experiment11>();
            continue;
        }
        monkey.storm(600, /*withBack=*/true);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(backToLevels(d)) << "stuck on " << d.sceneName();
    }
}

}  // namespace
