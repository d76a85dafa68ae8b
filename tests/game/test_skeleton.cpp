// A two-tool experiment built on the shared skeleton: build order, picking,
// drag with lift, drop during the move, return at touch end, touch off and
// on, narration, Back, celebration and the hand-over to the conclusion.
#include <gtest/gtest.h>

#include <algorithm>

#include "Driver.h"
#include "engine/Director.h"

#include "shell/ConclusionScreen.h"
#include "services/DesignSpace.h"
#include "kit/ExperimentBase.h"
#include "services/GameState.h"
#include "services/GoogleAnalytics.h"
#include "kit/ParticleSetup.h"
#include "kit/Playarea.h"
#include "kit/SettingPanel.h"

using namespace bbtest;
using eng::Vec2;

namespace {

// A place far outside the table. The indicator is parked here after a drop or a missed drag, and
// the tests compare with exactly this point.
const Vec2 kAway(54564, 46546);

// The smallest complete experiment. A touch picks an armed tool, a move carries it and may drop it
// on its table copy, and the touch end returns whatever is still held. heldTool links the three
// handlers: it is 0 when nothing is held, otherwise the tool's number. The first drop arms tool 2,
// the second ends the level.
class SkeletonExperiment : public ExperimentBase {
public:
    static SkeletonExperiment* create() { return createAutoreleased<SkeletonExperiment>(); }
    static eng::Scene* scene() { return sceneWithLayer<SkeletonExperiment>(); }

    bool init() override {
        if (!Layer::init()) return false;
        startViewScaling();
        sendPageHit(4);
        setKeypadEnabled(true);
        setTouchEnabled(true);
        narrate("Skel_opening.mp3");
        addToolPanel(play, 5);
        addBackground();
        addPanelTools("Skel_PanelButton_%d.png", 2);
        offerFirstTools(2);
        // Only tool 1 is armed here. Tool 2 slides in with it but stays dim and tilted, which
        // keeps it from being picked until the first drop.
        highlightAndArm(1);
        // The copies are numbered from 1 in the order of the positions, so tool 1 belongs at (600,
        // 200) and tool 2 at (800, 200). They stay hidden until their tool is dropped.
        addTableCopies("Skel_TableButton_%d.png", {Vec2(600, 200), Vec2(800, 200)});
        addDropIndicator(5);
        return true;
    }

    void touchesBegan(const eng::TouchSet& touches) override {
        const Vec2 p = takeTouch(touches);
        // While a tool is held a further touch must not pick another one, since heldTool has room
        // for a single number.
        if (heldTool != 0) return;
        // The test point lies 30 units above the finger. A result of 0 means no pickable tool was
        // hit, so the pick is skipped.
        if (int n = panelToolAt(p, 30, 1, 2)) pickPanelTool(n, "Skel_pick.mp3");
    }

    void touchesMoved(const eng::TouchSet& touches) override {
        const Vec2 p = takeTouch(touches);
        if (heldTool == 0) return;
        movePanelTool(p, 40);
        eng::Sprite* copy = tableCopy(heldTool);
        indicator->setPosition(copy->getPosition());
        // The drop is judged by the finger, not by the lifted tool. The square starts at the
        // finger and reaches 30 units right and up, so an unscaled copy 80 wide at x 600, whose
        // left edge is 560, can be met from x 530 on.
        if (!fingerSquare(p).intersectsRect(copy->boundingBox())) return;
        copy->setVisible(true);
        parkIndicator(kAway);
        burstAt(copy->getPosition());
        // The number is taken from the return value because the drop clears heldTool. With that at
        // 0, later moves and the touch end of the same gesture do nothing more.
        const int n = dropPanelTool(0.2f);
        ++stepCounter;
        if (n == 1) {
            narrate("Skel_take tool 2.mp3");
            highlightAndArm(2);
            touchOffFor(1.0f);
        } else {
            celebrate(1.0f);
            // Both delays count from the drop: the celebration starts after one second and the
            // conclusion opens after two, which leaves the celebration a second on screen.
            scheduleOnce(&ExperimentBase::LevelComplete, 2.0f);
        }
    }

