// Experiment 8, sinking clay lump and floating clay boat, played through the
// driver: the whole road from the level list, the table setting, the pouring,
// the lump, the tongs read in the bowl's space, the boat and the end, the
// drop squares and their edges, the undos, a storm on the scene and rounds
// into it and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "Driver.h"
#include "LevelRoad.h"
#include "ExperimentTest.h"
#include "support/Holdings.h"
#include "Monkey.h"
#include "Players.h"
#include "Road.h"
#include "support/TempFolder.h"
#include "engine/Action.h"
#include "engine/Base.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/Settings.h"

#include "shell/ConclusionScreen.h"
#include "shell/EquipmentScreen.h"
#include "experiments/Experiment8.h"
#include "services/GameState.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "kit/ParticleSetup.h"
#include "kit/Playarea.h"
#include "shell/ScrollLayer.h"
#include "kit/SettingPanel.h"

using namespace bbtest;
using eng::Sprite;
using eng::Vec2;
using E8 = Experiment8;

namespace {

// Parking spot for the ring: after each release the tests expect the indicator exactly here, so a
// ring at this position means that no drag is under way. The free lump is parked here too once it
// has dropped into the water. Comparisons are exact, so the two numbers must match those the scene
// uses.
const Vec2 kAway(54564, 46546);
// Handed to the fixture's base class and also counted through played(), where one more playing of
// it proves that a press took something.
const char* const kPick = "object pick.mp3";
const char* const kPour = "water pour in bowl.mp3";

// A child playing Experiment 8: takes what glows, drops it somewhere wrong
// first when asked, then carries it to the ring.
class Player {
public:
    explicit Player(Driver& d) : d(d) {}
    // Looked up afresh on each call, so a Player may be built before the experiment is on screen,
    // as the road, monkey and growth tests do. Everything else here that goes through e()
    // dereferences it at once and needs the scene to be running.
    E8* e() const { return d.find<E8>(); }
    // Meaningful only during a drag. With nothing held the ring is parked at kAway, and a path
    // computed towards it would leave the screen.
    Vec2 ring() const { return e()->indicator->getPosition(); }

    // Phase 1, a miss first when asked.
    void setOnTable(int tool, bool missFirst) {
        // The tool comes from the global play8 panel, while the sprite it turns into on the table
        // belongs to the scene; both share the same number, 1 to 4.
        Sprite* onPanel = play8->tool(tool);
        // The tool is gripped 30 below its centre, and the same grip works for the second drag
        // because a missed tool returns to where it started.
        const Vec2 grip = Driver::centreOf(onPanel) - Vec2(0, 30);
        if (missFirst) {
            d.drag(grip, design(450, 650), 6);
            EXPECT_TRUE(onPanel->isVisible()) << "a wrong place sends tool " << tool << " back";
            EXPECT_FALSE(e()->tableCopy(tool)->isVisible());
        }
        EXPECT_TRUE(panelToolToRing(d, onPanel)) << "tool " << tool << " is on the table";
    }
    // All four, each after the pause its narration asks for.
    void setTable(bool missFirst) {
        // Indexed by tool number, so entry 0 is filler. Each pause is 0.1 s longer than the time
        // for which SettingTheTableMissThenHitForEveryTool finds touch switched off: 1.3, 1.3, 1.7
        // and 1.0 s. A shorter pause would press the next tool while the scene still ignores
        // touches.
        const double pause[] = {0, 1.4, 1.4, 1.8, 1.1};
        for (int tool = 1; tool <= 4; ++tool) {
            setOnTable(tool, missFirst);
            d.advance(pause[tool]);
        }
    }

    // Phase 2: pressed on `at`, taken `wrong` away and let go (it goes
    // back), then pressed again and carried towards the ring until `done`.
    void carry(const Vec2& at, const Vec2& wrong, const std::function<bool()>& done, bool missFirst) {
        // The miss relies on the undo: the object must be back at `at` afterwards, since the
        // second press uses the same point. `wrong` is an offset from `at` and not a place on the
        // screen.
        if (missFirst) {
            d.drag(at, at + wrong, 6);
            EXPECT_FALSE(done()) << "dropped in the wrong place";
            EXPECT_EQ(e()->pickedObject(), 0);
        }
        // The press and the first tiny move come before ring() is read, because until an object is
        // held the indicator is parked at kAway.
        d.press(at);
        d.move(at + Vec2(1, 1));
        // A copy, since landing the object moves the indicator away again while this path is still
        // being walked.
        const Vec2 to = ring();
        // Walks in sixteenths of the way and stops at the first point where the scene reports the
        // drop. For the bowl, from (881,181) to a ring at (534,441), one step is about (-21.7,
        // 16.25). The drop squares are wide, so the object usually lands before k reaches 16.
        for (int k = 1; k <= 16 && !done(); ++k) d.move(at + (to - at) * (k / 16.0f));
        EXPECT_TRUE(done()) << "reached the ring";
        // The finger may lift at a point it never reached when the loop ended early; the drop has
        // already been made by then, so this release has nothing left to undo.
        d.release(to);
    }

    // The six scene steps, each with the wait until the next thing glows.
    struct Step {
        const char* name;
        // A function and not a fixed point, because the same sprite can stand elsewhere by the
        // time its step comes: the tongs start at (211,404) for the fourth step and at (557,575)
        // for the fifth.
        std::function<Vec2(E8*)> at;
        Vec2 wrong;
        // Reads the scene's own state field, so a step counts as done when the scene says so and
        // not when the finger arrives.
        std::function<bool(E8*)> done;
        // Seconds to let pass after the drop until touch is on again and the next object is armed.
        // The jug needs 9.1: 1 s before it tips, 6 s of rising water and 2 s of touch pause. The
        // boat has 0, as nothing is picked after it.
        double wait;
    };
    // The order is the order the scene demands, and an index doubles as the number of steps
    // already played: with 3 steps done, steps()[3] is the next one. The entries capture nothing
    // and take the scene as a parameter, so one table serves any number of scenes.
    static const std::vector<Step>& steps() {
        static const std::vector<Step> kSteps = {
            {"bowl", [](E8* e) { return e->tableCopy(E8::kBowl)->getPosition(); }, Vec2(-100, 0),
             [](E8* e) { return e->bowlPlaced == 1; }, 1.1},
            {"jug", [](E8* e) { return e->tableCopy(E8::kJug)->getPosition(); }, Vec2(-200, 0),
             [](E8* e) { return e->jugPlaced == 1; }, 9.1},
            {"lump", [](E8* e) { return e->tableCopy(E8::kLump)->getPosition(); }, Vec2(-100, 150),
             [](E8* e) { return e->lumpState == 1; }, 5.8},
            {"tongs into the bowl", [](E8* e) { return e->tongs->getPosition(); }, Vec2(100, -150),
             [](E8* e) { return e->tongsStage == 1; }, 1.6},
            {"tongs to the right", [](E8* e) { return e->tongs->getPosition(); }, Vec2(-200, 0),
             [](E8* e) { return e->tongsStage == 2; }, 2.6},
            {"boat", [](E8* e) { return e->tableCopy(E8::kBoat)->getPosition(); }, Vec2(150, 150),
             [](E8* e) { return e->boatPlaced == 1; }, 0},
        };
        return kSteps;
    }
    void playStep(size_t k, bool missFirst) {
        const Step& s = steps()[k];
        SCOPED_TRACE(s.name);
        E8* exp = e();
        // `at` is evaluated once, before the press, so it holds the resting place and not the
        // moving one. The done test captures locals by reference, which is fine because carry()
        // uses it only during this call.
        carry(s.at(exp), s.wrong, [&] { return s.done(exp); }, missFirst);
        d.advance(s.wait);
    }
    // Plays the steps with indices 0 to count - 1 and leaves the scene waiting for step `count`; a
    // count of 0 plays nothing.
    void playSteps(size_t count, bool missFirst) {
        for (size_t k = 0; k < count; ++k) playStep(k, missFirst);
    }

