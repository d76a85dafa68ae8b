// Actions and the action manager, driven tick by tick on a running scene.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Headless.h"
#include "engine/ProgressBar.h"

using namespace eng;

namespace {

// A custom timed action built the way the game builds its SoundAction:
// counts its starts and stop hooks.
class Probe : public FiniteAction {
public:
    struct Counts {
        int starts = 0, stops = 0;
    };
    static Probe* create(double d, Counts* c) {
        auto* p = new Probe(d, c);
        p->autorelease();
        return p;
    }
    void startWithTarget(Node* t) override {
        FiniteAction::startWithTarget(t);
        ++counts_->starts;
    }
    void stop() override {
        ++counts_->stops;
        FiniteAction::stop();
    }
    void update(double) override {}
    Action* clone() const override { return create(duration_, counts_); }

private:
    Probe(double d, Counts* c) : FiniteAction(d), counts_(c) {}
    Counts* counts_;
};

// Registers a plain picture of w x h under `name` so sprites and frame
// animations can use it without files.
void addPicture(const std::string& name, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    TextureCache::get()->add(name, Texture::fromSurface(name, s));
}

class Actions : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = rt_.runLayer(nullptr);
        rt_.step();  // the scene enters
        node_ = add(Node::create());
    }
    template <class T>
    T* add(T* n) {
        scene_->addChild(n);
        return n;
    }
    ActionManager* manager() { return Director::get()->getActionManager(); }
    void tick(double dt) { manager()->update(dt); }
    void ticks(int n, double dt) {
        for (int i = 0; i < n; ++i) tick(dt);
    }

    HeadlessRuntime rt_{1024, 768, 0.1};
    Scene* scene_ = nullptr;
    Node* node_ = nullptr;
};

// ---- single actions at chosen times ---------------------------------------------------

struct Sample {
    int ticks;  // of 0.1 s since runAction
    float value;
    bool exact;
};

struct TimedCase {
    const char* name;
    std::function<void(Node*)> setup;
    std::function<Action*()> make;
    std::function<float(Node*)> read;
    std::vector<Sample> samples;
};

