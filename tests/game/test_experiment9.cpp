// Experiment 9, the water held by a mesh, played through the driver: the
// six tools in the narration's order, the bottle, cutter, mesh and band, the
// upside-down tap, the jug filling the bottle, the card, the upright tap, the
// card slid away, the bottle moved sideways, the cap; the misses undone at
// touch end; the whole level from the level list with level 10 recorded; the
// monkey on its scene and rounds into it that hold nothing more.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "Driver.h"
#include "experiments/LevelTable.h"
#include "ExperimentTest.h"
#include "LevelRoad.h"
#include "Monkey.h"
#include "Players.h"
#include "support/TempFolder.h"
#include "engine/Action.h"
#include "engine/Base.h"
#include "engine/Director.h"
#include "engine/ProgressBar.h"
#include "engine/Scheduler.h"

#include "shell/ConclusionScreen.h"
#include "experiments/Experiment9.h"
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

using E = Experiment9;

const Vec2 kAway(54564, 46546);
const Vec2 kParked(10000, 100000);
const char* const kTap = "exp_9_tap button.mp3";
const char* const kPut = "exp_9_put.mp3";

// Tools in the narration's order, and the pause after each landing until the
// next one is armed (0.25 s to its clip, then the clip's own wait).
const int kOrder[6] = {E::kBottle, E::kCutter, E::kMesh, E::kBand, E::kJug, E::kCard};
const double kPauseAfter[6] = {1.1, 1.5, 1.3, 1.5, 1.5, 0.2};

const std::vector<std::string> kToolClips = {
    "exp_9_take a plastic bottle.mp3", "Exp1_take a cutter.mp3",
    "exp_9_take a piece of mesh .mp3", "exp_9_take a rubber band .mp3",
    "exp_9_take some water in a jug .mp3", "exp_9_take a piece of card board .mp3",
};

// Plays the scene as a child would; each step waits as long as the scene
// asks before the next can be taken.
class Player {
public:
    explicit Player(Driver& d) : d(d) {}
    E* e() const { return d.find<E>(); }
    Sprite* tool(int n) const { return play9->tool(n); }
    Sprite* copy(int n) const { return e()->tableCopy(n); }
    Vec2 ring() const { return e()->indicator->getPosition(); }
    Vec2 grip(int n) const { return Driver::centreOf(tool(n)) - Vec2(0, 30); }