    // From the level list at page 1 to level 6 and into the experiment.
    void chooseLevelSix() {
        // Five swipes of 300 to the left take the list from page 1 to page 6. It must start on
        // page 1, and the half second lets each page settle before the next swipe.
        for (int page = 1; page < 6; ++page) {
            d.drag(design(700, 409), design(400, 409), 6);
            d.advance(0.5);
        }
        // A failed ASSERT returns from this method only, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(d.find<LevelScreen>()->scroller()->currentPage(), 6);
        levelsToInstruction(d);
        // The page number and the experiment number differ: page 6 of the list starts experiment
        // 8.
        EXPECT_EQ(RunningPhase, 8);
        d.advance(2.0 + 6.0 + 1.7);
        ASSERT_EQ(d.sceneName(), "Experiment8");
    }

private:
    // Only a reference, so the Driver has to outlive the Player; the tests declare it first, and
    // the fixture has it in its base class.
    Driver& d;
};

}  // namespace

// Defined in bbtest and not in the unnamed namespace, so that other test sources can link to it.
// The experiment must already be the running scene. `look` may be empty; otherwise it is called 7
// times, once with the table set and once after each of the six steps. It returns right after the
// boat lands, leaving the wait for the ending to the caller.
void bbtest::playExperiment8(Driver& d, const Look& look) {
    Player child(d);
    E8* e = child.e();
    ASSERT_NE(e, nullptr);

    // The tools slide out while the voice asks for the bowl.
    d.advance(2.2);
    child.setTable(/*missFirst=*/true);
    // Four tools give six table sprites, because landing the lump also shows its plate and landing
    // the boat shows the other one.
    for (int i = 1; i <= 6; ++i) EXPECT_TRUE(e->tableCopy(i)->isVisible()) << i;
    if (look) look();
    for (size_t k = 0; k < Player::steps().size(); ++k) {
        child.playStep(k, /*missFirst=*/true);
        if (look) look();
    }
    ASSERT_EQ(e->boatFloating, 1);
}

namespace {

TEST(Experiment8Road, FromTheLevelListThroughEveryStepToLevelNineRecorded) {
    // Declared before the Driver, so it is destroyed after it and the settings file's folder still
    // exists while the Driver shuts down.
    TempFolder folder("exp8road");
    Driver::Options options;
    options.settingsFile = (folder / "settings.plist").string();
    Driver d(options);
    Player child(d);
    ASSERT_NO_FATAL_FAILURE(reachLevelList(d));
    ASSERT_NO_FATAL_FAILURE(child.chooseLevelSix());
    E8* e = child.e();
    EXPECT_EQ(play8, e->panel);

    ASSERT_NO_FATAL_FAILURE(playExperiment8(d));

    // The boat rocks on the water; the shower and the conclusion follow.
    d.advance(14.5);
    // Together with the next check this brackets the shower: silent 14.5 s after the boat lands,
    // heard at 15.5 s. The conclusion is then looked for at 16.1 s.
    EXPECT_FALSE(d.effectPlayed("Level_comp_particle.mp3"));
    d.advance(1.0);
    EXPECT_TRUE(d.effectPlayed("Level_comp_particle.mp3"));
    d.advance(0.6);
    ConclusionScreen* conclusion = d.find<ConclusionScreen>();
    ASSERT_NE(conclusion, nullptr);
    EXPECT_TRUE(conclusion->isConclusionMode());
    EXPECT_EQ(conclusion->getParent(), e);
    EXPECT_TRUE(isOpenConclusion);
    d.tap(design(600, 300));
    EXPECT_FALSE(play8->settings()->gearButton->isVisible()) << "a touch end keeps it hidden under the conclusion";
    d.advance(2.0 + 33.0 + 0.2);
    // Reaching the list is not enough on its own: BackDuringTheCelebrationRecordsNothing gets
    // there too, but without RunningPhase moving on or level 9 being unlocked.
    ASSERT_EQ(d.sceneName(), "LevelScreen");
    EXPECT_EQ(RunningPhase, 9);

    // Level 9 is open in the file itself.
    std::map<std::string, eng::Settings::Value> stored;
    std::string error;
    ASSERT_TRUE(settingsRead(options.settingsFile, stored, error)) << error;
    // Presence and type are checked before the value: operator[] would quietly insert a missing
    // key, and std::get throws when the variant holds another type.
    ASSERT_TRUE(stored.count("isLockedView9"));
    ASSERT_TRUE(std::holds_alternative<bool>(stored["isLockedView9"]));
    EXPECT_FALSE(std::get<bool>(stored["isLockedView9"]));

    // The voices and the pouring, in order, nothing missing on the way.
    const std::vector<std::string> expected = {
        "bright beaker playroom.mp3",
        "Kids should not perform these experiments without adult supervision-instuction.mp3",
        "Instruction8.mp3",
        "take the glass bowl.mp3",
        "take some water in the jug.mp3",
        "take some clay lump .mp3",
        "take a boat made out of clay .mp3",
        "take an empty glass bowl .mp3",
        "pour some water in it .mp3",
        kPour,
        "now put some clay lump in the water .mp3",
        "clay lump splash.mp3",
        "you'll observe that it sinks .mp3",
        "with the help of tongs bring the clay lumps out .mp3",
        "pick out.mp3",
        "now place the clay boat in the water .mp3",
        "boat water splash.mp3",
        "ConclusionSound8.mp3",
    };
    // Comparing whole lists makes both the order and the completeness count. The drags missed on
    // purpose in playExperiment8 must not disturb this sequence.
    EXPECT_EQ(d.heard(expected), expected);
    EXPECT_EQ(d.missingSounds(), std::vector<std::string>());
    EXPECT_EQ(d.loadFailures(), std::vector<std::string>());
    // Picking a tool from the panel stops a running narration, so this depends on the waits in
    // setTable() and steps(). Shortening one of them may make a voice end early and fail here.
    bbtest::expectNoNarrationCutShort(d);
}

// ---- the scene on its own ------------------------------------------------------------

class Experiment8Test : public ExperimentTest<Experiment8> {
protected:
    Experiment8Test() : ExperimentTest(kPick) {}

    // The table set and the first `steps` scene steps played, with no misses.
    void playTo(size_t steps) {
        // After 2.3 s all four panel slots have slid out, so the first grip finds its tool at
        // rest. playTo(0) therefore means a set table with the bowl armed and no scene step
        // played.
        d.advance(2.3);
        child.setTable(false);
        child.playSteps(steps, false);
    }