TEST_F(Actions, PropertyActionsAtChosenTimesEndExactly) {
    auto x = [](Node* n) { return n->getPositionX(); };
    auto y = [](Node* n) { return n->getPositionY(); };
    auto opacity = [](Node* n) { return static_cast<float>(n->getOpacity()); };
    const std::vector<TimedCase> cases = {
        {"move-by", [](Node* n) { n->setPosition(100, 100); }, [] { return MoveBy::create(1, Vec2(30, -10)); }, x,
         {{0, 100, true}, {1, 103, false}, {5, 115, false}, {10, 130, true}, {12, 130, true}}},
        {"move-by y", [](Node* n) { n->setPosition(100, 100); }, [] { return MoveBy::create(1, Vec2(30, -10)); }, y,
         {{5, 95, false}, {10, 90, true}}},
        // Float start and end values that do not add up exactly must still land on the target.
        {"move-to lands exactly", [](Node* n) { n->setPosition(149.7f, 1200); },
         [] { return MoveTo::create(0.7f, Vec2(-35.3f, 0.1f)); }, x, {{7, -35.3f, true}}},
        {"move-to y", [](Node* n) { n->setPosition(149.7f, 1200); }, [] { return MoveTo::create(0.7f, Vec2(-35.3f, 0.1f)); },
         y, {{7, 0.1f, true}}},
        {"scale-to uniform", nullptr, [] { return ScaleTo::create(0.5f, 2); }, [](Node* n) { return n->getScaleX(); },
         {{1, 1.2f, false}, {5, 2, true}}},
        // Each axis runs from its own start: y from 3 down to 2.
        {"scale-to from a stretch", [](Node* n) { n->setScale(1, 3); }, [] { return ScaleTo::create(1, 2); },
         [](Node* n) { return n->getScaleY(); }, {{5, 2.5f, false}, {10, 2, true}}},
        {"scale-to per axis", nullptr, [] { return ScaleTo::create(1, 1.0f, 0.37f); },
         [](Node* n) { return n->getScaleY(); }, {{5, 0.685f, false}, {10, 0.37f, true}}},
        // Literal target: 720 passes 360 halfway, no folding to 0.
        {"rotate-to 720", nullptr, [] { return RotateTo::create(1, 720); }, [](Node* n) { return n->getRotation(); },
         {{5, 360, false}, {10, 720, true}}},
        {"rotate-to -120", [](Node* n) { n->setRotation(30); }, [] { return RotateTo::create(1.5f, -120); },
         [](Node* n) { return n->getRotation(); }, {{5, -20, false}, {15, -120, true}}},
        {"rotate-by", [](Node* n) { n->setRotation(180); }, [] { return RotateBy::create(2, 360); },
         [](Node* n) { return n->getRotation(); }, {{5, 270, false}, {20, 540, true}}},
        // Truncated, not rounded: 255 - 25.5 = 229.5 shows as 229.
        {"fade-to truncates", nullptr, [] { return FadeTo::create(1, 0); }, opacity,
         {{1, 229, true}, {5, 127, true}, {10, 0, true}}},
        {"fade-to up", [](Node* n) { n->setOpacity(100); }, [] { return FadeTo::create(1, 254); }, opacity,
         {{5, 177, true}, {10, 254, true}}},
        {"fade-out from 200", [](Node* n) { n->setOpacity(200); }, [] { return FadeOut::create(0.5f); }, opacity,
         {{1, 160, true}, {5, 0, true}}},
        {"hide", nullptr, [] { return Hide::create(); }, [](Node* n) { return n->isVisible() ? 1.0f : 0.0f; },
         {{0, 1, true}, {1, 0, true}}},
        {"show", [](Node* n) { n->setVisible(false); }, [] { return Show::create(); },
         [](Node* n) { return n->isVisible() ? 1.0f : 0.0f; }, {{0, 0, true}, {1, 1, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = add(Node::create());
        if (c.setup) c.setup(n);
        n->runAction(c.make());
        int done = 0;
        for (const Sample& s : c.samples) {
            ticks(s.ticks - done, 0.1);
            done = s.ticks;
            if (s.exact)
                EXPECT_EQ(c.read(n), s.value) << "after " << s.ticks << " ticks";
            else
                EXPECT_NEAR(c.read(n), s.value, 1e-3) << "after " << s.ticks << " ticks";
        }
    }
}

TEST_F(Actions, ProgressActionsOnABar) {
    addPicture("test_bar.png", 50, 10);
    ProgressBar* bar = add(ProgressBar::create("test_bar.png"));
    bar->setPercentage(20);
    bar->runAction(ProgressTo::create(1, 100));
    ticks(5, 0.1);
    EXPECT_NEAR(bar->getPercentage(), 60, 1e-3);
    ticks(5, 0.1);
    EXPECT_EQ(bar->getPercentage(), 100);

    bar->runAction(ProgressFromTo::create(2, 10, 50));
    ticks(1, 0.1);
    EXPECT_NEAR(bar->getPercentage(), 12, 1e-3);
    ticks(19, 0.1);
    EXPECT_EQ(bar->getPercentage(), 50);
}

// Arming a tool: 0 s and tiny fades and rotations are exact after the first
// tick, even a zero-length one (the first tick of a new scene).
TEST_F(Actions, TinyDurationsFinishOnTheFirstTickWithExactValues) {
    for (float d : {0.0f, 0.0001f, 0.001f}) {
        for (double dt : {0.1, 1.0 / 60, 0.0}) {
            SCOPED_TRACE(testing::Message() << "duration " << d << " dt " << dt);
            Node* n = add(Node::create());
            n->setOpacity(100);
            n->setRotation(1);
            n->runAction(FadeTo::create(d, 255));
            n->runAction(RotateTo::create(d, 0));
            n->runAction(MoveTo::create(d, Vec2(149.7f, -35.1f)));
            n->runAction(ScaleTo::create(d, 0.37f, 1.9f));
            EXPECT_EQ(n->getOpacity(), 100) << "nothing moves before the first tick";
            EXPECT_EQ(n->getNumberOfRunningActions(), 4);
            tick(dt);
            EXPECT_EQ(n->getOpacity(), 255);
            EXPECT_EQ(n->getRotation(), 0.0f);
            EXPECT_EQ(n->getPosition(), Vec2(149.7f, -35.1f));
            EXPECT_EQ(n->getScaleX(), 0.37f);
            EXPECT_EQ(n->getScaleY(), 1.9f);
            EXPECT_EQ(n->getNumberOfRunningActions(), 0);
        }
    }
}

TEST_F(Actions, StartValuesAreTakenAtRunOrWhenTheStepIsReached) {
    // Captured at runAction: a later direct set does not become the start.
    node_->runAction(ScaleTo::create(1, 2));
    node_->setScale(5);
    tick(0.5);
    EXPECT_NEAR(node_->getScale(), 1.5f, 1e-5);

    // Inside a sequence, the step reads the node when it is reached.
    Node* n = add(Node::create());
    n->runAction(Sequence::create({Delay::create(0.5f), ScaleTo::create(0.5f, 2)}));
    ticks(3, 0.1);
    n->setScale(3);
    ticks(4, 0.1);  // 0.7 s: 0.2 s into the scale
    EXPECT_NEAR(n->getScale(), 2.6f, 1e-4);
    ticks(3, 0.1);
    EXPECT_EQ(n->getScale(), 2.0f);
}

// ---- sequences, spawns, repeats ----------------------------------------------------------------

TEST_F(Actions, ATickJumpingPastStepsDeliversEveryEndValueInOrder) {
    std::vector<std::string> seen;
    Node* n = node_;
    n->runAction(Sequence::create({
        MoveTo::create(0.1f, Vec2(10, 0)),
        Call::create([&] { seen.push_back("x=" + std::to_string(static_cast<int>(n->getPositionX()))); }),
        FadeTo::create(0.2f, 0),
        Call::create([&] { seen.push_back("o=" + std::to_string(n->getOpacity())); }),
        ScaleTo::create(0, 3),
        Hide::create(),
        Call::create([&] { seen.push_back("s=" + std::to_string(static_cast<int>(n->getScale()))); }),
        MoveBy::create(0.5f, Vec2(100, 0)),
    }));
    tick(1.0);  // well past the 0.8 s total
    EXPECT_EQ(seen, (std::vector<std::string>{"x=10", "o=0", "s=3"}));
    EXPECT_EQ(n->getPositionX(), 110);
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(Actions, LeftoverTimeCarriesIntoTheNextStep) {
    node_->runAction(Sequence::create({Delay::create(0.25f), MoveBy::create(1, Vec2(100, 0))}));
    ticks(3, 0.1);  // 0.05 s into the move
    EXPECT_NEAR(node_->getPositionX(), 5, 1e-3);

    // ... and into the next pass of a repeat.
    Node* n = add(Node::create());
    n->runAction(Repeat::create(MoveBy::create(0.3f, Vec2(10, 0)), 3));
    tick(0.75);  // two passes and half of the third
    EXPECT_NEAR(n->getPositionX(), 25, 1e-3);
    tick(0.5);
    EXPECT_EQ(n->getPositionX(), 30);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST_F(Actions, SpawnStartsAllPartsAndEndsWithTheLongest) {
    int calls = 0;
    node_->runAction(Spawn::create({MoveBy::create(1, Vec2(10, 0)), FadeTo::create(0.5f, 0),
                                    Call::create([&] { ++calls; })}));
    EXPECT_EQ(calls, 0) << "a call-back runs on the first tick, not inside runAction";
    tick(0.1);
    EXPECT_EQ(calls, 1);
    ticks(4, 0.1);
    EXPECT_EQ(node_->getOpacity(), 0);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1);
    ticks(5, 0.1);
    EXPECT_EQ(node_->getPositionX(), 10);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0);
    EXPECT_EQ(calls, 1);
}

TEST_F(Actions, RepeatRunsEveryStepOfEachPassTheGivenNumberOfTimes) {
    for (unsigned times : {0u, 1u, 3u, 7u}) {
        SCOPED_TRACE(times);
        Node* n = add(Node::create());
        int calls = 0;
        n->runAction(Repeat::create(Sequence::create({MoveBy::create(0.3f, Vec2(1, 0)), Call::create([&] { ++calls; })}),
                                    times));
        ticks(40, 0.1);
        EXPECT_EQ(calls, static_cast<int>(times));
        EXPECT_EQ(n->getPositionX(), static_cast<float>(times));
        EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    }
}

// The tool pulse of the panel: delay, fade to 255 in 0 s, then the pulse
// repeated 4294967295 times must pulse exactly like repeat forever, however
// many passes have gone by.
TEST_F(Actions, HugeRepeatCountPulsesLikeForever) {
    auto pulse = [] { return Sequence::create({ScaleTo::create(0.15f, 0.9f), ScaleTo::create(0.15f, 1.0f)}); };
    Node* counted = add(Node::create());
    Node* forever = add(Node::create());
    for (Node* n : {counted, forever}) n->setOpacity(100);
    Repeat* huge = Repeat::create(pulse(), kRepeatForever);
    EXPECT_NEAR(huge->getDuration(), 4294967295.0 * 0.3, 1.0);
    counted->runAction(Sequence::create({Delay::create(0.7f), FadeTo::create(0, 255), huge}));
    forever->runAction(Sequence::create({Delay::create(0.7f), FadeTo::create(0, 255), RepeatForever::create(pulse())}));

    const double dt = 1.0 / 60;
    for (int i = 0; i < 200000; ++i) {  // about 3300 s, 11000 passes
        tick(dt);
        ASSERT_EQ(counted->getScaleX(), forever->getScaleX()) << "tick " << i;
    }
    EXPECT_EQ(counted->getOpacity(), 255);
    EXPECT_EQ(counted->getNumberOfRunningActions(), 1);
    // Still on rhythm: ticks of 0.05 s land on pass boundaries.
    Node* n = add(Node::create());
    n->runAction(Repeat::create(pulse(), kRepeatForever));
    for (int i = 0; i < 60000; ++i) tick(0.05);  // 10000 passes
    EXPECT_NEAR(n->getScale(), 1.0f, 1e-4);
    ticks(3, 0.05);
    EXPECT_NEAR(n->getScale(), 0.9f, 1e-4);
}

TEST_F(Actions, ZeroLengthPassesRunOncePerTick) {
    int calls = 0;
    node_->runAction(RepeatForever::create(Sequence::create({Call::create([&] { ++calls; }), MoveBy::create(0, Vec2(1, 0))})));
    tick(0.1);
    EXPECT_EQ(calls, 1);
    ticks(2, 0.1);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node_->getPositionX(), 3);

    int counted = 0;
    Node* n = add(Node::create());
    n->runAction(Repeat::create(Call::create([&] { ++counted; }), kRepeatForever));
    ticks(5, 0.1);
    EXPECT_EQ(counted, 5);

    // The hand hint: a 0.5 s move then a 0 s jump back, forever.
    Node* hand = add(Node::create());
    hand->runAction(RepeatForever::create(
        Sequence::create({MoveTo::create(0.5f, Vec2(100, 0)), MoveTo::create(0, Vec2(0, 0))})));
    ticks(2, 0.1);
    EXPECT_NEAR(hand->getPositionX(), 40, 1e-3);
    ticks(5, 0.1);  // 0.7 s: jumped back at 0.5, 0.2 s into the next pass
    EXPECT_NEAR(hand->getPositionX(), 40, 1e-3);
}

// ---- stackable moves ------------------------------------------------------------------------

// The conclusion panel drops with a move-to while a forever bob of move-bys
// runs: it arrives at the target plus the bob's offset and keeps bobbing.
TEST_F(Actions, MoveToWithAForeverBobEndsAtTargetPlusDrift) {
    node_->setPosition(512, 1200);
    node_->runAction(MoveTo::create(1, Vec2(513.94556f, 418.8575f)));
    node_->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(0.5f, Vec2(0, 10)), MoveBy::create(1, Vec2(0, -10))})));
    ticks(10, 0.1);  // the drop ends; the bob is +10 then half of -10
    EXPECT_EQ(node_->getPositionX(), 513.94556f);
    EXPECT_NEAR(node_->getPositionY(), 418.8575f + 5, 1e-3);
    ticks(5, 0.1);  // one whole bob: back on the target
    EXPECT_NEAR(node_->getPositionY(), 418.8575f, 1e-3);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1);
}