    // Pressed at `from`, the finger walks to `to` until done(), then lifts.
    void carry(const Vec2& from, const Vec2& to, const std::function<bool()>& done) {
        d.press(from);
        d.move(from + Vec2(1, 1));
        for (int k = 1; k <= 16 && !done(); ++k) d.move(from + (to - from) * (k / 16.0f));
        d.release(to);
    }
    // The same, first taken somewhere wrong and let go.
    void missThenCarry(const Vec2& from, const Vec2& wrong, const Vec2& to, const std::function<bool()>& done) {
        d.drag(from, wrong, 6);
        EXPECT_FALSE(done()) << "a drag to " << wrong.x << ", " << wrong.y << " does nothing";
        carry(from, to, done);
        EXPECT_TRUE(done());
    }
    void placeTool(int n, bool missFirst = false) {
        const Vec2 to = copy(n)->getPosition() - Vec2(15, 15);
        auto landed = [this, n] { return !tool(n)->isVisible(); };
        if (missFirst) missThenCarry(grip(n), Vec2(450, 650), to, landed);
        else carry(grip(n), to, landed);
    }
    void setTable(bool missFirst = false) {
        d.advance(1.5);  // the first clip, then tool 1 is armed
        for (int k = 0; k < 6; ++k) {
            placeTool(kOrder[k], missFirst);
            ASSERT_TRUE(copy(kOrder[k])->isVisible()) << "tool " << kOrder[k];
            d.advance(kPauseAfter[k]);
        }
        ASSERT_EQ(e()->stepCounter, 1);
    }
    // Steps 1 to 5: the finger goes where the held thing meets its target.
    void bottle(bool miss = false) {
        step(E::kBottle, Vec2(560, 450), miss, [this] { return e()->stepCounter == 2; });
        d.advance(0.2);
    }
    void cut(bool miss = false) {
        step(E::kCutter, Vec2(557, 407), miss, [this] { return e()->stepCounter == 3; });
        d.advance(4.3);
    }
    void mesh(bool miss = false) {
        step(E::kMesh, Vec2(559, 370), miss, [this] { return e()->meshOnBottle->isVisible(); });
        d.advance(0.3);
    }
    void band(bool miss = false) {
        step(E::kBand, Vec2(559, 370), miss, [this] { return e()->bandOnBottle->isVisible(); });
        d.advance(0.2);
    }
    void flip() {
        d.tap(Vec2(560, 464));
        ASSERT_EQ(e()->stepCounter, 6);
        d.advance(0.3);
    }
    void jug(bool miss = false) {
        step(E::kJug, Vec2(670, 330), miss, [this] { return !e()->isTouchEnabled(); });
        d.advance(3.4);
        ASSERT_EQ(e()->stepCounter, 5);
    }
    void card(bool miss = false) {
        step(E::kCard, Vec2(560, 380), miss, [this] { return e()->cardWaiting == 0; });
        d.advance(0.8);
    }
    void upright() {
        d.tap(e()->invertedBottle->getPosition());
        ASSERT_EQ(e()->cardMarker->getOpacity(), 150);
        d.advance(0.6);
    }
    void slide() {
        d.drag(Vec2(596, 300), Vec2(721, 300), 4);
        ASSERT_EQ(e()->bottleMoveState, 1) << "the bottle waits for the card to spin away";
        d.advance(0.8);
        ASSERT_EQ(e()->bottleMoveState, 0);
    }
    // Back and forth inside 450..700 until the cap is marked.
    void moveBottle() {
        d.press(Vec2(560, 400));
        for (int k = 0; k < E::kMovesNeeded; ++k) d.move(Vec2(470.0f + (k % 20) * 10.0f, 400));
        d.release(Vec2(560, 400));
        ASSERT_EQ(e()->moveCounter, 71);
    }
    void openCap() {
        d.tap(e()->looseCap->getPosition());
        ASSERT_EQ(e()->moveCounter, 72);
    }
    void untilTheJug() {
        setTable();
        bottle();
        cut();
        mesh();
        band();
        flip();
    }
    void untilTheSlide() {
        untilTheJug();
        jug();
        card();
        upright();
    }

private:
    // Table copy n taken to where the finger is at `to`; a miss first goes
    // down, away from every target, and leaves the copy back on the table
    // with nothing held and its stand-in gone.
    void step(int n, const Vec2& to, bool miss, const std::function<bool()>& done) {
        const Vec2 from = copy(n)->getPosition();
        if (miss) {
            d.drag(from, Vec2(from.x + 40, 40), 6);
            EXPECT_FALSE(done()) << "copy " << n << " dropped nowhere";
            EXPECT_EQ(e()->heldTool, 0);
            EXPECT_TRUE(copy(n)->isVisible()) << "copy " << n << " is back";
            EXPECT_EQ(copy(n)->getPosition(), from);
            EXPECT_EQ(ring(), kParked);
            EXPECT_EQ(copy(n)->getFileName(), "Exp9_Table_" + std::to_string(n) + ".png");
            Sprite* carried = n == E::kBottle ? e()->closedBottle : n == E::kCutter ? e()->cutter
                              : n == E::kCard                  ? e()->cardInHand
                                                               : nullptr;
            if (carried) EXPECT_FALSE(carried->isVisible()) << "what copy " << n << " stood for is gone";
        }
        carry(from, to, done);
        EXPECT_TRUE(done()) << "copy " << n;
    }
    Driver& d;
};

class Experiment9Test : public ExperimentTest<Experiment9> {
protected:
    Experiment9Test() : ExperimentTest("exp_9_tap button.mp3") {}
    bool gearShown() const { return play9->settings()->gearButton->isVisible(); }

    Player p{d};
};