    // Initialised after the base class, whose Driver d it refers to.
    Player child{d};
};

TEST_F(Experiment8Test, BuildLaysOutTheTableTheBowlAndItsContents) {
    EXPECT_TRUE(d.logged("Analytics: no endpoint configured, page hit EXPERIMENT_8 not sent"));
    EXPECT_TRUE(e->isTouchEnabled());
    EXPECT_TRUE(e->isKeypadEnabled());
    EXPECT_EQ(e->getAnchorPoint(), Vec2(0.5f, 1.0f)) << "the view squeeze is set up";
    EXPECT_EQ(play8->getZOrder(), 5);

    // Entry 0 is filler, so that the index equals the number of the table sprite.
    const Vec2 places[] = {Vec2(), Vec2(881, 181), Vec2(635, 209), Vec2(415, 176),
                           Vec2(243, 176), Vec2(421, 131), Vec2(228, 134)};
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(copy(i)->getFileName(), "Exp8_TableButton_" + std::to_string(i) + ".png");
        EXPECT_EQ(copy(i)->getPosition(), places[i]);
        EXPECT_EQ(copy(i)->getZOrder(), 4);
        // Opacity carries state as well as looks. A table sprite starts at 250, goes to 150 when
        // its tool lands, and is raised to 255 when it may be picked; the pick test wants exactly
        // 255.
        EXPECT_EQ(copy(i)->getOpacity(), 250);
        EXPECT_FALSE(copy(i)->isVisible());
    }

    // The bowl front carries the water, the sunken lump, the floating boat
    // and the tongs in its own space; the outside tongs carry their lump.
    struct Row { eng::Node* node; const char* file; eng::Node* parent; Vec2 at; int z; bool visible; int opacity; };
    // Positions are in the parent's space, so the sunken lump's (201,266) counts from the bowl
    // front and not from the scene. The free boat and free lump are visible from the start and
    // kept out of sight by far-off positions alone, so their visible flag says nothing about
    // whether they are in play.
    const Row rows[] = {
        {e->bowlBack, "Exp8_bowl-back.png", e, Vec2(532, 377), 0, false, 255},
        {e->bowlFront, "Exp8_bowl-front.png", e, Vec2(532, 377), 0, false, 255},
        {e->freeBoat, "Exp8_clay-boat.png", e, Vec2(564654, 4653555), 0, true, 255},
        {e->freeLump, "Exp8_Expclay-lump.png", e, Vec2(5324561, 37745), 0, true, 255},
        {e->jugOverBowl, "Exp8_Jug_1.png", e, Vec2(810, 525), 0, false, 255},
        {e->sunkenLump, "Exp8_Expclay-lump.png", e->bowlFront, Vec2(201, 266), -1, false, 255},
        {e->floatingBoat, "Exp8_clay-boat.png", e->bowlFront, Vec2(128, 212), -1, false, 255},
        {e->tongsInBowl, "Exp8_plucker close.png", e->bowlFront, Vec2(218, 315), -1, false, 150},
        {e->tongs, "Exp8_plucker close.png", e, Vec2(211, 404), 100, false, 150},
        {e->heldLump, "Exp8_Expclay-lump.png", e->tongs, Vec2(55, 58), -1, false, 255},
        {e->stream, "Exp8_Woter.png", e, Vec2(685, 545), 0, true, 255},
        {e->waterTopUp, "Exp8_water-top-up.png", e->bowlFront, Vec2(198, 24), -1, true, 0},
        {e->waterFill, "Exp8_water-fill.png", e->bowlFront, Vec2(198, 32), -2, true, 0},
        {e->waterTopDown, "Exp8_water-top-down.png", e->bowlFront, Vec2(198, 32), -1, true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        ASSERT_NE(r.node, nullptr);
        const Sprite* s = dynamic_cast<Sprite*>(r.node);
        // The three water levels are bars and not sprites, so the first cast leaves s null and the
        // picture is taken from inside the bar. A node that is neither one fails at the ASSERT
        // below.
        if (auto* bar = dynamic_cast<eng::ProgressBar*>(r.node)) {
            s = bar->getSprite();
            EXPECT_EQ(bar->getMidpoint(), Vec2(0, 0));
            EXPECT_EQ(bar->getBarChangeRate(), Vec2(0, 1));
            EXPECT_EQ(bar->getAnchorPoint(), Vec2(0.5f, 0.1f));
            EXPECT_FLOAT_EQ(bar->getPercentage(), 0);
        }
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getFileName(), r.file);
        EXPECT_EQ(r.node->getParent(), r.parent);
        EXPECT_EQ(r.node->getPosition(), r.at);
        EXPECT_EQ(r.node->getZOrder(), r.z);
        EXPECT_EQ(r.node->isVisible(), r.visible);
        EXPECT_EQ(r.node->getOpacity(), r.opacity);
    }
    // The stream counts as visible but has no width yet. Anchored at its upper right corner, it
    // widens to the left from (685,545) when scaleX grows.
    EXPECT_EQ(e->stream->getScaleX(), 0);
    EXPECT_EQ(e->stream->getAnchorPoint(), Vec2(1, 1));
    EXPECT_EQ(e->indicator->getZOrder(), 4);

    // Tool 4 comes out first, tool 1 last; only tool 1 is armed.
    d.step();
    // Arming shows one step after the build, before the panel has begun to slide out.
    EXPECT_TRUE(ExperimentBase::isPickable(play8->tool(1)));
    for (int n = 2; n <= 4; ++n) EXPECT_FALSE(ExperimentBase::isPickable(play8->tool(n))) << n;
    d.advance(0.5);
    EXPECT_GT(play8->slot(4)->getPositionX(), -35.0f);
    EXPECT_EQ(play8->slot(1)->getPositionX(), -35.0f);
    // The checks at 0.5 s and about 2.3 s show the staggering: slot 4 has left -35 while slot 1
    // has not, and later all four stand at 149.
    d.advance(1.8);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(play8->slot(n)->getPositionX(), 149.0f) << n;
}

TEST_F(Experiment8Test, FirstNarrationAtOnePointSevenSecondsIsThePanelOne) {
    d.advance(1.6);
    EXPECT_FALSE(d.effectPlayed("take the glass bowl.mp3"));
    d.advance(0.2);
    EXPECT_TRUE(d.effectPlayed("take the glass bowl.mp3"));
    // The scene keeps two ids: narrationId for what the panel stage says and sceneNarrationId for
    // what is said once the objects on the table are in play. Tests have to look at the right one.
    EXPECT_EQ(e->narrationId, d.idOfEffect("take the glass bowl.mp3"));
    EXPECT_TRUE(e->isTouchEnabled());
    // A pick from the panel cuts it short.
    d.advance(0.6);
    // Saved before the press, because the question is whether this particular clip stops and the
    // field may hold another id afterwards.
    const unsigned clip = e->narrationId;
    d.press(Driver::centreOf(play8->tool(1)) - Vec2(0, 30));
    EXPECT_EQ(e->heldTool, 1);
    EXPECT_TRUE(stopped(clip));
    EXPECT_FALSE(play8->settings()->gearButton->isVisible());
}