TEST_F(Actions, DirectSetsDuringAMoveAddUp) {
    node_->runAction(MoveBy::create(1, Vec2(100, 0)));
    ticks(5, 0.1);
    node_->setPosition(node_->getPositionX() + 10, 7);  // a finger drag
    ticks(5, 0.1);
    EXPECT_NEAR(node_->getPositionX(), 110, 1e-3);
    EXPECT_EQ(node_->getPositionY(), 7);
}

// ---- frame animations -----------------------------------------------------------------------------

TEST_F(Actions, AnimateShowsEachFrameInItsSlotAndKeepsTheLast) {
    addPicture("anim_f1.png", 10, 10);
    addPicture("anim_f2.png", 20, 20);
    addPicture("anim_f4.png", 40, 40);
    addPicture("anim_rest.png", 5, 5);
    Sprite* s = add(Sprite::create("anim_rest.png"));
    RefPtr<FrameAnimation> frames(
        FrameAnimation::create({"anim_f1.png", "anim_f2.png", "anim_missing.png", "anim_f4.png"}, 0.2f));
    RefPtr<Action> kept(Animate::create(frames.get()));
    s->runAction(kept.get());
    EXPECT_EQ(s->getFileName(), "anim_rest.png");
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "anim_f1.png"}, {1, "anim_f2.png"}, {1, "anim_f2.png"},
        {1, "anim_f2.png"}, {1, "anim_f2.png"},  // the missing third frame is skipped, its slot kept
        {1, "anim_f4.png"}, {1, "anim_f4.png"}, {1, "anim_f4.png"}, {5, "anim_f4.png"},
    };
    int t = 0;
    for (const auto& [n, file] : expected) {
        ticks(n, 0.1);
        t += n;
        EXPECT_EQ(s->getFileName(), file) << "after " << t << " ticks";
    }
    EXPECT_EQ(s->getContentSize(), Size(40, 40));
    EXPECT_EQ(s->getNumberOfRunningActions(), 0);

    // Running the kept action again starts over at frame 1.
    s->runAction(kept.get());
    tick(0.1);
    EXPECT_EQ(s->getFileName(), "anim_f1.png");
    EXPECT_EQ(s->getContentSize(), Size(10, 10));
}