TEST_F(Experiment9Test, BuildArmsNothingAndSlidesTheSlotsFromTheTop) {
    EXPECT_EQ(play9, e->panel);
    EXPECT_EQ(e->panel->getZOrder(), 5);
    EXPECT_EQ(e->indicator->getZOrder(), 4);
    const Vec2 at[7] = {{}, {937, 236}, {797, 153}, {678, 156}, {533, 159}, {196, 162}, {400, 206}};
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(p.copy(i)->getPosition(), at[i]) << i;
        EXPECT_FALSE(p.copy(i)->isVisible()) << i;
        EXPECT_EQ(p.copy(i)->getOpacity(), 150) << i;
        EXPECT_EQ(p.tool(i)->getRotation(), 1) << "tool " << i << " is not armed at the build";
    }
    EXPECT_TRUE(e->isTouchEnabled());
    EXPECT_TRUE(d.playedEffects().empty());

    // Slot 1 first: after 0.75 s it is out while slot 4 still waits.
    d.advance(0.75);
    EXPECT_GT(play9->slot(1)->getPositionX(), 100);
    EXPECT_EQ(play9->slot(4)->getPositionX(), -35);
    EXPECT_TRUE(d.effectPlayed(kToolClips[0]));
    // Out but not armed: it cannot be taken.
    d.press(p.grip(1));
    EXPECT_EQ(e->heldTool, 0);
    d.release(p.grip(1));
    d.advance(0.7);  // 1.4 s after the clip
    EXPECT_EQ(p.tool(1)->getRotation(), 0);
    EXPECT_EQ(p.tool(1)->getOpacity(), 255);
    d.advance(1.0);
    EXPECT_EQ(play9->slot(4)->getPositionX(), 149);
    d.press(p.grip(1));
    EXPECT_EQ(e->heldTool, 1);
    EXPECT_TRUE(d.effectPlayed(kTap));
    EXPECT_FALSE(gearShown()) << "a pick hides the settings control";
}

// The tools come in the narration's order: slots 5 and 6 replace 3 and 4
// after the band, each clip stops the one before, and the card's landing
// cancels the clip that would have followed.
TEST_F(Experiment9Test, TheToolsComeInTheNarrationsOrder) {
    d.advance(1.5);
    for (int k = 0; k < 6; ++k) {
        const int n = kOrder[k];
        const unsigned before = d.idOfEffect(kToolClips[k]);
        ASSERT_NE(before, 0u) << kToolClips[k];
        const long puts = played(kPut);
        p.placeTool(n);
        ASSERT_TRUE(p.copy(n)->isVisible()) << n;
        EXPECT_EQ(p.copy(n)->getOpacity(), 150);
        EXPECT_FALSE(p.tool(n)->isVisible());
        EXPECT_EQ(e->indicator->getPosition(), kAway);
        EXPECT_TRUE(gearShown());
        EXPECT_EQ(played(kPut), puts + (n == E::kBand || n == E::kCard ? 3 : 2)) << n;
        if (n == E::kBand) {
            EXPECT_FALSE(play9->slot(3)->isVisible());
            EXPECT_FALSE(play9->slot(4)->isVisible());
            EXPECT_TRUE(play9->slot(5)->isVisible());
            EXPECT_TRUE(play9->slot(6)->isVisible());
        }
        d.advance(kPauseAfter[k]);
        if (k + 1 < 6) {
            const auto stopped = d.stoppedEffects();
            EXPECT_NE(std::find(stopped.begin(), stopped.end(), before), stopped.end())
                << "the clip of tool " << n << " is stopped by the next";
            EXPECT_EQ(p.tool(kOrder[k + 1])->getRotation(), 0) << "tool " << kOrder[k + 1] << " armed";
        }
    }
    EXPECT_EQ(e->stepCounter, 1);
    EXPECT_TRUE(d.effectPlayed("exp_9_take a closed bottle .mp3"));
    d.advance(2.0);
    EXPECT_EQ(played(kToolClips[5]), 1) << "no clip after the last tool";
    EXPECT_GT(p.copy(E::kBottle)->getNumberOfRunningActions(), 0) << "the bottle pulses on the table";
}