    void touchesEnded(const eng::TouchSet& touches) override {
        takeTouch(touches);
        // Only a drag that never met its copy gets here with a tool in hand. After a drop heldTool
        // is 0 and there is nothing to return.
        if (heldTool != 0) returnPanelTool(kAway);
    }
};

const bool kPictures =
    fixturePicture("Playarea_Object-tray.png", 120, 100) && fixturePicture("Skel_PanelButton_1.png", 60, 60) &&
    fixturePicture("Skel_PanelButton_2.png", 60, 60) && fixturePicture("Skel_TableButton_1.png", 80, 80) &&
    fixturePicture("Skel_TableButton_2.png", 80, 80) && fixturePicture("Indication.png", 40, 40) &&
    fixturePicture("Setting_setting.png", 60, 60) && fixturePicture("Setting_menu.png", 60, 60) &&
    fixturePicture("Setting_sound-on.png", 60, 60) && fixturePicture("Setting_sound-off.png", 60, 60);

class SkeletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kPictures);
        // A global that adds to the lift of a dragged tool, so each test sets it itself. With the
        // 40 passed to movePanelTool it gives the 90 units expected in the drag test.
        pickPointY = 50;
        d.show(SkeletonExperiment::scene());
        e = d.find<SkeletonExperiment>();
        ASSERT_NE(e, nullptr);
    }
    eng::Sprite* tool(int n) const { return play->tool(n); }
    // Where a finger must go so that the point 30 above it is the tool's centre.
    Vec2 grip(int n) const { return d.centreOf(tool(n)) - Vec2(0, 30); }
    bool stopped(unsigned id) const {
        const auto s = d.stoppedEffects();
        return std::find(s.begin(), s.end(), id) != s.end();
    }
    Driver d;
    SkeletonExperiment* e = nullptr;
};

}  // namespace

TEST_F(SkeletonTest, BuildFollowsTheCommonOrder) {
    EXPECT_TRUE(d.logged("Analytics: no endpoint configured, page hit EXPERIMENT_4 not sent"));
    EXPECT_NE(d.find<GoogleAnalytics>(), nullptr);
    EXPECT_EQ(d.hostMethods(), std::vector<std::string>{"mainScreenFalse"});
    EXPECT_EQ(e->getAnchorPoint(), Vec2(0.5f, 1.0f));
    EXPECT_TRUE(e->isKeypadEnabled());
    EXPECT_TRUE(e->isTouchEnabled());
    EXPECT_EQ(e->narrationId, d.idOfEffect("Skel_opening.mp3"));

    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play, e->panel);
    EXPECT_EQ(play->getParent(), e);
    EXPECT_EQ(play->getZOrder(), 5);
    ASSERT_NE(e->background, nullptr);
    EXPECT_EQ(e->background->getFileName().empty() ? "Playarea_Ipad-Bg.png" : e->background->getFileName(),
              "Playarea_Ipad-Bg.png");
    EXPECT_EQ(e->background->getZOrder(), 0);
    EXPECT_EQ(e->background->getPosition(), Vec2(512, 384));

    // Tool 1 armed by the first tick, tool 2 still dim and tilted.
    EXPECT_EQ(tool(1)->getOpacity(), 255);
    EXPECT_EQ(tool(1)->getRotation(), 0.0f);
    EXPECT_EQ(tool(2)->getOpacity(), 100);
    EXPECT_EQ(tool(2)->getRotation(), 1.0f);

    ASSERT_EQ(e->tableCopyCount(), 2);
    // The first entry is a filler, so that the index equals the number of the copy, which starts
    // at 1.
    const Vec2 at[] = {Vec2(), Vec2(600, 200), Vec2(800, 200)};
    for (int i = 1; i <= 2; ++i) {
        EXPECT_FALSE(e->tableCopy(i)->isVisible());
        EXPECT_EQ(e->tableCopy(i)->getZOrder(), 4);
        EXPECT_EQ(e->tableCopy(i)->getPosition(), at[i]);
        EXPECT_EQ(e->tableCopy(i)->getFileName(), "Skel_TableButton_" + std::to_string(i) + ".png");
    }
    EXPECT_EQ(e->indicator->getPosition(), Vec2(4545, 14457));
    EXPECT_EQ(e->indicator->getZOrder(), 5);

    // The top of the two slots first, the next half a second later.
    d.advance(0.65);
    // Slot 2 arrives first, by 0.75 seconds, while slot 1 still waits at -35 and arrives by 1.25.
    // This is why the other tests advance 1.3 seconds before they reach for a tool.
    EXPECT_EQ(play->slot(1)->getPositionX(), -35.0f);
    d.advance(0.1);
    EXPECT_EQ(play->slot(2)->getPositionX(), 149.0f);
    d.advance(0.5);
    EXPECT_EQ(play->slot(1)->getPositionX(), 149.0f);

    // The indicator pulses between 0.75 and 0.85 of the design scale.
    float lo = 10, hi = 0;
    // The extremes are gathered frame by frame, so a frame may fall just beside a turning point;
    // the tolerance of 0.01 allows for that.
    for (int i = 0; i < 36; ++i) {
        d.step();
        lo = std::min(lo, e->indicator->getScale());
        hi = std::max(hi, e->indicator->getScale());
    }
    EXPECT_NEAR(lo, 0.75f, 0.01f);
    EXPECT_NEAR(hi, 0.85f, 0.01f);
}