// Each tool: missed and back in its slot, then landed with its narration,
// its touch pause and the next thing armed.
TEST_F(Experiment8Test, SettingTheTableMissThenHitForEveryTool) {
    // `scene` tells which of the two narration ids holds the next voice: only tool 4, which ends
    // the table setting, speaks through sceneNarrationId. `pause` is how long touch stays off,
    // counted from the landing.
    struct Case { int tool; const char* next; bool scene; double pause; };
    const Case cases[] = {{1, "take some water in the jug.mp3", false, 1.3},
                          {2, "take some clay lump .mp3", false, 1.3},
                          {3, "take a boat made out of clay .mp3", false, 1.7},
                          {4, "take an empty glass bowl .mp3", true, 1.0}};
    d.advance(2.3);
    for (const Case& c : cases) {
        SCOPED_TRACE("tool " + std::to_string(c.tool));
        const int n = c.tool;
        Sprite* tool = play8->tool(n);
        // Kept from before the drag, to prove that a miss puts the tool back exactly and not just
        // near its slot.
        const Vec2 start = tool->getPosition();
        const Vec2 grip = Driver::centreOf(tool) - Vec2(0, 30);
        d.drag(grip, Vec2(450, 650), 6, [&](int) {
            EXPECT_FLOAT_EQ(Driver::centreOf(tool).y, e->touchPoint.y + 90) << "40 plus pickPointY above";
            EXPECT_EQ(e->indicator->getPosition(), copy(n)->getPosition());
        });
        EXPECT_EQ(e->heldTool, 0);
        EXPECT_EQ(tool->getPosition(), start);
        EXPECT_EQ(play8->slot(n)->getZOrder(), 4);
        EXPECT_GT(tool->getNumberOfRunningActions(), 0) << "highlighted again";
        EXPECT_EQ(e->indicator->getPosition(), kAway);
        EXPECT_TRUE(play8->settings()->gearButton->isVisible());
        EXPECT_FALSE(copy(n)->isVisible());

        // The finger square reaching the copy's box lands the tool at once.
        const Vec2 onCopy = copy(n)->getPosition() - Vec2(15, 15);
        // The drag goes on for its full 20 steps after the tool has landed, so the first step that
        // shows the copy and its time are noted on the way. Measuring the pause from the end of
        // the drag would make it seem too short.
        int landedAt = 0;
        double landedTime = 0;
        d.drag(grip, onCopy, 20, [&](int k) {
            if (!landedAt && copy(n)->isVisible()) {
                landedAt = k;
                landedTime = d.time();
            }
        });
        EXPECT_GT(landedAt, 0);
        EXPECT_LT(landedAt, 20);
        EXPECT_FALSE(tool->isVisible());
        EXPECT_EQ(copy(n)->getOpacity(), 150);
        EXPECT_EQ(e->indicator->getPosition(), kAway);
        EXPECT_TRUE(d.effectPlayed(c.next));
        EXPECT_EQ(c.scene ? e->sceneNarrationId : e->narrationId, d.idOfEffect(c.next));
        ASSERT_NE(lastBurst(), nullptr);
        EXPECT_EQ(lastBurst()->point, copy(n)->getPosition());
        EXPECT_FALSE(e->isTouchEnabled());
        if (n == 3) EXPECT_TRUE(copy(E8::kLumpPlate)->isVisible());
        if (n == 4) EXPECT_TRUE(copy(E8::kBoatPlate)->isVisible());

        // Brackets the touch pause to within 0.05 s on either side. For tool 1, with 1.3 s, touch
        // must still be off 1.25 s after the landing and on at 1.35 s; time spent finishing the
        // drag is subtracted first.
        d.advance(landedTime + c.pause - 0.05 - d.time());
        EXPECT_FALSE(e->isTouchEnabled());
        d.advance(0.1);
        EXPECT_TRUE(e->isTouchEnabled());
        EXPECT_EQ(play8->slot(n)->getPositionX(), -35.0f) << "slid back in";
        if (n < 4) EXPECT_TRUE(ExperimentBase::isPickable(play8->tool(n + 1)));
    }
    EXPECT_EQ(copy(E8::kBowl)->getOpacity(), 255) << "the bowl pulses a second after tool 4";
    EXPECT_GT(copy(E8::kBowl)->getNumberOfRunningActions(), 0);
    // One sparkle for each tool landed; the four misses before them add none.
    EXPECT_EQ(played("SFX_sparcle tap.mp3"), 4);
}

// Nothing on the table can be taken until something arms it.
TEST_F(Experiment8Test, TableSpritesIgnoreTouchesUntilArmed) {
    d.advance(2.3);
    child.setTable(false);
    // The table sprites are visible by now but stand at 150, so being on the table does not make
    // them pickable.
    for (int i : {E8::kJug, E8::kLump, E8::kBoat}) EXPECT_FALSE(pressPicks(copy(i)->getPosition())) << i;
    // A touch on the box's border is inside it (the pulse held still, so the box stays put).
    copy(E8::kBowl)->stopAllActions();
    copy(E8::kBowl)->setScale(1);
    const eng::Rect box = copy(E8::kBowl)->boundingBox();
    // Half a unit outside is tried before the corner itself, so the box is closed: its border
    // belongs to it and nothing beyond does.
    EXPECT_FALSE(pressPicks(Vec2(box.getMaxX() + 0.5f, box.getMaxY())));
    EXPECT_TRUE(pressPicks(Vec2(box.getMaxX(), box.getMaxY())));
    // Opacity 254 is not armed.
    copy(E8::kBowl)->setOpacity(254);
    EXPECT_FALSE(pressPicks(copy(E8::kBowl)->getPosition()));
}