// ---- stopping and hooks ------------------------------------------------------------------------------

struct HookCase {
    const char* name;
    // Builds the action from probes a and b; returns it unstarted.
    std::function<Action*(Probe::Counts*, Probe::Counts*)> make;
    int ticksBeforeStop;  // of 0.1 s; -1 = let it finish
    Probe::Counts a, b;   // expected
};

TEST_F(Actions, StopHooksRunOncePerStartAndOnlyForStartedParts) {
    const std::vector<HookCase> cases = {
        {"natural end", [](auto* a, auto*) { return Probe::create(0.3, a); }, -1, {1, 1}, {0, 0}},
        {"explicit stop", [](auto* a, auto*) { return Probe::create(1, a); }, 3, {1, 1}, {0, 0}},
        {"stopped before the first tick", [](auto* a, auto*) { return Probe::create(1, a); }, 0, {1, 1}, {0, 0}},
        {"sequence stopped in its first step",
         [](auto* a, auto* b) { return Sequence::create({Probe::create(1, a), Probe::create(1, b)}); }, 5, {1, 1}, {0, 0}},
        {"sequence stopped in its second step",
         [](auto* a, auto* b) { return Sequence::create({Probe::create(0.2, a), Probe::create(1, b)}); }, 5, {1, 1}, {1, 1}},
        {"stopped during a leading delay",
         [](auto* a, auto*) { return Sequence::create({Delay::create(1), Probe::create(1, a)}); }, 5, {0, 0}, {0, 0}},
        {"spawn: the short part ended, the long one stopped",
         [](auto* a, auto* b) { return Spawn::create({Probe::create(0.2, a), Probe::create(1, b)}); }, 5, {1, 1}, {1, 1}},
        {"repeat: one hook per pass", [](auto* a, auto*) { return Repeat::create(Probe::create(0.3, a), 3); }, -1, {3, 3},
         {0, 0}},
        {"repeat stopped mid-pass", [](auto* a, auto*) { return Repeat::create(Probe::create(0.3, a), 3); }, 4, {2, 2},
         {0, 0}},
        {"forever stopped", [](auto* a, auto*) { return RepeatForever::create(Probe::create(0.3, a)); }, 10, {4, 4}, {0, 0}},
        {"ease passes the stop on", [](auto* a, auto*) { return EaseBackInOut::create(Probe::create(1, a)); }, 5, {1, 1},
         {0, 0}},
        {"ease ends naturally", [](auto* a, auto*) { return EaseBackOut::create(Probe::create(0.5, a)); }, -1, {1, 1},
         {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Probe::Counts a, b;
        Node* n = add(Node::create());
        n->runAction(c.make(&a, &b));
        if (c.ticksBeforeStop < 0) {
            ticks(50, 0.1);
        } else {
            ticks(c.ticksBeforeStop, 0.1);
            n->stopAllActions();
            ticks(50, 0.1);
            n->stopAllActions();  // a second stop finds nothing to hook
        }
        EXPECT_EQ(a.starts, c.a.starts);
        EXPECT_EQ(a.stops, c.a.stops);
        EXPECT_EQ(b.starts, c.b.starts);
        EXPECT_EQ(b.stops, c.b.stops);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    }
}

TEST_F(Actions, RunningARunningActionAgainStopsTheOldRunFirst) {
    Probe::Counts c;
    RefPtr<Action> kept(Probe::create(0.4, &c));
    node_->runAction(kept.get());
    ticks(2, 0.1);
    node_->runAction(kept.get());  // two abandoned strokes within 0.4 s
    EXPECT_EQ(c.starts, 2);
    EXPECT_EQ(c.stops, 1);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1);
    ticks(3, 0.1);
    EXPECT_EQ(c.stops, 1) << "the new run lasts its full 0.4 s";
    tick(0.1);
    EXPECT_EQ(c.stops, 2);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0);
}

