// Timers and per-frame callbacks: keyed one-shots, repeats, order, node life.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Headless.h"
#include "engine/Scheduler.h"

using namespace eng;

namespace {

// Records when each of its callbacks fires, in one shared log.
struct Log {
    // Moves only in Timers::tick(), so under rt_.step() the stamps stand still and only the names
    // and their order mean something.
    double now = 0;
    std::vector<std::pair<std::string, double>> fired;
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& f : fired) out.push_back(f.first);
        return out;
    }
    std::vector<double> times(const std::string& name) const {
        std::vector<double> out;
        for (const auto& f : fired)
            if (f.first == name) out.push_back(f.second);
        return out;
    }
};

class Probe : public Node {
public:
    // The returned probe is autoreleased: a caller that wants it past the next pool drain must
    // give it a parent or hold it in a RefPtr. The log is borrowed and has to outlive the probe's
    // callbacks.
    static Probe* create(Log* log, std::string name) {
        auto* p = new Probe();
        p->log_ = log;
        p->name_ = std::move(name);
        p->init();
        p->autorelease();
        return p;
    }
    void a(float) { note("a"); }
    void b(float) { note("b"); }
    void frame(float) { note("frame"); }
    void frameWithWork(float) {
        note("frame");
        // Runs a copy, because the work may clear onFrame while it is still executing.
        if (auto work = onFrame) work();
    }
    std::function<void()> onFrame;  // extra work done inside frameWithWork()
    std::function<void()> onA;  // extra work done inside a()
    void aWithWork(float) {
        note("a");
        // A copy: the work may destroy this node, and onA with it.
        if (auto work = onA) work();
    }

private:
    // Entries read "node.callback", such as "p.a". aWithWork() and frameWithWork() log under the
    // plain "a" and "frame", so tests look for those names whichever variant they scheduled.
    void note(const char* cb) { log_->fired.emplace_back(name_ + "." + cb, log_->now); }
    Log* log_ = nullptr;
    std::string name_;
};

// Gives each test a running scene with one probe in it. tick() drives the scheduler alone and
// moves the log's clock with it; tests that need actions or scene changes call rt_.step() instead,
// which runs the director's whole frame.
class Timers : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = rt_.runLayer(nullptr);
        rt_.step();
        p_ = probe("p");
    }
    Probe* probe(const char* name) {
        Probe* p = Probe::create(&log_, name);
        scene_->addChild(p);
        return p;
    }
    Scheduler* sched() { return Director::get()->getScheduler(); }
    // The clock moves before the update, so a firing carries the time at the end of its tick: a
    // 0.5 s delay under 0.1 s ticks is stamped 0.5, on the fifth tick.
    void tick(double dt) {
        log_.now += dt;
        sched()->update(dt);
    }
    void ticks(int n, double dt) {
        for (int i = 0; i < n; ++i) tick(dt);
    }
    // Adding 0.1 over and over drifts in binary. Rounding to whole milliseconds and dividing by
    // 1000 yields the same double as a literal like 2.7, so the tests can compare vectors exactly.
    static std::vector<double> near(std::vector<double> v) {
        for (double& x : v) x = std::round(x * 1000) / 1000;
        return v;
    }

    HeadlessRuntime rt_{1024, 768, 0.1};
    Scene* scene_ = nullptr;
    Probe* p_ = nullptr;
    Log log_;
};

TEST_F(Timers, OneShotFiresOnceWhenItsDelayHasPassed) {
    p_->scheduleOnce(&Probe::a, 0.5f);
    EXPECT_TRUE(p_->isScheduled(&Probe::a));
    // Two seconds, four times the delay, so a timer that wrongly repeated would show up as extra
    // entries.
    ticks(20, 0.1);
    EXPECT_EQ(near(log_.times("p.a")), std::vector<double>{0.5});
    EXPECT_FALSE(p_->isScheduled(&Probe::a));
}

