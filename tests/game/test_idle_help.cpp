// A child is never left without an answer: a drop in the wrong place gets a
// soft "not there" and the ring where the object belongs; a child who waits
// hears the step again and sees the way, every experiment alike.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Driver.h"
#include "ExperimentTest.h"
#include "Players.h"

#include "engine/Trace.h"

#include "experiments/Experiment1.h"
#include "experiments/Experiment10.h"
#include "experiments/Experiment11.h"
#include "experiments/Experiment12.h"
#include "experiments/Experiment3.h"
#include "experiments/Experiment5.h"
#include "experiments/Experiment6.h"
#include "experiments/Experiment7.h"
#include "experiments/Experiment8.h"
#include "experiments/Experiment9.h"
#include "kit/ExperimentBase.h"
#include "kit/IdleHelp.h"
#include "kit/Playarea.h"
#include "services/GameState.h"

using namespace bbtest;
using eng::Vec2;

namespace {

struct Scene {
    const char* name;
    eng::Scene* (*make)();
    void (*play)(Driver&, const Look&);
};
const Scene kScenes[] = {
    {"Experiment1", Experiment1::scene, playExperiment1},    {"Experiment3", Experiment3::scene, playExperiment3},
    {"Experiment5", Experiment5::scene, playExperiment5},    {"Experiment6", Experiment6::scene, playExperiment6},
    {"Experiment7", Experiment7::scene, playExperiment7},    {"Experiment8", Experiment8::scene, playExperiment8},
    {"Experiment9", Experiment9::scene, playExperiment9},    {"Experiment10", Experiment10::scene, playExperiment10},
    {"Experiment11", Experiment11::scene, playExperiment11}, {"Experiment12", Experiment12::scene, playExperiment12},
};

std::string sceneName(const ::testing::TestParamInfo<Scene>& info) { return info.param.name; }

// The spoken clips, from the sound manifest: what the help may say again.
const std::set<std::string>& voiceClips() {
    static const std::set<std::string> clips = [] {
        std::set<std::string> out;
        std::ifstream in(std::string(BB_SOURCE_DIR) + "/assets/manifest/sounds.tsv");
        for (std::string line; std::getline(in, line);) {
            const size_t tab = line.find('\t');
            if (tab != std::string::npos && line.compare(tab + 1, 10, "narration\t") == 0) out.insert(line.substr(0, tab));
        }
        return out;
    }();
    return clips;
}

float distance(const Vec2& a, const Vec2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

class Help : public ::testing::TestWithParam<Scene> {
protected:
    void SetUp() override {
        pickPointY = 50;  // what the main screen sets on a 768-high window
        d.show(GetParam().make());
        e = d.find<ExperimentBase>();
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->help, nullptr);
    }

    // Frames until the first step waits for the child (at most `seconds`).
    bool untilWaiting(double seconds = 20) {
        for (int k = 0; k < seconds * 60 && !e->waitsForChild(); ++k) d.step();
        return e->waitsForChild();
    }
    std::vector<Driver::Timed> hints() const {
        std::vector<Driver::Timed> out;
        for (const Driver::Timed& t : d.timedEvents())
            if (t.event.event == "hint") out.push_back(t);
        return out;
    }
    long played(const std::string& file) const {
        long n = 0;
        for (const std::string& f : d.playedEffects()) n += f == file;
        return n;
    }

    Driver d;
    ExperimentBase* e = nullptr;
};

// Twelve seconds of waiting: the step's clip again and the ring gliding
// from the object to its place, twice; every twenty seconds again, three
// times in all, then quiet.
TEST_P(Help, AChildWhoWaitsHearsTheStepAgainAndSeesTheWay) {
    ASSERT_TRUE(untilWaiting());
    const double waitFrom = d.time();
    const std::string clip = e->stepClip;
    ASSERT_FALSE(clip.empty()) << "the first step says what to do";
    const long saidBefore = played(clip);

    d.advance(IdleHelp::kFirstWait - 0.1);
    EXPECT_TRUE(hints().empty()) << "not before twelve seconds";
    d.advance(0.2);
    ASSERT_EQ(hints().size(), 1u);
    EXPECT_NEAR(hints()[0].time - waitFrom, IdleHelp::kFirstWait, 0.05);
    EXPECT_EQ(played(clip), saidBefore + 1) << clip << " again";
    EXPECT_EQ(hints()[0].event.str("clip"), clip);
    EXPECT_EQ(hints()[0].event.num("step"), e->stepCounter);
    const std::optional<HelpPath> path = e->helpPath();
    ASSERT_TRUE(path) << "the first step knows its object and its place";
    const Driver::Timed first = hints()[0];
    EXPECT_NEAR(first.event.num("fromX"), path->from.x, 0.01);
    EXPECT_NEAR(first.event.num("toY"), path->to.y, 0.01);

    // The ring glides from the object to its place, and once more.
    eng::Sprite* ring = e->help->hintRing();
    EXPECT_TRUE(ring->isVisible());
    EXPECT_LT(distance(ring->getPosition(), path->from), distance(ring->getPosition(), path->to));
    EXPECT_GT(distance(path->from, path->to), 20) << "a way to show";
    d.advance(IdleHelp::kGlideSeconds + 0.1);
    EXPECT_LT(distance(ring->getPosition(), path->to), 1);
    d.advance(0.4);
    EXPECT_LT(distance(ring->getPosition(), path->from), distance(ring->getPosition(), path->to)) << "the second glide";
    d.advance(IdleHelp::kGlideSeconds + 0.5);
    EXPECT_FALSE(ring->isVisible()) << "twice, then gone";

    d.advance(IdleHelp::kNextWait * 3 + 5);
    const auto all = hints();
    ASSERT_EQ(all.size(), 3u) << "at most three times a step";
    for (size_t k = 1; k < all.size(); ++k) EXPECT_NEAR(all[k].time - all[k - 1].time, IdleHelp::kNextWait, 0.05);
    EXPECT_EQ(played(clip), saidBefore + 3);
}

// A touch, even on nothing, ends a hint that shows and starts the wait anew.
TEST_P(Help, AnyTouchEndsTheHintAndStartsTheWaitAgain) {
    ASSERT_TRUE(untilWaiting());
    d.advance(IdleHelp::kFirstWait + 0.5);
    ASSERT_EQ(hints().size(), 1u);
    ASSERT_TRUE(e->help->isHinting());
    const double touched = d.time();
    d.press(design(1010, 10));
    EXPECT_FALSE(e->help->isHinting());
    d.release(design(1010, 10));
    untilWaiting();
    d.advance(IdleHelp::kNextWait - 1);
    EXPECT_EQ(hints().size(), 1u) << "the wait counts from the touch";
    d.advance(5);
    ASSERT_EQ(hints().size(), 2u);
    EXPECT_GE(hints()[1].time - touched, IdleHelp::kNextWait);
}

// No help while touch is off, while a finger is down, or in the background.
TEST_P(Help, NoHelpWhileTheGameIsNotWaitingForTheChild) {
    ASSERT_TRUE(untilWaiting());
    e->touchOffFor(30);
    d.advance(29);
    EXPECT_TRUE(hints().empty()) << "touch off";
    d.advance(2);
    d.press(design(1010, 10));
    d.advance(20);
    EXPECT_TRUE(hints().empty()) << "a finger down";
    d.release(design(1010, 10));
    d.app().applicationDidEnterBackground();
    d.advance(30);
    EXPECT_TRUE(hints().empty()) << "in the background";
    d.app().applicationWillEnterForeground();
    d.advance(IdleHelp::kFirstWait + 1);
    EXPECT_EQ(hints().size(), 1u) << "back in front, waiting again";
}

// A drop in the wrong place: the object goes back, nothing advances, and
// the "not there" answer comes once, with the ring where the object
// belongs for about a second.
TEST_P(Help, AWrongDropIsAnsweredWithTheRingWhereTheObjectBelongs) {
    ASSERT_TRUE(untilWaiting());
    d.advance(IdleHelp::kFirstWait + IdleHelp::kGlideSeconds * 2 + 1);  // the hint shows the object
    ASSERT_EQ(hints().size(), 1u);
    const std::optional<HelpPath> path = e->helpPath();
    ASSERT_TRUE(path);
    const int step = e->stepCounter;
    // A panel tool is picked 30 above the finger, a thing on the table under it.
    const float lift = e->panelHelpPath() ? e->panelPhase.pickLift : 0;
    const Vec2 grip = path->from - Vec2(0, lift);
    const long pickedBefore = d.playedEffects().size();
    d.press(grip);
    ASSERT_GT(d.playedEffects().size(), static_cast<size_t>(pickedBefore)) << "the object is taken";
    d.move(grip + Vec2(5, 5));
    d.move(grip + Vec2(10, 10));
    d.release(grip + Vec2(10, 10));
    EXPECT_EQ(played(IdleHelp::kNotThere), 1);
    eng::Sprite* ring = e->help->answerRing();
    EXPECT_TRUE(ring->isVisible());
    EXPECT_LT(distance(ring->getPosition(), path->to), 1) << "where it belongs";
    EXPECT_EQ(e->stepCounter, step);
    EXPECT_EQ(e->heldTool, 0);
    d.advance(IdleHelp::kAnswerSeconds - 0.2);
    EXPECT_TRUE(ring->isVisible());
    d.advance(0.3);
    EXPECT_FALSE(ring->isVisible());
    EXPECT_EQ(played(IdleHelp::kNotThere), 1) << "one answer a drop";
    const std::optional<HelpPath> after = e->helpPath();
    ASSERT_TRUE(after);
    EXPECT_LT(distance(after->from, path->from), 1) << "the object is back where it was";
}

// Every wrong drop of the whole playthrough (each kind of drag is first let
// go in the wrong place) is answered, with the ring showing as it sounds.
TEST_P(Help, EveryWrongDropOfThePlaythroughIsAnswered) {
    int answers = 0, ringsShown = 0;
    const int sink = eng::addTraceSink([&](const eng::TraceEvent& ev) {
        if (ev.event != "effect-play" || ev.str("file") != IdleHelp::kNotThere) return;
        ++answers;
        ringsShown += e->help->answerRing()->isVisible();
    });
    GetParam().play(d, {});
    eng::removeTraceSink(sink);
    EXPECT_GE(answers, 2) << "a panel tool and a thing on the table";
    EXPECT_EQ(ringsShown, answers);
}

// Looks at every frame of a playthrough for a step that waits for the child
// with nothing to show: no object and place, or one off the screen.
class WayWatch : public eng::Node {
public:
    static WayWatch* on(ExperimentBase* e) {
        auto* w = new WayWatch();
        w->e_ = e;
        w->init();
        w->autorelease();
        e->addChild(w);
        w->schedulePerFrame(&WayWatch::look);
        return w;
    }
    std::set<int> stepsWithoutAWay;
    std::set<std::string> notSpoken;  // step clips that are no voice
    int waitingFrames = 0;

private:
    void look(float) {
        if (!e_->waitsForChild()) return;
        ++waitingFrames;
        const std::optional<HelpPath> path = e_->helpPath();
        if (!path || !ExperimentBase::onScreen(path->from) || !ExperimentBase::onScreen(path->to))
            stepsWithoutAWay.insert(e_->stepCounter);
        if (!voiceClips().count(e_->stepClip)) notSpoken.insert(e_->stepClip);
    }
    ExperimentBase* e_ = nullptr;
};

// Wherever the playthrough leaves the child to act, drags, taps, strokes,
// pulls and presses alike, the help knows what to show, and what it would
// say again is the step's voice, never a sound effect.
TEST_P(Help, EveryStepThatWaitsOnTheWayKnowsWhatToShow) {
    WayWatch* watch = WayWatch::on(e);
    GetParam().play(d, {});
    EXPECT_GT(watch->waitingFrames, 0);
    EXPECT_TRUE(watch->stepsWithoutAWay.empty()) << "first step without a way: " << *watch->stepsWithoutAWay.begin();
    ASSERT_GT(voiceClips().size(), 100u);
    EXPECT_TRUE(watch->notSpoken.empty()) << "says again: \"" << *watch->notSpoken.begin() << "\"";
}

INSTANTIATE_TEST_SUITE_P(EveryExperiment, Help, ::testing::ValuesIn(kScenes), sceneName);

// Experiment 1 past its table: the hint of a step found from its rows runs
// from the pulsing bottle to the ring's place in the middle.
class Experiment1Help : public ExperimentTest<Experiment1> {
protected:
    Experiment1Help() : ExperimentTest("Exp_1_object pick.mp3") {}
};

TEST_F(Experiment1Help, TheHintOfARowStepRunsFromItsThingToItsRing) {
    d.advance(5.1);
    for (int n = Experiment1::kBowl; n <= Experiment1::kFoodColour; ++n) {
        ASSERT_TRUE(panelToolToRing(d, play->tool(n))) << n;
        d.advance(n == Experiment1::kBottle ? 2.1 : 0.6);
    }
    ASSERT_EQ(e->stepCounter, 1);
    d.advance(2.5);
    ASSERT_TRUE(e->waitsForChild());
    const std::optional<HelpPath> path = e->helpPath();
    ASSERT_TRUE(path);
    EXPECT_EQ(path->what, copy(Experiment1::kBottle));
    EXPECT_EQ(path->from, copy(Experiment1::kBottle)->getPosition());
    EXPECT_EQ(path->to, e->bottleTop->getPosition());
    d.clearAudio();
    d.advance(IdleHelp::kFirstWait + 0.1);
    EXPECT_EQ(d.events("hint").size(), 1u);
    EXPECT_EQ(played("Exp_1_take a plastic bottle .mp3"), 1);
}

// Three hints for the bowl use up the bowl's; the cutter, asked for in the
// same counter value, has three of its own, the first after twelve seconds.
TEST_F(Experiment1Help, EachToolOfTheTableHasItsOwnThreeHints) {
    d.advance(5.1);
    d.advance(IdleHelp::kFirstWait + IdleHelp::kNextWait * 3);
    ASSERT_EQ(d.events("hint").size(), 3u);
    ASSERT_TRUE(panelToolToRing(d, play->tool(Experiment1::kBowl)));
    d.advance(2.5);
    ASSERT_TRUE(e->waitsForChild());
    d.advance(IdleHelp::kFirstWait + 0.1);
    const auto hints = d.events("hint");
    ASSERT_EQ(hints.size(), 4u);
    EXPECT_EQ(hints[3].str("clip"), "Exp1_take a cutter.mp3");
    EXPECT_NEAR(hints[3].num("toX"), copy(Experiment1::kCutter)->getPositionX(), 0.01);
}

}  // namespace