// The drop square has its lower-left corner at the finger.
TEST(Experiment9Panel, TheDropSquareReachesLeftAndBelowTheCopyOnly) {
    struct Case {
        const char* where;
        float dx, dy;  // from the copy's box: < 0 left/below its min, > 0 right/above its max
        bool lands;
    };
    const Case cases[] = {
        {"29 left and 29 below", -29, -29, true},
        {"inside", 1, 1, true},
        {"31 left", -31, 1, false},
        {"31 below", 1, -31, false},
        {"just right", 1e4f, 1, false},
        {"just above", 1, 1e4f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        pickPointY = 50;
        Driver d;
        d.show(Experiment9::scene());
        Player p(d);
        d.advance(1.5);
        const eng::Rect box = p.copy(E::kBottle)->boundingBox();
        const float x = c.dx > 1e3f ? box.getMaxX() + 1 : box.getMinX() + c.dx;
        const float y = c.dy > 1e3f ? box.getMaxY() + 1 : box.getMinY() + c.dy;
        d.press(p.grip(E::kBottle));
        d.move(Vec2(x, y));
        EXPECT_EQ(p.copy(E::kBottle)->isVisible(), c.lands);
        d.release(Vec2(x, y));
        if (!c.lands) {
            EXPECT_TRUE(p.tool(E::kBottle)->isVisible()) << "back in its slot";
            EXPECT_GT(p.tool(E::kBottle)->getNumberOfRunningActions(), 0) << "highlighted again";
            EXPECT_EQ(p.e()->indicator->getPosition(), kAway);
        }
    }
}

TEST_F(Experiment9Test, TheCutterSawsTheBottleAndTheBottomFallsAway) {
    p.setTable();
    p.bottle();
    EXPECT_EQ(e->closedBottle->getPosition(), Vec2(560, 464));
    EXPECT_EQ(e->closedBottle->getZOrder(), 4);
    EXPECT_TRUE(d.effectPlayed("Exp6_cut it with the cutter.mp3"));
    p.carry(p.copy(E::kCutter)->getPosition(), Vec2(557, 407), [this] { return e->stepCounter == 3; });
    ASSERT_EQ(e->stepCounter, 3);
    EXPECT_FALSE(e->isTouchEnabled());
    EXPECT_EQ(e->cutter->getPosition(), Vec2(650, 480));
    d.advance(0.25);
    EXPECT_EQ(e->cutter->getRotation(), -60);
    EXPECT_FALSE(e->closedBottle->isVisible());
    EXPECT_TRUE(e->cutBottle->isVisible());
    EXPECT_TRUE(e->cutBottom->isVisible());
    EXPECT_TRUE(e->looseCap->isVisible());
    EXPECT_TRUE(d.effectPlayed("exp_9_bottle cut.mp3"));
    d.advance(1.2);
    EXPECT_NEAR(e->cutter->getPositionX(), 520, 1) << "sawn across";
    d.advance(2.6);  // 4.05 s after the drop
    EXPECT_TRUE(e->isTouchEnabled());
    EXPECT_EQ(e->cutBottom->getOpacity(), 0);
    EXPECT_EQ(e->cutBottom->getPosition(), Vec2(559, 370));
    EXPECT_TRUE(d.effectPlayed("exp_9_place the mesh at the bottom of the bottle .mp3"));
    d.advance(0.3);
    EXPECT_EQ(e->cutter->getZOrder(), 4);
    EXPECT_EQ(e->cutter->getPosition(), Vec2(-5600, 480));
    EXPECT_GT(p.copy(E::kMesh)->getNumberOfRunningActions(), 0);
}

// The upside-down tap counts on the closed bottle's place though it is hidden.
TEST_F(Experiment9Test, TheBottleTurnsUpsideDownWhereTheClosedBottleStood) {
    p.setTable();
    p.bottle();
    p.cut();
    p.mesh();
    // Before the band, a tap on the bottle does nothing.
    d.tap(Vec2(560, 600));
    EXPECT_EQ(e->flipArmed, 1);
    p.band();
    EXPECT_EQ(e->indicator->getPosition(), Vec2(559, 440));
    EXPECT_EQ(e->indicator->getZOrder(), 10);
    d.tap(Vec2(600, 600));
    EXPECT_EQ(e->stepCounter, 6);
    EXPECT_EQ(e->flipArmed, 0);
    EXPECT_TRUE(e->invertedBottle->isVisible());
    for (Sprite* s : {e->cutBottle, e->looseCap, e->meshOnBottle, e->bandOnBottle}) EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(e->indicator->getPosition(), kParked);
    d.advance(0.25);
    EXPECT_TRUE(d.effectPlayed("exp_9_now pour water in the bottle from the mesh .mp3"));
    // Tapping again changes nothing; the band's old place takes nothing.
    d.tap(Vec2(560, 440));
    EXPECT_EQ(e->heldTool, 0);
    EXPECT_EQ(e->stepCounter, 6);
}

TEST_F(Experiment9Test, TheJugFillsTheBottleInFourSteps) {
    p.untilTheJug();
    p.carry(p.copy(E::kJug)->getPosition(), Vec2(670, 330), [this] { return !e->isTouchEnabled(); });
    ASSERT_FALSE(e->isTouchEnabled());
    const double t0 = d.time() - 1.0 / 60;  // the release took one frame after the drop
    EXPECT_EQ(p.copy(E::kJug)->getPosition(), Vec2(720, 480));
    EXPECT_EQ(p.copy(E::kJug)->getZOrder(), 4);
    EXPECT_EQ(p.copy(E::kJug)->getScaleY(), 1) << "the pulse ends at full size";
    EXPECT_EQ(e->panel->getZOrder(), 2);
    EXPECT_EQ(e->darkOverlay->getZOrder(), 2);
    const auto& kids = e->getChildren();
    EXPECT_GT(std::find(kids.begin(), kids.end(), e->darkOverlay) - kids.begin(),
              std::find(kids.begin(), kids.end(), e->panel) - kids.begin())
        << "the overlay is drawn over the panel";
    // Each level and when it comes, after the drop.
    const struct {
        double at;
        float percent;
    } levels[] = {{0.9, 0}, {1.05, 40}, {1.65, 60}, {2.25, 80}, {2.85, 100}};
    for (const auto& l : levels) {
        d.advance(t0 + l.at - d.time());
        EXPECT_EQ(e->waterLevel->getPercentage(), l.percent) << "at " << l.at << " s";
    }
    EXPECT_TRUE(e->stream->isVisible());
    EXPECT_EQ(e->darkOverlay->getOpacity(), 150);
    const unsigned pour = d.idOfEffect("exp_9_water pour in bottle.mp3");
    ASSERT_NE(pour, 0u);
    const auto stopped = d.stoppedEffects();
    EXPECT_NE(std::find(stopped.begin(), stopped.end(), pour), stopped.end()) << "the pouring stops at 100 %";
    EXPECT_EQ(p.copy(E::kJug)->getFileName(), "exp_9_play_water_anim6.png") << "the jug has tipped";
    d.advance(t0 + 3.35 - d.time());
    EXPECT_TRUE(e->isTouchEnabled());
    EXPECT_EQ(e->stepCounter, 5);
    EXPECT_FALSE(e->stream->isVisible());
    d.advance(1.0);
    EXPECT_EQ(p.copy(E::kJug)->getPosition(), Vec2(-720, 480));
    EXPECT_TRUE(d.effectPlayed("exp_9_now place the card on the mesh .mp3"));
}

// Once it may slide, any drag moves the card; spun away, it cannot pass again.
TEST_F(Experiment9Test, AnyDragSlidesTheCardAndItSpinsAwayOnce) {
    p.untilTheSlide();
    EXPECT_TRUE(e->handHint->isVisible());
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(play9->slot(n)->getOpacity(), 150) << n;
    EXPECT_TRUE(e->waterColumn->isVisible());
    // A drag far from the card, away from the marker, carries it along.
    d.press(Vec2(150, 100));
    d.move(Vec2(160, 100));
    EXPECT_EQ(e->cardInHand->getPosition(), Vec2(160, 100 + 40 + 50));
    EXPECT_EQ(e->cardInHand->getZOrder(), 10);
    EXPECT_EQ(e->bottleMoveState, 1);
    d.move(Vec2(600, 300));
    EXPECT_EQ(e->cardInHand->getPosition(), Vec2(760, 419)) << "jumps past the marker";
    EXPECT_FALSE(e->isTouchEnabled());
    EXPECT_FALSE(e->handHint->isVisible());
    EXPECT_TRUE(d.effectPlayed("exp_9_you'll observe that the water does not come out from the mesh.mp3"));
    d.advance(1.1);
    EXPECT_EQ(e->cardInHand->getRotation(), 720);
    EXPECT_EQ(e->cardInHand->getScale(), 0);
    EXPECT_EQ(e->bottleMoveState, 0);
    EXPECT_TRUE(e->uprightBottle->isVisible());
    EXPECT_FALSE(e->cutBottle->isVisible());
    const Vec2 gone = e->cardInHand->getPosition();
    d.drag(Vec2(300, 300), Vec2(600, 300), 4);
    EXPECT_EQ(e->cardInHand->getPosition(), gone) << "a card of scale 0 no longer follows";
}

// Only moves strictly between 450 and 700 count, and exactly 70 are needed.
TEST_F(Experiment9Test, SeventyMovesInsideTheBandMarkTheCap) {
    p.untilTheSlide();
    p.slide();
    const float y0 = e->uprightBottle->getPositionY();
    d.press(Vec2(560, 400));
    for (float x : {450.0f, 700.0f, 300.0f, 900.0f}) {
        d.move(Vec2(x, 400));
        EXPECT_EQ(e->moveCounter, 0) << x;
        EXPECT_EQ(e->uprightBottle->getPositionX(), 559) << x;
    }
    for (int k = 1; k < E::kMovesNeeded; ++k) d.move(Vec2(451.0f + k % 7, 300));
    EXPECT_EQ(e->moveCounter, E::kMovesNeeded - 1);
    EXPECT_EQ(e->uprightBottle->getPositionY(), y0) << "only sideways";
    EXPECT_FALSE(e->indicator->isVisible());
    d.move(Vec2(699, 400));
    EXPECT_EQ(e->moveCounter, 71);
    EXPECT_EQ(e->bottleMoveState, 2);
    EXPECT_FALSE(e->uprightBottle->isVisible());
    for (Sprite* s : {e->meshOnBottle, e->bandOnBottle, e->cutBottle, e->looseCap, e->waterColumn})
        EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(e->indicator->isVisible());
    EXPECT_EQ(e->indicator->getPosition(), e->looseCap->getPosition());
    EXPECT_TRUE(d.effectPlayed("exp_9_now open the lid of the bottle .mp3"));
    d.move(Vec2(600, 400));
    EXPECT_EQ(e->moveCounter, 71) << "finished: no more counting";
    d.release(Vec2(600, 400));
}

TEST_F(Experiment9Test, TheCapOpensAndTheWaterRunsOut) {
    p.untilTheSlide();
    p.slide();
    // The cap cannot be opened before the bottle has been moved.
    d.tap(e->looseCap->getPosition());
    EXPECT_EQ(e->moveCounter, 0);
    p.moveBottle();
    d.clearAudio();
    p.openCap();
    EXPECT_EQ(e->looseCap->getPosition(), Vec2(560, 644));
    EXPECT_TRUE(e->waterfall->isVisible());
    EXPECT_TRUE(d.effectPlayed("exp_9_bottle open.mp3"));
    EXPECT_TRUE(d.effectPlayed("exp_9_water out of bottle.mp3"));
    EXPECT_FALSE(d.effectPlayed(kTap)) << "the cap is not a pick";
    d.advance(3.0);
    EXPECT_EQ(e->waterfall->getFileName(), "exp_9_final_waterfall_6.png");
    EXPECT_EQ(e->waterColumn->getPosition(), Vec2(560, 400));
    EXPECT_EQ(e->waterColumn->getScale(), 0);
    d.advance(0.2 + 1.2 + 0.1);  // waterfall_hide, then the shower
    EXPECT_EQ(played("Level_comp_particle.mp3"), 1);
    EXPECT_EQ(d.find<ConclusionScreen>(), nullptr);
    d.advance(1.0);
    ConclusionScreen* conclusion = d.find<ConclusionScreen>();
    ASSERT_NE(conclusion, nullptr);
    EXPECT_EQ(conclusion->getZOrder(), 10000);
    EXPECT_FALSE(e->isTouchEnabled());
    EXPECT_TRUE(isOpenConclusion);
}

// A held thing let go off its target goes back at once, without a sound.
TEST_F(Experiment9Test, MissedDropsGoBackAtTouchEnd) {
    p.setTable();
    d.press(p.copy(E::kBottle)->getPosition());
    EXPECT_EQ(e->heldTool, 1);
    EXPECT_FALSE(gearShown());
    EXPECT_EQ(p.copy(E::kBottle)->getFileName(), "Exp9_TableButton_WS_1.png");
    d.move(Vec2(300, 600));
    EXPECT_EQ(e->closedBottle->getZOrder(), 10);
    const long puts = played(kPut);
    d.release(Vec2(300, 600));
    EXPECT_EQ(played(kPut), puts);
    EXPECT_EQ(e->heldTool, 0);
    EXPECT_TRUE(gearShown());
    EXPECT_FALSE(e->closedBottle->isVisible());
    EXPECT_TRUE(p.copy(E::kBottle)->isVisible());
    EXPECT_EQ(p.copy(E::kBottle)->getFileName(), "Exp9_Table_1.png");
    EXPECT_EQ(p.copy(E::kBottle)->getPosition(), Vec2(937, 236));
    EXPECT_EQ(e->indicator->getPosition(), kParked);
    EXPECT_EQ(e->stepCounter, 1);
}

}  // namespace