// Timers that end (one-shots, counted repeats) are told from the ones that
// never do, node by node.
TEST_F(Timers, EndingTimersAreToldFromPerFrameAndForeverOnes) {
    p_->schedulePerFrame(&Probe::frame);
    p_->schedule(&Probe::b, 0.2f);  // forever
    EXPECT_FALSE(sched()->hasEndingTimers(p_));
    p_->scheduleOnce(&Probe::a, 0.3f);
    EXPECT_TRUE(sched()->hasEndingTimers(p_));
    EXPECT_FALSE(sched()->hasEndingTimers(probe("q")));
    ticks(3, 0.1);
    EXPECT_FALSE(sched()->hasEndingTimers(p_)) << "fired";
    // The repeat count excludes the first firing: 1 means two rounds. With no delay they come on
    // the next two ticks, after which nothing that ends is left.
    p_->schedule(&Probe::a, 0.1f, 1, 0);
    EXPECT_TRUE(sched()->hasEndingTimers(p_));
    ticks(2, 0.1);
    EXPECT_FALSE(sched()->hasEndingTimers(p_)) << "both rounds done";
}

TEST_F(Timers, ZeroDelayFiresOnTheNextTickNeverInsideTheCall) {
    p_->scheduleOnce(&Probe::a, 0);
    EXPECT_TRUE(log_.fired.empty());
    // A delay of 0 is already due with no time elapsed, so the tick need not advance the clock.
    tick(0);  // even a zero-length tick
    EXPECT_EQ(log_.names(), std::vector<std::string>{"p.a"});
}

// Experiment 7: asking again while pending changes nothing, neither a
// shorter nor a longer delay.
TEST_F(Timers, AskingAgainWhilePendingKeepsTheFirstTime) {
    struct Case {
        float first, second;
        int askAfterTicks;
        double firesAt;
    };
    // Had the second request replaced the first, the firings would come at 1.0, at 8.0 (asked at
    // 1.0 plus 7) and at 2.9 (the tick after 2.8). The 100 ticks that follow are long enough to
    // expose each of these.
    for (const Case& c : {Case{5, 1, 0, 5.0}, Case{2, 7, 10, 2.0}, Case{7, 0, 28, 7.0}}) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        // Assigning in place keeps the log's address, which every probe holds, and sets the clock
        // back to 0 for this case.
        log_ = Log{};
        Probe* p = probe("k");
        p->scheduleOnce(&Probe::a, c.first);
        ticks(c.askAfterTicks, 0.1);
        p->scheduleOnce(&Probe::a, c.second);
        ticks(100, 0.1);
        EXPECT_EQ(near(log_.times("k.a")), std::vector<double>{c.firesAt});
    }
}

TEST_F(Timers, KeysAreNodeAndCallbackTogether) {
    Probe* q = probe("q");
    // Keyed by callback alone, q's request would be lost to the pending one of p_; keyed by node
    // alone, b would be lost to a.
    p_->scheduleOnce(&Probe::a, 0.3f);
    p_->scheduleOnce(&Probe::b, 0.1f);
    q->scheduleOnce(&Probe::a, 0.2f);
    ticks(5, 0.1);
    EXPECT_EQ(log_.names(), (std::vector<std::string>{"p.b", "q.a", "p.a"}));
}

TEST_F(Timers, AOneShotIsGoneBeforeItsCallbackRuns) {
    bool seenScheduled = true;
    p_->onA = [&] {
        seenScheduled = p_->isScheduled(&Probe::aWithWork);
        // The callback logs before it runs this work, so the size is 1, 2, 3 on successive runs
        // and the third does not reschedule. Asking again works here only because the key is
        // already free; while pending, the request would be ignored.
        if (log_.fired.size() < 3) p_->scheduleOnce(&Probe::aWithWork, 0.2f);
    };
    p_->scheduleOnce(&Probe::aWithWork, 0.2f);
    ticks(20, 0.1);
    EXPECT_FALSE(seenScheduled);
    EXPECT_EQ(near(log_.times("p.a")), (std::vector<double>{0.2, 0.4, 0.6}));
}