TEST_F(Experiment8Test, BowlThenJugPoursAndTheWaterRises) {
    playTo(0);
    // The bowl: held with its glow picture, it follows 90 above the finger.
    d.press(copy(E8::kBowl)->getPosition());
    EXPECT_EQ(e->pickedObject(), 1);
    EXPECT_EQ(copy(E8::kBowl)->getFileName(), "Exp8_TableButton_WS_1.png");
    d.move(Vec2(800, 150));
    // The object rides 90 above the finger, 40 plus a pickPointY of 50, so a finger at y 150 puts
    // it at 240.
    EXPECT_EQ(copy(E8::kBowl)->getPosition(), Vec2(800, 240));
    EXPECT_EQ(copy(E8::kBowl)->getZOrder(), 100);
    EXPECT_EQ(copy(E8::kBowl)->getNumberOfRunningActions(), 0) << "stopped pulsing";
    EXPECT_EQ(e->indicator->getPosition(), Vec2(534, 441));
    // The finger square meets the bowl back's box at its right edge.
    const eng::Rect back = e->bowlBack->boundingBox();
    // The finger square has its lower left corner at the touch point. Half a unit to the right of
    // the box leaves a gap, while the shared edge in the next move already counts as contact.
    d.move(Vec2(back.getMaxX() + 0.5f, 300));
    EXPECT_EQ(e->bowlPlaced, 0);
    d.move(Vec2(back.getMaxX(), 300));  // the square's left edge on the box's right edge
    EXPECT_EQ(e->bowlPlaced, 1);
    EXPECT_EQ(e->pickedObject(), 0);
    EXPECT_TRUE(e->bowlBack->isVisible() && e->bowlFront->isVisible());
    // The spent table bowl is not hidden but moved far away, with opacity and z order set back, so
    // it neither shows nor can be picked again.
    EXPECT_EQ(copy(E8::kBowl)->getPosition(), Vec2(45465, 56532));
    EXPECT_EQ(copy(E8::kBowl)->getOpacity(), 150);
    EXPECT_EQ(copy(E8::kBowl)->getZOrder(), 4);
    EXPECT_EQ(e->sceneNarrationId, d.idOfEffect("pour some water in it .mp3"));
    EXPECT_EQ(lastBurst()->point, Vec2(535, 369));
    EXPECT_FALSE(e->isTouchEnabled());
    d.release(Vec2(back.getMaxX(), 300));
    d.advance(1.05);
    EXPECT_TRUE(e->isTouchEnabled());
    EXPECT_EQ(copy(E8::kJug)->getOpacity(), 255);

    // The jug: its finger square on the box of the jug above the bowl.
    d.press(copy(E8::kJug)->getPosition());
    EXPECT_EQ(copy(E8::kJug)->getFileName(), "Exp8_TableButton_WS_2.png");
    EXPECT_EQ(e->pickedObject(), 2);
    const eng::Rect jug = e->jugOverBowl->boundingBox();
    // For the jug the finger square reaches 30 up and to the right of the touch point. At 30.5
    // below and left of the box the corners miss by half a unit, at 30 they touch and the jug
    // lands.
    d.move(Vec2(jug.getMinX() - 30.5f, jug.getMinY() - 30.5f));
    EXPECT_EQ(e->jugPlaced, 0);
    EXPECT_EQ(e->indicator->getPosition(), Vec2(760, 465));
    d.move(Vec2(jug.getMinX() - 30, jug.getMinY() - 30));
    ASSERT_EQ(e->jugPlaced, 1);
    d.release(Vec2(jug.getMinX() - 30, jug.getMinY() - 30));
    EXPECT_TRUE(e->jugOverBowl->isVisible());
    EXPECT_EQ(lastBurst()->point, Vec2(775, 330));
    EXPECT_TRUE(e->isTouchEnabled()) << "no pause while the jug waits";

    // A second later it tips through its five frames; the stream grows for
    // 2 s, the three levels rise for 6 s, the pouring sound loops meanwhile.
    d.advance(0.95);
    // Times from here add up from the landing: 0.95 s still shows the first frame, 1.05 s the
    // second, so the tipping starts after one second.
    EXPECT_EQ(e->jugOverBowl->getFileName(), "Exp8_Jug_1.png");
    EXPECT_FLOAT_EQ(e->waterFill->getPercentage(), 0);
    d.advance(0.1);
    EXPECT_EQ(e->jugOverBowl->getFileName(), "Exp8_Jug_2.png");
    for (eng::ProgressBar* level : {e->waterTopUp, e->waterFill, e->waterTopDown}) EXPECT_EQ(level->getOpacity(), 255);
    d.advance(0.5);
    EXPECT_TRUE(d.effectPlayed(kPour));
    EXPECT_EQ(e->pourSoundId, d.idOfEffect(kPour));
    // The id tells only which clip is playing; the loop flag has to be read from the audio record
    // itself. It is read before the next advance, while no further sound can have been added.
    const auto pour = std::find_if(d.audio().begin(), d.audio().end(),
                                   [](const eng::AudioRecord& r) { return r.file == kPour; });
    ASSERT_NE(pour, d.audio().end());
    EXPECT_TRUE(pour->loop);
    d.advance(0.45);  // 1 s into the pour
    // One second into the pour the stream is halfway through its 2 s growth to 0.9, hence 0.45,
    // and the water is one sixth of the way through its 6 s, about 16.7 percent. The margins allow
    // for whole frames.
    EXPECT_NEAR(e->stream->getScaleX(), 0.45f, 0.03f);
    EXPECT_NEAR(e->waterFill->getPercentage(), 100.0f / 6, 2);
    d.advance(2.4);
    EXPECT_EQ(e->jugOverBowl->getFileName(), "Exp8_Jug_4.png");
    EXPECT_FLOAT_EQ(e->stream->getScaleX(), 0.9f);
    d.advance(2.5);  // 5.9 s
    EXPECT_FALSE(stopped(e->pourSoundId));
    EXPECT_EQ(e->stream->getPosition(), Vec2(685, 545));
    d.advance(0.2);
    // At 6.1 s into the pour everything ends together: full levels, stream and jug moved away,
    // loop stopped, next narration started. At 5.9 s the sound was still running and the stream
    // still in place.
    for (eng::ProgressBar* level : {e->waterTopUp, e->waterFill, e->waterTopDown}) EXPECT_FLOAT_EQ(level->getPercentage(), 100);
    EXPECT_EQ(e->stream->getPosition(), Vec2(4566514, 546545));
    EXPECT_TRUE(stopped(e->pourSoundId));
    EXPECT_EQ(e->sceneNarrationId, d.idOfEffect("now put some clay lump in the water .mp3"));
    EXPECT_EQ(e->jugOverBowl->getPosition(), Vec2(546464, 5646654));
    EXPECT_EQ(copy(E8::kLumpPlate)->getOpacity(), 255);
    EXPECT_FALSE(e->isTouchEnabled());
    EXPECT_EQ(lastBurst()->point, Vec2(535, 369));
    d.advance(2.05);
    EXPECT_TRUE(e->isTouchEnabled());
    EXPECT_EQ(copy(E8::kLump)->getOpacity(), 255);
    EXPECT_GT(copy(E8::kLump)->getNumberOfRunningActions(), 0);
}