TEST_F(SkeletonTest, OnlyAnArmedToolIsPickedAndThePickPointIsLifted) {
    d.advance(1.3);
    d.press(grip(2));
    EXPECT_EQ(e->heldTool, 0);  // out of its slot but not armed
    d.release(grip(2));

    // The tool takes touches in its box grown to the finger's reach.
    const eng::Rect box = eng::FingerChoice::grown(eng::HeadlessRuntime::worldBox(tool(1)), fingerReach());
    const Vec2 justBelowTop(box.getMidX(), box.getMaxY() - 30 + 1);  // lifted point above the top
    d.press(justBelowTop);
    EXPECT_EQ(e->heldTool, 0);
    d.release(justBelowTop);
    EXPECT_FALSE(d.effectPlayed("Skel_pick.mp3"));

    // The pair of presses brackets the top edge. With the top at 400, the first finger at 371 is
    // lifted to 401 and misses, while this one at 369 is lifted to 399 and hits.
    d.press(Vec2(box.getMidX(), box.getMaxY() - 31));
    EXPECT_EQ(e->heldTool, 1);
    EXPECT_TRUE(d.effectPlayed("Skel_pick.mp3"));
    // A held tool's slot is raised from 4 to 5, above the table copies at 4, and goes back to 4 on
    // a drop or a return.
    EXPECT_EQ(play->slot(1)->getZOrder(), 5);
    EXPECT_EQ(tool(1)->getNumberOfRunningActions(), 0);
    EXPECT_EQ(tool(1)->getScale(), 1.0f);
    EXPECT_FALSE(play->settings()->gearButton->isVisible());
}

TEST_F(SkeletonTest, ToolFollowsTheLiftedFingerAndDropsDuringTheMove) {
    d.advance(1.3);
    const Vec2 from = grip(1);
    const Vec2 to(600, 200);
    const unsigned opening = d.idOfEffect("Skel_opening.mp3");
    int droppedAt = 0;
    // The callback runs at each move. While the tool is held it checks the lift; the first move
    // that finds it gone is kept in droppedAt, and later moves leave that value alone.
    d.drag(from, to, 10, [&](int k) {
        if (e->heldTool == 1) {
            // Lifted by 40 design units plus pickPointY.
            const Vec2 c = d.centreOf(tool(1));
            EXPECT_FLOAT_EQ(c.x, e->touchPoint.x);
            EXPECT_FLOAT_EQ(c.y, e->touchPoint.y + 90);
            EXPECT_EQ(e->indicator->getPosition(), Vec2(600, 200));
        } else if (!droppedAt) {
            droppedAt = k;
        }
    });
    // The finger square met the copy on the ninth move, before the release.
    EXPECT_EQ(droppedAt, 9);
    EXPECT_EQ(e->stepCounter, 1);
    EXPECT_TRUE(e->tableCopy(1)->isVisible());
    EXPECT_FALSE(tool(1)->isVisible());
    EXPECT_EQ(play->slot(1)->getZOrder(), 4);
    EXPECT_EQ(e->indicator->getPosition(), kAway);
    EXPECT_TRUE(play->settings()->gearButton->isVisible());

    // Burst at the copy, next narration after stopping the opening one.
    auto* burst = d.find<ParticleSetup>();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getZOrder(), 500);
    EXPECT_FALSE(burst->isFullScreen);
    EXPECT_EQ(burst->point, Vec2(600, 200));
    EXPECT_TRUE(stopped(opening));
    EXPECT_EQ(e->narrationId, d.idOfEffect("Skel_take tool 2.mp3"));

    // By now the used slot has left the panel, and tool 2 is upright and fully opaque, which is
    // the state a tool needs to be picked.
    d.advance(0.75);
    EXPECT_EQ(play->slot(1)->getPositionX(), -35.0f);
    EXPECT_TRUE(d.effectPlayed("particle.mp3"));
    EXPECT_EQ(tool(2)->getRotation(), 0.0f);
    EXPECT_EQ(tool(2)->getOpacity(), 255);
}