TEST_F(Actions, StoppingLeavesPropertiesWhereTheyAre) {
    node_->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.15f, 0.9f), ScaleTo::create(0.15f, 1.0f)})));
    node_->runAction(MoveBy::create(1, Vec2(100, 0)));
    ticks(1, 0.1);
    const float scale = node_->getScale();
    const float x = node_->getPositionX();
    node_->stopAllActions();
    ticks(5, 0.1);
    EXPECT_EQ(node_->getScale(), scale);
    EXPECT_EQ(node_->getPositionX(), x);
    EXPECT_LT(scale, 1.0f);
}

TEST_F(Actions, StopOneGivenAction) {
    Probe::Counts a, b;
    Action* first = node_->runAction(Probe::create(1, &a));
    node_->runAction(Probe::create(1, &b));
    tick(0.1);
    node_->stopAction(first);
    EXPECT_EQ(a.stops, 1);
    EXPECT_EQ(b.stops, 0);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1);
    node_->stopAction(first);  // no longer running: nothing happens
    EXPECT_EQ(a.stops, 1);
    node_->stopAllActions();  // before the counters go out of scope
    EXPECT_EQ(b.stops, 1);
}

// ---- running count, scene membership, pause -----------------------------------------------------------

TEST_F(Actions, RunningCountIncludesLeadingDelaysAndDropsOnTheFinishingTick) {
    node_->runAction(Sequence::create({Delay::create(0.5f), FadeTo::create(0.2f, 0), Call::create([] {})}));
    node_->runAction(Spawn::create({MoveBy::create(0.3f, Vec2(1, 1)), RotateBy::create(0.3f, 10)}));
    EXPECT_EQ(node_->getNumberOfRunningActions(), 2) << "counted from runAction, a composite once";
    ticks(2, 0.1);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 2);
    tick(0.1);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1) << "the spawn ended on this tick";
    ticks(3, 0.1);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 1);
    tick(0.1);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0);
}