// The three scene drops that use a 60 x 60 finger square on a fixed 30 x 30
// square: touching along an edge counts, half a unit beyond does not.
TEST(Experiment8Drops, LumpTongsAndBoatDropOnTheEdgesOfTheirSquares) {
    // `target` is the lower left corner of the 30 x 30 square, and `stepsBefore` serves both as
    // the count to play and as the index of the step under test. Each case gets a fresh Driver and
    // scene, so one drop cannot influence the next.
    struct Case { const char* what; size_t stepsBefore; Vec2 target; };
    const Case cases[] = {{"lump", 2, Vec2(535, 518)},
                          {"tongs into the bowl", 3, Vec2(542, 593)},
                          {"tongs to the right", 4, Vec2(903, 570)},
                          {"boat", 5, Vec2(528, 452)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Driver d;
        // No fixture prepares this test, so it sets the global offset itself before the scene is
        // built.
        pickPointY = 50;
        d.show(Experiment8::scene());
        Player p(d);
        d.advance(2.3);
        p.setTable(false);
        p.playSteps(c.stepsBefore, false);
        E8* e = p.e();
        const Player::Step& step = Player::steps()[c.stepsBefore];
        d.press(step.at(e));
        ASSERT_GT(e->pickedObject(), 0);
        // The finger square's lower-left corner just beyond the target's
        // upper-right corner, its right edge, and below-left of it.
        for (const Vec2& miss : {c.target + Vec2(30.5f, 30.5f), c.target - Vec2(60.5f, 60.5f),
                                 c.target + Vec2(30.5f, 0), c.target + Vec2(0, -60.5f)}) {
            // All four misses belong to one unbroken drag. For the lump at (535,518) the first
            // touch is (565.5,548.5), just past the upper right corner (565,548); the second is
            // (474.5,457.5), whose square ends at (534.5,517.5).
            d.move(miss);
            EXPECT_FALSE(step.done(e)) << miss.x << "," << miss.y;
        }
        // For the lump this is a touch at (475,458): its square reaches exactly to (535,518), so
        // only the corner points coincide and the drop still counts.
        d.move(c.target - Vec2(60, 60));
        EXPECT_TRUE(step.done(e)) << "corner to corner";
        d.release(c.target - Vec2(60, 60));
    }
}

TEST_F(Experiment8Test, LumpSinksThenTheTongsAreOffered) {
    playTo(2);
    d.press(copy(E8::kLump)->getPosition());
    EXPECT_FALSE(copy(E8::kLumpPlate)->isVisible());
    d.move(Vec2(300, 300));
    EXPECT_EQ(copy(E8::kLump)->getPosition(), Vec2(646546, 45653620)) << "the table lump gives way to the free one";
    // The free lump takes over as soon as the finger moves and rides 90 above it, from 300 to 390.
    // It needs its own sprite because the table lump is parked while the drag lasts.
    EXPECT_EQ(e->freeLump->getPosition(), Vec2(300, 390));
    EXPECT_EQ(e->freeLump->getZOrder(), 100);
    EXPECT_EQ(e->indicator->getPosition(), Vec2(535, 480));
    // This lies inside the drop area: the finger square covers 535 to 595 by 480 to 540 and
    // overlaps the target's 535 to 565 by 518 to 548.
    d.move(Vec2(535, 480));
    ASSERT_EQ(e->lumpState, 1);
    EXPECT_FALSE(e->isTouchEnabled());
    EXPECT_TRUE(d.effectPlayed("clay lump splash.mp3"));
    EXPECT_TRUE(e->sunkenLump->isVisible());
    EXPECT_EQ(e->freeLump->getPosition(), kAway);

    d.advance(0.5);
    // Halfway through a one second fall from 266 to 89, so near 177.5, in the bowl front's space.
    EXPECT_NEAR(e->sunkenLump->getPositionY(), (266 + 89) / 2.0f, 3);
    d.advance(0.55);
    EXPECT_EQ(e->sunkenLump->getPosition(), Vec2(201, 89)) << "on the bottom";
    EXPECT_EQ(e->sceneNarrationId, d.idOfEffect("you'll observe that it sinks .mp3"));
    EXPECT_FALSE(d.effectPlayed("with the help of tongs bring the clay lumps out .mp3"));
    d.advance(2.2);
    EXPECT_EQ(e->sceneNarrationId, d.idOfEffect("with the help of tongs bring the clay lumps out .mp3"));
    EXPECT_EQ(e->lumpState, 2);
    EXPECT_TRUE(e->tongs->isVisible());
    EXPECT_EQ(e->tongs->getOpacity(), 150);
    EXPECT_FALSE(e->isTouchEnabled()) << "off from the splash until 2.5 s after the tongs show";
    // Now about 5.65 s after the splash; the next 0.15 s reach 5.8, which is the wait that steps()
    // gives the lump.
    d.advance(2.4);
    EXPECT_FALSE(e->isTouchEnabled());
    d.advance(0.15);
    EXPECT_TRUE(e->isTouchEnabled());
    EXPECT_EQ(e->tongs->getOpacity(), 255);
}

TEST_F(Experiment8Test, TongsLiftTheLumpAndTouchIsReadInTheBowlMeanwhile) {
    playTo(3);
    const unsigned tongsVoice = e->sceneNarrationId;
    d.press(e->tongs->getPosition());
    EXPECT_EQ(e->pickedObject(), 4);
    EXPECT_FALSE(stopped(tongsVoice)) << "the tongs pick leaves the scene narration alone";
    const Vec2 drop(542, 593);
    d.move(drop);
    ASSERT_EQ(e->tongsStage, 1);
    EXPECT_FALSE(e->tongs->isVisible());
    EXPECT_EQ(e->tongsInBowl->getOpacity(), 255);
    EXPECT_TRUE(e->tongsInBowl->isVisible());
    EXPECT_EQ(e->indicator->getPosition(), Vec2(45654, 456212));
    // Read before the release and used below, where pressing this very point must take nothing
    // although the tongs still have the opacity of something pickable.
    const Vec2 hidden = e->tongs->getPosition();
    d.release(drop);

    // The hidden tongs are still at 255 where they were let go; touches are
    // read in the bowl front's space, so a press there takes nothing.
    d.advance(0.2);
    const Vec2 local = e->bowlFront->convertToNodeSpace(hidden);
    d.press(hidden);
    // This proves the change of space: read in the scene's space, the same press would fall right
    // on the hidden tongs.
    EXPECT_EQ(e->touchPoint, local);
    EXPECT_EQ(e->pickedObject(), 0);
    d.release(hidden);
    // An undo would have sent the ring to kAway. That it still stands at the spot given by the
    // drop shows that releasing with nothing held changes nothing.
    EXPECT_EQ(e->indicator->getPosition(), Vec2(45654, 456212)) << "no undo ran";

    // Down, opening on the way; at the bottom behind the lump, both lifted.
    d.advance(0.4);
    EXPECT_EQ(e->tongsInBowl->getFileName(), "Exp8_plucker open with mask.png");
    d.advance(0.45);
    EXPECT_EQ(e->tongsInBowl->getOpacity(), 250);
    // The tongs go to -2 and the lump stays at -1, so the lump is drawn in front of the tongs that
    // grip it.
    EXPECT_EQ(e->tongsInBowl->getZOrder(), -2);
    EXPECT_EQ(e->sunkenLump->getZOrder(), -1);
    EXPECT_TRUE(d.effectPlayed("pick out.mp3"));
    d.press(Vec2(300, 300));
    EXPECT_EQ(e->touchPoint, Vec2(300, 300)) << "back in the scene's space";
    d.release(Vec2(300, 300));
    d.advance(0.55);
    EXPECT_EQ(e->tongsInBowl->getPosition(), Vec2(5645, 564651));
    EXPECT_GT(e->sunkenLump->getPositionY(), 500000) << "parked (its own lift ends on top of the park)";
    EXPECT_TRUE(e->tongs->isVisible());
    EXPECT_EQ(e->tongs->getPosition(), Vec2(557, 575));
    EXPECT_EQ(e->tongs->getFileName(), "Exp8_plucker open with mask.png");
    EXPECT_TRUE(e->heldLump->isVisible());
    EXPECT_EQ(e->heldLump->getPosition(), Vec2(55, 58));
    EXPECT_EQ(e->tongs->getOpacity(), 255);
    EXPECT_GT(e->tongs->getNumberOfRunningActions(), 0);

    // To the right: they open, the lump falls 300 and fades; then the boat.
    d.press(e->tongs->getPosition());
    // The finger square from (866,545) covers 866 to 926 by 545 to 605 and so overlaps the
    // right-hand target, which starts at (903,570).
    d.move(Vec2(866, 545));
    ASSERT_EQ(e->tongsStage, 2);
    EXPECT_EQ(e->tongs->getFileName(), "Exp8_plucker open.png");
    EXPECT_EQ(e->indicator->getPosition(), Vec2(866000, 545000));
    d.release(Vec2(866, 545));
    d.advance(0.45);
    EXPECT_TRUE(e->tongs->isVisible());
    // Touch stays on for the half second between the drop and the tongs going away. The test after
    // this one picks the tongs up again in that gap.
    EXPECT_TRUE(e->isTouchEnabled());
    d.advance(0.1);
    EXPECT_FALSE(e->tongs->isVisible());
    EXPECT_EQ(e->tongs->getPosition(), Vec2(156564, 6514651));
    EXPECT_EQ(e->tongs->getOpacity(), 150);
    EXPECT_EQ(copy(E8::kBoatPlate)->getOpacity(), 255);
    EXPECT_EQ(e->sceneNarrationId, d.idOfEffect("now place the clay boat in the water .mp3"));
    EXPECT_FALSE(e->isTouchEnabled());
    d.advance(0.5);
    // The lump's position is in the tongs' space, so parking the tongs half a second earlier does
    // not disturb the expected 58 - 300 = -242.
    EXPECT_NEAR(e->heldLump->getPositionY(), 58 - 300, 1) << "fallen 300 in 1 s";
    EXPECT_GT(e->heldLump->getOpacity(), 0);
    d.advance(0.5);
    EXPECT_EQ(e->heldLump->getPosition(), Vec2(4565546, 56565132)) << "faded out and parked at 1.5 s";
    EXPECT_EQ(e->heldLump->getOpacity(), 0);
    d.advance(1.0);
    EXPECT_TRUE(e->isTouchEnabled());
    EXPECT_EQ(copy(E8::kBoat)->getOpacity(), 255);
}

// The tongs taken again in the half second before they go away: touch goes
// off under that finger, which ends the drag there, so the first boat drag
// after it is not lost (it used to be swallowed, with no pick sound).
TEST_F(Experiment8Test, TongsRetakenBeforeTheyGoDoNotSwallowTheBoatDrag) {
    playTo(4);
    d.press(e->tongs->getPosition());
    d.move(Vec2(866, 545));
    ASSERT_EQ(e->tongsStage, 2);
    d.release(Vec2(866, 545));
    d.advance(0.1);
    d.press(e->tongs->getPosition(), 3);
    ASSERT_EQ(e->pickedObject(), 4) << "taken again";
    // 0.6 s after the drop, so the half second is over and touch has been switched off while the
    // finger is still down.
    d.advance(0.5);
    ASSERT_FALSE(e->isTouchEnabled());
    EXPECT_EQ(e->pickedObject(), 0) << "the drag ended with touch";
    d.release(Vec2(840, 108), 3);
    d.advance(2.0);
    ASSERT_TRUE(e->isTouchEnabled());
    // Counted just before the press, as earlier picks have already played the same sound; only the
    // difference matters.
    const long picks = played(kPick);
    d.press(copy(E8::kBoat)->getPosition());
    EXPECT_EQ(played(kPick), picks + 1) << "the first boat drag takes the boat";
    d.move(Vec2(535, 480));
    EXPECT_EQ(e->boatPlaced, 1);
    d.release(Vec2(535, 480));
}

TEST_F(Experiment8Test, BoatFloatsRocksAndTheEndFollows) {
    playTo(5);
    d.press(copy(E8::kBoat)->getPosition());
    EXPECT_FALSE(copy(E8::kBoatPlate)->isVisible());
    d.move(Vec2(535, 480));
    ASSERT_EQ(e->boatPlaced, 1);
    // boatPlaced records the drop and boatFloating that the rocking has begun; both are set by the
    // same move.
    EXPECT_EQ(e->boatFloating, 1);
    EXPECT_TRUE(d.effectPlayed("boat water splash.mp3"));
    EXPECT_EQ(e->freeBoat->getPosition(), Vec2(45656, 54651));
    EXPECT_TRUE(e->floatingBoat->isVisible());
    d.release(Vec2(535, 480));

    d.advance(3.5);
    EXPECT_NEAR(e->floatingBoat->getRotation(), -5, 0.1);
    d.advance(3.5);
    // The drift runs in legs of 7 s: from 128 to 190 by 7 s and on to 256 by 14 s, with the tilt
    // passing -5 at 3.5 s and 5 at 7 s.
    EXPECT_NEAR(e->floatingBoat->getPositionX(), 190, 0.5);
    EXPECT_NEAR(e->floatingBoat->getRotation(), 5, 0.1);
    EXPECT_EQ(played("take the glass bowl.mp3"), 1) << "Start_Sound is silent once the boat floats";
    d.advance(7.0);
    EXPECT_NEAR(e->floatingBoat->getPositionX(), 256, 0.5);
    EXPECT_FALSE(d.effectPlayed("Level_comp_particle.mp3"));
    EXPECT_EQ(d.find<ConclusionScreen>(), nullptr);
    // At 15.05 s after the boat's drop the shower has started but the conclusion has not; one
    // second later it is there.
    d.advance(1.05);
    EXPECT_TRUE(d.effectPlayed("Level_comp_particle.mp3"));
    EXPECT_EQ(d.find<ConclusionScreen>(), nullptr);
    d.advance(1.0);
    ConclusionScreen* conclusion = d.find<ConclusionScreen>();
    ASSERT_NE(conclusion, nullptr);
    EXPECT_EQ(conclusion->getZOrder(), 10000);
    EXPECT_TRUE(isOpenConclusion);
    EXPECT_TRUE(e->isTouchEnabled()) << "the end leaves touch on";
    d.advance(3.0);
    // The way back covers 66 in 7 s. After 1.05 + 1.0 + 3.0 = 5.05 s that makes about 47.6, so x
    // is near 208.4, which shows that the conclusion does not stop the boat.
    EXPECT_NEAR(e->floatingBoat->getPositionX(), 256 - 66.0f * 5.05f / 7, 1) << "still drifting back";
}

// A drag let go anywhere but its target puts everything back as it was.
TEST_F(Experiment8Test, ReleasedDragsAreUndone) {
    playTo(0);
    // The checks capture the test's scene by reference and run right after the miss, before the
    // step is played properly.
    struct Case { size_t step; std::function<void()> check; };
    const Case cases[] = {
        {0, [&] {
             EXPECT_EQ(copy(E8::kBowl)->getPosition(), Vec2(881, 181));
             EXPECT_EQ(copy(E8::kBowl)->getFileName(), "Exp8_TableButton_1.png");
             EXPECT_EQ(copy(E8::kBowl)->getZOrder(), 4);
             EXPECT_GT(copy(E8::kBowl)->getNumberOfRunningActions(), 0);
         }},
        {1, [&] {
             EXPECT_EQ(copy(E8::kJug)->getPosition(), Vec2(635, 209));
             EXPECT_EQ(copy(E8::kJug)->getFileName(), "Exp8_TableButton_2.png");
             EXPECT_GT(copy(E8::kJug)->getNumberOfRunningActions(), 0);
         }},
        {2, [&] {
             EXPECT_EQ(copy(E8::kLump)->getPosition(), Vec2(415, 176));
             EXPECT_EQ(copy(E8::kLump)->getZOrder(), 4);
             EXPECT_EQ(e->freeLump->getPosition(), Vec2(646546, 45653620));
             EXPECT_TRUE(copy(E8::kLumpPlate)->isVisible());
             EXPECT_GT(copy(E8::kLump)->getNumberOfRunningActions(), 0);
         }},
        {3, [&] {
             EXPECT_EQ(e->tongs->getPosition(), Vec2(211, 404));
             EXPECT_TRUE(e->tongs->isVisible());
             EXPECT_FALSE(e->tongsInBowl->isVisible());
             EXPECT_EQ(e->tongsInBowl->getFileName(), "Exp8_plucker close.png");
             EXPECT_GT(e->tongs->getNumberOfRunningActions(), 0);
         }},
        {4, [&] {
             EXPECT_EQ(e->tongs->getPosition(), Vec2(557, 575));
             EXPECT_EQ(e->heldLump->getPosition(), Vec2(63, 55));
             EXPECT_GT(e->tongs->getNumberOfRunningActions(), 0);
         }},
        {5, [&] {
             EXPECT_EQ(copy(E8::kBoat)->getPosition(), Vec2(243, 176));
             EXPECT_EQ(e->freeBoat->getPosition(), Vec2(646546, 45653620));
             EXPECT_FALSE(e->floatingBoat->isVisible());
             EXPECT_TRUE(copy(E8::kBoatPlate)->isVisible());
             EXPECT_GT(copy(E8::kBoat)->getNumberOfRunningActions(), 0);
         }},
    };
    for (const Case& c : cases) {
        const Player::Step& step = Player::steps()[c.step];
        SCOPED_TRACE(step.name);
        // Taken before the miss, because some objects are parked elsewhere while they are dragged.
        const Vec2 at = step.at(e);
        d.drag(at, at + step.wrong, 6);
        EXPECT_EQ(e->pickedObject(), 0);
        EXPECT_EQ(e->indicator->getPosition(), kAway);
        EXPECT_TRUE(play8->settings()->gearButton->isVisible());
        c.check();
        // Plays the step for real, wait included, so that the next case finds its object armed.
        // The cases must therefore stay in order and leave out no step.
        child.playStep(c.step, false);
    }
    EXPECT_EQ(e->boatPlaced, 1);
}

}  // namespace