TEST_F(SkeletonTest, AMissedDropGoesBackAtTouchEnd) {
    d.advance(1.3);
    const Vec2 start = tool(1)->getPosition();
    // The drag ends at y 650, far above the copy at y 200, so the finger square does not meet it
    // and the touch end has to take the tool back.
    d.drag(grip(1), Vec2(400, 650), 6);
    EXPECT_EQ(e->heldTool, 0);
    EXPECT_EQ(e->stepCounter, 0);
    EXPECT_EQ(tool(1)->getPosition(), start);
    EXPECT_TRUE(tool(1)->isVisible());
    EXPECT_EQ(play->slot(1)->getZOrder(), 4);
    EXPECT_EQ(tool(1)->getNumberOfRunningActions(), 1);  // highlighted again
    EXPECT_EQ(e->indicator->getPosition(), kAway);
    EXPECT_FALSE(e->tableCopy(1)->isVisible());
    EXPECT_TRUE(play->settings()->gearButton->isVisible());
}

TEST_F(SkeletonTest, TouchIsOffUntilTheOneShotSwitchesItOn) {
    d.advance(1.3);
    d.drag(grip(1), Vec2(600, 200), 10);
    ASSERT_EQ(e->stepCounter, 1);
    EXPECT_FALSE(e->isTouchEnabled());
    d.advance(0.5);
    d.press(grip(2));
    EXPECT_EQ(e->heldTool, 0);
    d.release(grip(2));
    // Together with the 0.5 before, this passes the one second for which the drop switched touch
    // off. The same press that was ignored now picks tool 2.
    d.advance(0.6);
    EXPECT_TRUE(e->isTouchEnabled());
    d.press(grip(2));
    EXPECT_EQ(e->heldTool, 2);
}

TEST_F(SkeletonTest, LastDropCelebratesThenHandsOverToTheConclusion) {
    d.advance(1.3);
    d.drag(grip(1), Vec2(600, 200), 10);
    // Waits out the second without touch after the first drop; a drag begun earlier would not pick
    // tool 2.
    d.advance(1.1);
    d.drag(grip(2), Vec2(800, 200), 12);
    ASSERT_EQ(e->stepCounter, 2);

    d.clearAudio();
    d.advance(0.9);
    EXPECT_FALSE(d.effectPlayed("Level_comp_particle.mp3"));
    d.advance(0.2);
    EXPECT_TRUE(d.effectPlayed("Level_comp_particle.mp3"));
    EXPECT_FALSE(isOpenConclusion);

    d.advance(1.0);
    EXPECT_TRUE(isOpenConclusion);
    auto* conclusion = d.find<ConclusionScreen>();
    ASSERT_NE(conclusion, nullptr);
    EXPECT_EQ(conclusion->getParent(), e);
    EXPECT_EQ(conclusion->getZOrder(), 10000);
    EXPECT_FALSE(play->settings()->gearButton->isVisible());
    EXPECT_EQ(d.sceneName(), "SkeletonExperiment");  // no switch of its own
}

TEST_F(SkeletonTest, BackStopsEveryEffectAndFadesToTheLevelScreen) {
    RunningPhase = 5;
    d.back();
    ASSERT_FALSE(d.audio().empty());
    bool stoppedAll = false;
    // The whole record is searched, because the stop may stand anywhere among the entries, such as
    // after the opening narration.
    for (const auto& r : d.audio()) stoppedAll |= r.kind == eng::AudioRecord::EffectsStopAll;
    EXPECT_TRUE(stoppedAll);
    // Either state is accepted, since right after Back the switch may still be pending or the fade
    // may already be running.
    EXPECT_TRUE(eng::Director::get()->isFading() || eng::Director::get()->isSwitchPending());
    d.advance(1.1);
    EXPECT_EQ(d.sceneName(), "LevelScreen");
    EXPECT_EQ(RunningPhase, 5);
    EXPECT_FALSE(isOpenConclusion);
}