// What the idle help asks: whether something that ends still runs. Pulses
// that repeat forever, or 2^32 - 1 times, never end; a sequence with a
// step still to come does.
TEST_F(Actions, EndingActionsAreToldFromPulsesThatRunForGood) {
    auto pulse = [] { return Sequence::create({ScaleTo::create(0.1f, 2), ScaleTo::create(0.1f, 1)}); };
    node_->runAction(RepeatForever::create(pulse()));
    node_->runAction(Repeat::create(pulse(), 4294967295u));
    EXPECT_FALSE(manager()->hasEndingActions(node_));
    node_->runAction(Sequence::create({Delay::create(0.3f), Call::create([] {})}));
    EXPECT_TRUE(manager()->hasEndingActions(node_));
    ticks(2, 0.1);
    EXPECT_TRUE(manager()->hasEndingActions(node_)) << "its call-back is still to come";
    tick(0.1);
    EXPECT_FALSE(manager()->hasEndingActions(node_));
    EXPECT_FALSE(manager()->hasEndingActions(scene_)) << "per node, not its children";
}

TEST_F(Actions, ActionsWaitOutsideTheRunningSceneAndStartOnEnter) {
    RefPtr<Node> loose(Node::create());
    loose->setOpacity(200);
    loose->runAction(FadeTo::create(1, 0));
    loose->setOpacity(255);  // start value already taken
    ticks(5, 0.1);
    EXPECT_EQ(loose->getOpacity(), 255);
    EXPECT_EQ(loose->getNumberOfRunningActions(), 1);
    scene_->addChild(loose.get());
    ticks(5, 0.1);
    EXPECT_EQ(loose->getOpacity(), 100);

    // Removed without cleanup: kept, paused; back in: continues.
    loose->removeFromParentAndCleanup(false);
    ticks(3, 0.1);
    EXPECT_EQ(loose->getOpacity(), 100);
    EXPECT_EQ(loose->getNumberOfRunningActions(), 1);
    scene_->addChild(loose.get());
    ticks(5, 0.1);
    EXPECT_EQ(loose->getOpacity(), 0);
}