namespace {

// Two armed things under one finger: the test that runs last decides, and
// only its own pick runs.
TEST_F(Experiment8Test, TheLastOfSeveralMatchingTestsDecidesThePick) {
    playTo(0);
    ASSERT_EQ(copy(E8::kBowl)->getOpacity(), 255);
    play8->ScaleEffects(copy(E8::kJug));  // the jug armed too, moved onto the bowl
    copy(E8::kJug)->setPosition(copy(E8::kBowl)->getPosition());
    const long picks = played(kPick);
    d.press(copy(E8::kBowl)->getPosition());
    // The number belongs to the jug and not to the bowl, although both are armed and share the
    // position. The pick sound below rises by one, so the bowl's pick did not run as well.
    EXPECT_EQ(e->pickedObject(), 2);
    EXPECT_EQ(copy(E8::kJug)->getFileName(), "Exp8_TableButton_WS_2.png");
    EXPECT_EQ(copy(E8::kBowl)->getFileName(), "Exp8_TableButton_1.png") << "the bowl keeps its picture";
    EXPECT_EQ(played(kPick), picks + 1);
    d.release(Vec2(100, 700));
    EXPECT_EQ(copy(E8::kJug)->getFileName(), "Exp8_TableButton_2.png");
    // The undo uses the jug's own table place and not the spot where it was picked up, which was
    // the bowl's.
    EXPECT_EQ(copy(E8::kJug)->getPosition(), Vec2(635, 209));
}

TEST_F(Experiment8Test, BackDuringTheCelebrationRecordsNothing) {
    playTo(6);
    const int phase = RunningPhase;
    // 15.2 s after the boat lands lies between the shower at about 15 s and the conclusion about a
    // second later, so Back arrives while the scene is still counting down to its end.
    d.advance(14.0 + 1.2);
    ASSERT_TRUE(d.effectPlayed("Level_comp_particle.mp3"));
    d.back();
    d.advance(1.1);
    EXPECT_EQ(d.sceneName(), "LevelScreen");
    EXPECT_EQ(RunningPhase, phase);
    // The key must be absent altogether, so leaving early has not written anything for level 9.
    EXPECT_FALSE(d.settings().has("isLockedView9"));
}

// The monkey on the scene at three moments: the table still to set, the
// tongs about to go in, the boat floating.
struct Moment {
    // Becomes part of the test's name and of its temporary folder, so it has to be unique among
    // the moments and made of letters and digits.
    const char* name;
    // When false, nothing is played before the storm and `steps` is ignored.
    bool tableSet;
    size_t steps;  // scene steps played before the storm
    // Seeds both the Driver and the storm, so that a failing run can be repeated by its number.
    unsigned seed;
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Moment;
// without it failures would print the struct as raw bytes.
void PrintTo(const Moment& m, std::ostream* os) { *os << m.name; }

class MonkeyOnExperiment8 : public ::testing::TestWithParam<Moment> {};

TEST_P(MonkeyOnExperiment8, NothingBreaksAndTheLevelListStillOpens) {
    const Moment& m = GetParam();
    TempFolder folder(std::string("exp8monkey") + m.name);
    Driver::Options options;
    options.settingsFile = (folder / "settings.plist").string();
    options.seed = m.seed;
    Driver d(options);
    Player child(d);
    ASSERT_NO_FATAL_FAILURE(reachLevelList(d));
    ASSERT_NO_FATAL_FAILURE(child.chooseLevelSix());
    if (m.tableSet) {
        d.advance(2.3);
        child.setTable(false);
        child.playSteps(m.steps, false);
    }
    // Stops on nonfatal failures too: a storm on a scene that never reached its moment would only
    // bury the real cause under later errors.
    if (HasFailure()) return;

    stormTheScreen(d, m.seed);
    if (HasFatalFailure()) return;
    std::string error;
    // A storm may leave different settings each time, so only the file's being readable is asked
    // for and not its contents.
    EXPECT_TRUE(settingsParse(options.settingsFile, error)) << error;
    EXPECT_TRUE(backToLevels(d)) << "stuck on " << d.sceneName();
}

INSTANTIATE_TEST_SUITE_P(Moments, MonkeyOnExperiment8,
                         ::testing::Values(Moment{"TableSetting", false, 0, 81}, Moment{"Tongs", true, 3, 82},
                                           Moment{"BoatFloating", true, 6, 83}),
                         [](const ::testing::TestParamInfo<Moment>& info) { return std::string(info.param.name); });

// Level 6, its equipment, its instruction, a few seconds of the experiment,
// Back to the level list at page 6; every round takes the same frames.
void roundIntoTheExperiment(Driver& d) {
    // Needs the level list at page 6 and leaves it there again, so rounds can follow each other
    // without any swiping.
    ASSERT_NO_FATAL_FAILURE(levelsToInstruction(d));
    d.advance(2.0 + 6.0 + 1.7);
    ASSERT_EQ(d.sceneName(), "Experiment8");
    d.advance(3.0);
    d.back();
    d.advance(1.0 + 2.0);
    ASSERT_EQ(d.sceneName(), "LevelScreen");
    ASSERT_EQ(d.find<LevelScreen>()->scroller()->currentPage(), 6);
}

TEST(Experiment8NoGrowth, FortyRoundsIntoTheExperimentAndBackHoldNothingMore) {
    Driver d;
    // chooseLevelSix() makes one visit before the counting starts, and Back then brings the list
    // to the state that each round expects.
    Player child(d);
    ASSERT_NO_FATAL_FAILURE(reachLevelList(d));
    ASSERT_NO_FATAL_FAILURE(child.chooseLevelSix());
    d.back();
    d.advance(3.0);
    ASSERT_EQ(d.sceneName(), "LevelScreen");
    Holdings afterTen, afterForty;
    for (int round = 1; round <= 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_NO_FATAL_FAILURE(roundIntoTheExperiment(d));
        // The first ten rounds may still fill caches, so the baseline is taken after them; the
        // remaining thirty must add nothing. Something held on to in every round would show up
        // thirty times over.
        if (round == 10) afterTen = holdings();
    }
    afterForty = holdings();
    EXPECT_TRUE(holdsNoMore(afterForty, afterTen));
}

}  // namespace