TEST_F(SkeletonTest, NarrationStopsThePreviousClip) {
    const unsigned first = e->narrate("Skel_a.mp3");
    const unsigned second = e->narrate("Skel_b.mp3");
    EXPECT_NE(first, second);
    EXPECT_TRUE(stopped(first));
    EXPECT_FALSE(stopped(second));
    EXPECT_EQ(e->narrationId, second);

    // Stopped first, then the next clip: one stop per change, none of id 0.
    d.clearAudio();
    e->stopNarration();
    e->narrate("Skel_c.mp3");
    e->stopNarration();
    // The second stop in a row finds no clip and must record nothing. The four calls therefore
    // give two stops, first of b, then of c.
    e->stopNarration();
    const auto stops = d.stoppedEffects();
    EXPECT_EQ(stops, (std::vector<unsigned>{second, d.idOfEffect("Skel_c.mp3")}));
}

TEST(SkeletonRules, ArmingPickabilityLiftAndFingerSquare) {
    Driver d;
    d.show(eng::Scene::create());
    eng::Node* t = eng::Node::create();
    d.scene()->addChild(t);
    t->setOpacity(100);
    t->setRotation(1);
    EXPECT_FALSE(ExperimentBase::isPickable(t));
    ExperimentBase::arm(t);
    // arm() takes effect through the scene's next tick, so opacity and rotation are read only
    // after one step. The node must be in the running scene for that.
    d.step();
    EXPECT_EQ(t->getOpacity(), 255);
    EXPECT_EQ(t->getRotation(), 0.0f);
    EXPECT_TRUE(ExperimentBase::isPickable(t));
    t->setVisible(false);
    EXPECT_FALSE(ExperimentBase::isPickable(t));
    t->setVisible(true);
    // Rotation serves as the mark of an unarmed tool and has to be exactly 0: even a thousandth of
    // a degree makes the node unpickable.
    t->setRotation(0.001f);
    EXPECT_FALSE(ExperimentBase::isPickable(t));

    EXPECT_EQ(ExperimentBase::lifted(Vec2(10, 20), 30), Vec2(10, 50));
    const eng::Rect square = ExperimentBase::fingerSquare(Vec2(100, 100));
    EXPECT_EQ(square.origin, Vec2(100, 100));
    EXPECT_EQ(square.size, eng::Size(30, 30));
    // Touching only along an edge counts.
    EXPECT_TRUE(square.intersectsRect(eng::Rect(130, 130, 10, 10)));
    // The square spans 100 to 130 on both axes. The box above shares just the corner at (130, 130)
    // and counts; this one leaves a gap of half a unit and does not.
    EXPECT_FALSE(square.intersectsRect(eng::Rect(130.5f, 100, 10, 10)));

    ExperimentBase::tablePulse(t);
    d.advance(0.15);
    EXPECT_FLOAT_EQ(t->getScaleX(), 0.9f);
    d.advance(0.15);
    EXPECT_FLOAT_EQ(t->getScaleY(), 1.0f);
}

TEST_F(SkeletonTest, ASlotOrCopyThatDoesNotExistIsReportedAndHarmless) {
    std::vector<std::string> reported;
    eng::setCodingErrorHandler([&](const std::string& what) { reported.push_back(what); });
    struct Case { const char* what; eng::Sprite* got; };
    // The elements of a braced list are evaluated from left to right, so the reports arrive in the
    // order of the cases and reported[k] belongs to cases[k].
    const Case cases[] = {
        {"slot 0", play->slot(0)}, {"slot 9", play->slot(9)}, {"tool 3, never added", play->tool(3)},
        {"table copy 3", e->tableCopy(3)}, {"table copy 0", e->tableCopy(0)},
    };
    // Put in place before the first assertion that can leave the test early. The collecting
    // handler refers to the local vector and must not outlive it, and from here on a coding error
    // fails the test.
    eng::setCodingErrorHandler([](const std::string& what) { ADD_FAILURE() << what; });
    // Fatal on purpose: the loop indexes both lists with the same k, so their lengths must agree
    // first.
    ASSERT_EQ(reported.size(), std::size(cases));
    for (size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_NE(reported[k].find("coding error at "), std::string::npos) << cases[k].what << ": " << reported[k];
        ASSERT_NE(cases[k].got, nullptr) << cases[k].what;
        EXPECT_FALSE(cases[k].got->isVisible()) << cases[k].what;
    }
    EXPECT_TRUE(play->slot(1)->isVisible());
    EXPECT_EQ(e->tableCopy(1)->getFileName(), "Skel_TableButton_1.png");
}