// Experiment 10's narration: 0.2 s after creation and once more 2.5 s later.
TEST_F(Timers, RepeatingWithFirstDelayIntervalAndCount) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        std::vector<double> at;
    };
    // A timer fires repeat + 1 times: first after the delay, then at the interval, so 0.2 + 2.5
    // gives 2.7. In the last case repeat is 0, so the interval never matters.
    const std::vector<Case> cases = {
        {2.5f, 1, 0.2f, {0.2, 2.7}},
        {3.5f, 1, 0.2f, {0.2, 3.7}},
        {1, 3, 0, {0.1, 1.0, 2.0, 3.0}},  // the rhythm counts from scheduling
        {0.5f, 0, 1, {1.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        log_ = Log{};
        Probe* p = probe("r");
        p->schedule(&Probe::a, c.interval, c.repeat, c.delay);
        ticks(100, 0.1);
        EXPECT_EQ(near(log_.times("r.a")), c.at);
        EXPECT_FALSE(p->isScheduled(&Probe::a));
    }
}

TEST_F(Timers, EveryNSecondsFirstFiresAfterN) {
    // Without a delay argument the first firing waits one full interval, and the repeat has no
    // end.
    p_->schedule(&Probe::a, 2.0f);
    ticks(65, 0.1);
    EXPECT_EQ(near(log_.times("p.a")), (std::vector<double>{2, 4, 6}));
    EXPECT_TRUE(p_->isScheduled(&Probe::a));
}

TEST_F(Timers, AtMostOneFiringPerTickAndNoCatchUp) {
    p_->schedule(&Probe::a, 1.0f);
    // The due times 1 to 5 all pass in this one tick, yet give a single firing. The next is due at
    // 6.0, on the original rhythm, not at 6.5, one interval after the late one.
    tick(5.5);  // a long stall
    tick(0.1);
    tick(0.1);
    EXPECT_EQ(log_.times("p.a").size(), 1u);
    ticks(3, 0.1);  // the rhythm goes on: 6.0
    EXPECT_EQ(near(log_.times("p.a")), (std::vector<double>{5.5, 6.0}));

    Probe* q = probe("q");
    q->schedule(&Probe::b, 0, kRepeatForever, 0);  // interval 0: once per tick
    ticks(4, 0.1);
    EXPECT_EQ(log_.times("q.b").size(), 4u);
}

TEST_F(Timers, PerFrameCallbacksRunInRegistrationOrderBeforeTimers) {
    Probe* q = probe("q");
    p_->scheduleOnce(&Probe::a, 0);
    q->schedulePerFrame(&Probe::frame);
    p_->schedulePerFrame(&Probe::frame);
    // It also leaves q's place in the order unchanged: q still runs before p_.
    q->schedulePerFrame(&Probe::frame);  // no second registration
    tick(0.1);
    tick(0.1);
    EXPECT_EQ(log_.names(), (std::vector<std::string>{"q.frame", "p.frame", "p.a", "q.frame", "p.frame"}));
}

TEST_F(Timers, TimersAddedDuringATickAreCheckedFromTheNextOne) {
    Probe* q = probe("q");
    p_->onA = [&] {
        q->scheduleOnce(&Probe::a, 0);
        q->schedulePerFrame(&Probe::frame);
    };
    p_->scheduleOnce(&Probe::aWithWork, 0);
    tick(0.1);
    EXPECT_EQ(log_.names(), std::vector<std::string>{"p.a"});
    tick(0.1);
    EXPECT_EQ(log_.names(), (std::vector<std::string>{"p.a", "q.frame", "q.a"}));

    // From a per-frame callback, before the timers of the same tick run.
    log_ = Log{};
    Probe* r = probe("r");
    // The work clears itself, so b is requested only once although the per-frame callback keeps
    // running.
    r->onFrame = [r] {
        r->scheduleOnce(&Probe::b, 0);
        r->onFrame = nullptr;
    };
    r->schedulePerFrame(&Probe::frameWithWork);
    tick(0.1);
    EXPECT_TRUE(log_.times("r.b").empty());
    tick(0.1);
    EXPECT_EQ(log_.times("r.b").size(), 1u);
}

// A call-back step runs in the action phase of the director's tick, before
// the timers: what it schedules must not count that tick's time either.
TEST_F(Timers, TimersAddedByACallBackStepWaitForTheNextTick) {
    // Needs rt_.step(), since tick() updates only the scheduler and would never advance the
    // action. If frame 1's own 0.1 s were counted, the timer would fire on frame 2.
    p_->runAction(Sequence::create({Delay::create(0.1f), Call::create([this] { p_->scheduleOnce(&Probe::a, 0.2f); })}));
    int framesUntilFired = 0;
    for (int i = 0; i < 10 && log_.fired.empty(); ++i) {
        rt_.step();  // 0.1 s frames
        ++framesUntilFired;
    }
    // Frame 1 reaches the call-back; 0.2 s of later frames fire it on frame 3.
    EXPECT_EQ(framesUntilFired, 3);
}

TEST_F(Timers, CancelOneOrAll) {
    p_->scheduleOnce(&Probe::a, 0.2f);
    p_->schedule(&Probe::b, 0.1f);
    p_->schedulePerFrame(&Probe::frame);
    p_->unschedule(&Probe::a);
    p_->unschedule(&Probe::aWithWork);  // never scheduled: nothing happens
    ticks(3, 0.1);
    EXPECT_TRUE(log_.times("p.a").empty());
    EXPECT_EQ(log_.times("p.b").size(), 3u);
    p_->unscheduleAllCallbacks();
    ticks(3, 0.1);
    EXPECT_EQ(log_.times("p.b").size(), 3u);
    EXPECT_EQ(log_.times("p.frame").size(), 3u);
    EXPECT_FALSE(p_->isScheduled(&Probe::b));
}

TEST_F(Timers, CancelledFromAnEarlierCallbackOfTheSameTick) {
    Probe* q = probe("q");
    // Both timers are due on the same tick, but p_ scheduled first and so runs first; q's timer is
    // dropped although its time has come.
    p_->onA = [&] { q->unschedule(&Probe::a); };
    p_->scheduleOnce(&Probe::aWithWork, 0.1f);
    q->scheduleOnce(&Probe::a, 0.1f);
    ticks(3, 0.1);
    EXPECT_EQ(log_.names(), std::vector<std::string>{"p.a"});
}

TEST_F(Timers, TimersOfANodeOutsideTheSceneWaitAndCountFromEntering) {
    // The RefPtr keeps the probe alive while it has no parent. The ten ticks outside the scene
    // count for nothing, so 0.5 s from entering at 1.0 gives 1.5.
    RefPtr<Probe> loose(Probe::create(&log_, "loose"));
    loose->scheduleOnce(&Probe::a, 0.5f);
    loose->schedulePerFrame(&Probe::frame);
    ticks(10, 0.1);
    EXPECT_TRUE(log_.fired.empty());
    scene_->addChild(loose.get());
    ticks(5, 0.1);
    EXPECT_EQ(near(log_.times("loose.a")), std::vector<double>{1.5});
    EXPECT_EQ(log_.times("loose.frame").size(), 5u);
}

TEST_F(Timers, PausedTargetsStopCountingAndResumeWhereTheyWere) {
    p_->scheduleOnce(&Probe::a, 0.5f);
    ticks(3, 0.1);
    sched()->pauseTarget(p_);
    ticks(10, 0.1);
    EXPECT_TRUE(log_.fired.empty());
    sched()->resumeTarget(p_);
    // 0.3 s had been counted before the pause, so 0.2 s remain: two ticks after the ten paused
    // ones, at 1.5.
    ticks(2, 0.1);
    EXPECT_EQ(near(log_.times("p.a")), std::vector<double>{1.5});
}

// A node removed (and destroyed) from inside its own timer: its other
// timers never fire and nothing touches it again (the sanitizer build watches).
TEST_F(Timers, NodeDestroyedInsideItsOwnCallback) {
    Probe* q = probe("q");
    q->onA = [q] { q->removeFromParent(); };
    q->scheduleOnce(&Probe::aWithWork, 0.1f);
    q->scheduleOnce(&Probe::b, 0.1f);
    q->schedulePerFrame(&Probe::frame);
    p_->scheduleOnce(&Probe::b, 0.1f);
    // Without this, the pool's reference would keep q alive past removeFromParent(), and the node
    // would not be destroyed inside its own callback.
    AutoreleasePool::drain();  // the scene is q's only owner
    ticks(3, 0.1);
    EXPECT_EQ(log_.names(), (std::vector<std::string>{"q.frame", "q.a", "p.b"}));
}

TEST_F(Timers, SceneReplacedFromAScheduledCallbackFreezesTheOldOne) {
    p_->onA = [] { Director::get()->replaceScene(Scene::create()); };
    p_->scheduleOnce(&Probe::aWithWork, 0.1f);
    p_->scheduleOnce(&Probe::b, 0.1f);
    // Like b, this is due on the same tick as a but registered later, so its turn comes after the
    // scene has been replaced and it must stay silent.
    p_->schedule(&Probe::frame, 0.1f);
    rt_.step(5);
    EXPECT_EQ(log_.names(), std::vector<std::string>{"p.a"});
    EXPECT_NE(rt_.scene(), scene_);
}

}  // namespace