TEST_F(Actions, PausedTargetsWaitAndResumeWhereTheyWere) {
    node_->runAction(MoveBy::create(1, Vec2(100, 0)));
    ticks(3, 0.1);
    manager()->pauseTarget(node_);
    ticks(10, 0.1);
    EXPECT_NEAR(node_->getPositionX(), 30, 1e-3);
    manager()->resumeTarget(node_);
    ticks(2, 0.1);
    EXPECT_NEAR(node_->getPositionX(), 50, 1e-3);
}

// ---- call-backs that change the world --------------------------------------------------------------------

TEST_F(Actions, NodeRemovedFromInsideItsOwnCallbackStep) {
    // The falling leaf: its last step removes it with cleanup. Nothing may
    // touch it afterwards (the sanitizer build watches).
    Probe::Counts after, sibling;
    Node* leaf = add(Node::create());
    leaf->runAction(Sequence::create({MoveBy::create(0.2f, Vec2(0, -50)), CallN::create([](Node* n) { n->removeFromParent(); }),
                                      Probe::create(1, &after)}));
    leaf->runAction(Probe::create(5, &sibling));
    leaf->runAction(Spawn::create({CallN::create([](Node*) {}), MoveBy::create(1, Vec2(1, 0))}));
    AutoreleasePool::drain();  // the scene is the leaf's only owner: it dies inside the call-back
    ticks(3, 0.1);
    EXPECT_EQ(scene_->getChildren().size(), 1u) << "only node_ is left";
    EXPECT_EQ(after.starts, 0);
    EXPECT_EQ(sibling.starts, 1);
    EXPECT_EQ(sibling.stops, 1) << "cleanup stopped the other actions, with hooks";

    // Removed first thing in a spawn: the other part must not run on it.
    Node* n = add(Node::create());
    n->runAction(Spawn::create({CallN::create([](Node* x) { x->removeFromParent(); }), MoveBy::create(1, Vec2(5, 0))}));
    AutoreleasePool::drain();
    tick(0.1);
    EXPECT_EQ(scene_->getChildren().size(), 1u);
}