void bbtest::playExperiment9(Driver& d, const Look& look) {
    Player p(d);
    ASSERT_NE(p.e(), nullptr);
    ASSERT_NO_FATAL_FAILURE(p.setTable(/*missFirst=*/true));
    if (look) look();
    ASSERT_NO_FATAL_FAILURE(p.bottle(true));
    ASSERT_NO_FATAL_FAILURE(p.cut(true));
    ASSERT_NO_FATAL_FAILURE(p.mesh(true));
    ASSERT_NO_FATAL_FAILURE(p.band(true));
    if (look) look();
    ASSERT_NO_FATAL_FAILURE(p.flip());
    ASSERT_NO_FATAL_FAILURE(p.jug(true));
    ASSERT_NO_FATAL_FAILURE(p.card(true));
    ASSERT_NO_FATAL_FAILURE(p.upright());
    ASSERT_NO_FATAL_FAILURE(p.slide());
    if (look) look();
    d.advance(3.0);  // the ask to move the bottle
    ASSERT_NO_FATAL_FAILURE(p.moveBottle());
    ASSERT_NO_FATAL_FAILURE(p.openCap());
    if (look) look();
}

namespace {

// The whole level as a child plays it, from the level list: each kind of
// drag missed once and undone, then made.
TEST(Experiment9Road, FromTheLevelListToLevelTenRecorded) {
    TempFolder folder("exp9road");
    Driver::Options options;
    options.settingsFile = (folder / "settings.plist").string();
    Driver d(options);
    ASSERT_NO_FATAL_FAILURE(toLevelPage(d, 7));
    ASSERT_NO_FATAL_FAILURE(intoExperiment(d, 9));
    ASSERT_NO_FATAL_FAILURE(playExperiment9(d));
    d.advance(3.2 + 1.2 + 1.1);
    ASSERT_NE(d.find<ConclusionScreen>(), nullptr);
    EXPECT_TRUE(d.effectPlayed("Level_comp_particle.mp3"));
    d.advance(LevelTable::ofExperiment(9)->conclusionSeconds + 2.5);
    ASSERT_EQ(d.sceneName(), "LevelScreen");
    EXPECT_EQ(RunningPhase, 10);
    EXPECT_TRUE(storedFalse(options.settingsFile, "isLockedView10")) << "level 10 is recorded on disk";
    EXPECT_TRUE(d.everyWriteFlushed());

    std::vector<std::string> expected = {"Instruction9.mp3"};
    expected.insert(expected.end(), kToolClips.begin(), kToolClips.end());
    for (const char* clip : {"exp_9_take a closed bottle .mp3", "Exp6_cut it with the cutter.mp3",
                             "exp_9_place the mesh at the bottom of the bottle .mp3",
                             "exp_9_tighten it with the rubber band .mp3", "exp_9_place the bottle up side down .mp3",
                             "exp_9_now pour water in the bottle from the mesh .mp3",
                             "exp_9_now place the card on the mesh .mp3", "exp_9_now hold the bottle up right .mp3",
                             "exp_9_gently remove the card board .mp3",
                             "exp_9_you'll observe that the water does not come out from the mesh.mp3",
                             "exp_9_try and move the bottle .mp3", "exp_9_now open the lid of the bottle .mp3",
                             "exp_9_water out of bottle.mp3", "ConclusionSound9.mp3"})
        expected.push_back(clip);
    const std::set<std::string> voices(expected.begin(), expected.end());
    std::vector<std::string> heard;
    for (const eng::AudioRecord& r : d.audio()) {
        if (r.kind != eng::AudioRecord::EffectPlay && r.kind != eng::AudioRecord::MusicPlay) continue;
        EXPECT_FALSE(r.missing) << r.file;
        if (voices.count(r.file)) heard.push_back(r.file);
    }
    EXPECT_EQ(heard, expected);
    for (const std::string& line : d.logLines()) EXPECT_EQ(line.find("Cannot load picture"), std::string::npos) << line;
    bbtest::expectNoNarrationCutShort(d);
}

// The monkey on the table setting and on the slide and the bottle's moves.
class Experiment9Monkey : public Experiment9Test {
protected:
    void storm(unsigned seed) {
        Monkey monkey(d, seed + seedShift());
        monkey.storm(1500, /*withBack=*/false);
        if (HasFatalFailure()) return;
        monkey.storm(600, /*withBack=*/true);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(backToLevels(d)) << "stuck on " << d.sceneName();
    }
};

TEST_F(Experiment9Monkey, OnTheTable) {
    d.advance(1.5);
    p.placeTool(E::kBottle);
    storm(91);
}

TEST_F(Experiment9Monkey, OnTheUprightBottle) {
    p.untilTheSlide();
    storm(92);
}

// Rounds from the level list into the experiment, a tool set on the table,
// and Back: the tenth round holds no more than the third.
TEST(Experiment9NoGrowth, RoundsIntoTheSceneAndBackHoldNothingMore) {
    Driver d;
    ASSERT_NO_FATAL_FAILURE(toLevelPage(d, 7));
    struct Holdings {
        long objects;
        size_t pictures, timers, actions;
    };
    auto holdings = [] {
        eng::AutoreleasePool::drain();
        eng::Director* dir = eng::Director::get();
        return Holdings{eng::Ref::liveCount(), eng::TextureCache::get()->size(), dir->getScheduler()->pendingCount(),
                        dir->getActionManager()->runningCount()};
    };
    Holdings third{}, tenth{};
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(d.find<LevelScreen>()->scroller()->currentPage(), 7);
        ASSERT_NO_FATAL_FAILURE(intoExperiment(d, 9));
        Player p(d);
        d.advance(1.5);
        p.placeTool(E::kBottle);
        ASSERT_TRUE(p.copy(E::kBottle)->isVisible());
        d.advance(1.0);
        d.back();
        d.advance(1.0 + 2.0);
        ASSERT_EQ(d.sceneName(), "LevelScreen");
        if (round == 3) third = holdings();
    }
    tenth = holdings();
    EXPECT_EQ(RunningPhase, 9) << "Back records nothing";
    EXPECT_GT(third.objects, 0);
    EXPECT_LE(tenth.objects, third.objects);
    EXPECT_EQ(tenth.pictures, third.pictures);
    EXPECT_EQ(tenth.timers, third.timers);
    EXPECT_EQ(tenth.actions, third.actions);
}

}  // namespace