TEST_F(Actions, CallbacksMayStopRestartOrStartActions) {
    // Restart the very sequence that is running from its own call-back.
    int passes = 0;
    RefPtr<Action> seq;
    seq = Sequence::create({MoveBy::create(0.2f, Vec2(1, 0)), Call::create([&] {
                                if (++passes < 3) node_->runAction(seq.get());
                            })});
    node_->runAction(seq.get());
    ticks(20, 0.1);
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(node_->getPositionX(), 3);
    EXPECT_EQ(node_->getNumberOfRunningActions(), 0);

    // Stop everything and start something new from inside a call-back; the
    // new action starts progressing on the next tick.
    Node* n = add(Node::create());
    n->runAction(Sequence::create({Call::create([n] {
                                       n->stopAllActions();
                                       n->runAction(MoveBy::create(0.2f, Vec2(10, 0)));
                                   }),
                                   MoveBy::create(1, Vec2(1000, 0))}));
    tick(0.1);
    EXPECT_EQ(n->getPositionX(), 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1);
    ticks(2, 0.1);
    EXPECT_EQ(n->getPositionX(), 10);

    // Started on another node that is stepped later in the same tick: it
    // still waits for the next tick.
    Node* first = add(Node::create());
    Node* later = add(Node::create());
    first->runAction(Sequence::create({Delay::create(0.1f), Call::create([later] {
                                           later->runAction(MoveBy::create(0.2f, Vec2(10, 0)));
                                       })}));
    later->runAction(Delay::create(5));
    tick(0.1);
    EXPECT_EQ(later->getPositionX(), 0);
    tick(0.1);
    EXPECT_NEAR(later->getPositionX(), 5, 1e-4);
}

TEST_F(Actions, SceneReplacedFromACallbackStep) {
    Node* n = node_;
    n->runAction(Sequence::create({Delay::create(0.1f), Call::create([] {
                                       Director::get()->replaceScene(Scene::create());
                                   }),
                                   MoveBy::create(1, Vec2(100, 0))}));
    rt_.step(3);
    EXPECT_NE(rt_.scene(), scene_);
    rt_.step(3);  // the old scene and its nodes are gone; nothing ticks them
}

}  // namespace
