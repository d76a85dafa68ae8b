// Timed actions, their composition and the eases.
#pragma once

#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace eng {

// An action runs on one node. Time is tracked in double-precision seconds
// per step and per pass, so repeats of billions of passes keep their rhythm.
class Action : public Ref {
public:
    // Captures start values (position, scale, rotation, opacity, percentage).
    virtual void startWithTarget(Node* target);
    // Advances by dt. Returns the part of dt left over after the action
    // finished in this call (0 when it has not finished); sequences hand the
    // leftover to their next step.
    virtual double step(double dt) = 0;
    bool isDone() const { return done_; }
    // The stop hook: runs exactly once per start, at the natural end, on an
    // explicit stop or at node cleanup. Composites pass it to their running
    // inner parts only.
    virtual void stop();
    // A fresh, unstarted copy.
    virtual Action* clone() const = 0;
    // Seconds; infinity for repeat forever.
    virtual double getDuration() const = 0;

    Node* getTarget() const { return target_; }
    bool isStarted() const { return started_; }
    // Counts starts; composites use it to notice that a call-back inside
    // them stopped or restarted them while they were stepping.
    unsigned startCount() const { return starts_; }

    // Durations of at most this many seconds finish on their first step,
    // even a zero-length one (the first tick of a scene).
    static constexpr double kInstant = 0.001;
    // Seconds given as float, read back at their decimal value (0.3f is 0.3),
    // so a 0.3 s step at 10 ticks per second ends on the third tick.
    static double seconds(double s);

protected:
    Node* target_ = nullptr;
    bool started_ = false;
    bool done_ = false;
    unsigned starts_ = 0;
};

// An action of fixed duration driven by update(t), t in [0, 1] (eases may
// pass values outside). update(1) writes the exact target. Durations of 0 and
// tiny ones finish on their first step.
class FiniteAction : public Action {
public:
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    virtual void update(double t) = 0;
    double getDuration() const override { return duration_; }
    double getElapsed() const { return elapsed_; }
    // For custom timed actions (the game's SoundAction).
    virtual FiniteAction* reverse() const { return static_cast<FiniteAction*>(clone()); }

protected:
    explicit FiniteAction(double duration) : duration_(seconds(duration)) {}
    double duration_;
    double elapsed_ = 0;
};

// Position actions are stackable: each update adds the action's own increment
// since its previous update, so concurrent moves and direct sets add up. With
// no outside change a move ends exactly on its target.
class MoveBy : public FiniteAction {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Action* clone() const override;

protected:
    MoveBy(double d, const Vec2& delta) : FiniteAction(d), delta_(delta) {}
    void begin(const Vec2& end);
    Vec2 delta_;
    Vec2 start_, previous_, end_;
    double dx_ = 0, dy_ = 0;          // planned travel, exact in double
    double driftX_ = 0, driftY_ = 0;  // outside changes since the start
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& target);
    void startWithTarget(Node* target) override;  // delta = target - position now
    Action* clone() const override;

private:
    MoveTo(double d, const Vec2& to) : MoveBy(d, Vec2()), to_(to) {}
    Vec2 to_;
};

// Absolute; each axis from its own current value.
class ScaleTo : public FiniteAction {
public:
    static ScaleTo* create(float duration, float s);
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Action* clone() const override;

private:
    ScaleTo(double d, float sx, float sy) : FiniteAction(d), endX_(sx), endY_(sy) {}
    float endX_, endY_, startX_ = 1, startY_ = 1;
};

// Literal target: no shortest-path folding (720 spins twice).
class RotateTo : public FiniteAction {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Action* clone() const override;

private:
    RotateTo(double d, float to) : FiniteAction(d), to_(to) {}
    float to_, from_ = 0;
};

class RotateBy : public FiniteAction {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Action* clone() const override;

private:
    RotateBy(double d, float by) : FiniteAction(d), by_(by) {}
    float by_, from_ = 0;
};

// Opacity stored as a truncated integer; exactly the target at the end.
class FadeTo : public FiniteAction {
public:
    static FadeTo* create(float duration, int opacity);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Action* clone() const override;

protected:
    FadeTo(double d, int to) : FiniteAction(d), to_(to) {}
    int to_, from_ = 255;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    Action* clone() const override;

private:
    explicit FadeOut(double d) : FadeTo(d, 0) {}
};

class Show : public FiniteAction {
public:
    static Show* create();
    void update(double t) override;
    Action* clone() const override;

private:
    Show() : FiniteAction(0) {}
};

class Hide : public FiniteAction {
public:
    static Hide* create();
    void update(double t) override;
    Action* clone() const override;

private:
    Hide() : FiniteAction(0) {}
};

class Delay : public FiniteAction {
public:
    static Delay* create(float duration);
    void update(double) override {}
    Action* clone() const override;

private:
    explicit Delay(double d) : FiniteAction(d) {}
};

// Call-back step: runs exactly once when reached.
class Call : public FiniteAction {
public:
    static Call* create(std::function<void()> fn);
    void startWithTarget(Node* target) override;  // once per pass in a repeat
    void update(double t) override;
    Action* clone() const override;

private:
    explicit Call(std::function<void()> fn) : FiniteAction(0), fn_(std::move(fn)) {}
    std::function<void()> fn_;
    bool called_ = false;
};

// Call-back step that receives the node running the action.
class CallN : public FiniteAction {
public:
    static CallN* create(std::function<void(Node*)> fn);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Action* clone() const override;

private:
    explicit CallN(std::function<void(Node*)> fn) : FiniteAction(0), fn_(std::move(fn)) {}
    std::function<void(Node*)> fn_;
    bool called_ = false;
};

// Steps in order, each started when the one before ends (start values
// captured then); leftover time carries into the next step, so a tick that
// jumps past several steps still delivers each step's end value, in order.
class Sequence : public Action {
public:
    static Sequence* create(std::initializer_list<Action*> steps);
    static Sequence* create(const std::vector<Action*>& steps);
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    void stop() override;
    Action* clone() const override;
    double getDuration() const override;

private:
    std::vector<RefPtr<Action>> steps_;
    size_t current_ = 0;
    Action* step_ = nullptr;  // steps_[current_], one load less per tick
    bool stepRunning_ = false;
};

// All parts start together (a call-back inside runs at the start); done when
// the longest is done.
class Spawn : public Action {
public:
    static Spawn* create(std::initializer_list<Action*> parts);
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    void stop() override;
    Action* clone() const override;
    double getDuration() const override;

private:
    bool running(size_t i) const { return i < 64 ? (mask_ >> i) & 1 : more_[i - 64] != 0; }
    void setRunning(size_t i, bool on);
    std::vector<RefPtr<Action>> parts_;
    unsigned long long mask_ = 0;  // running parts, kept in the object
    std::vector<char> more_;       // parts beyond the 64th
};

// The inner action `times` times back to back (up to 4294967295).
class Repeat : public Action {
public:
    static Repeat* create(Action* inner, unsigned times);
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    void stop() override;
    Action* clone() const override;
    double getDuration() const override;

private:
    RefPtr<Action> inner_;
    unsigned times_ = 1, done_passes_ = 0;
    bool innerRunning_ = false;
};

// Restarts the inner action whenever it ends, carrying leftover time into the
// next round. An inner action of total duration 0 runs once per tick.
class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* inner);
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    void stop() override;
    Action* clone() const override;
    double getDuration() const override { return std::numeric_limits<double>::infinity(); }

private:
    RefPtr<Action> inner_;
    bool innerRunning_ = false;
};

// Back eases (overshoot 1.70158; in-out scales it by 1.525). Wrap one
// FiniteAction and remap its normalised time; f(1) = 1 exactly.
class EaseBackIn : public FiniteAction {
public:
    static EaseBackIn* create(FiniteAction* inner);
    static double ease(double t);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    void stop() override;
    Action* clone() const override;

protected:
    explicit EaseBackIn(FiniteAction* inner);
    RefPtr<FiniteAction> inner_;
};

class EaseBackOut : public EaseBackIn {
public:
    static EaseBackOut* create(FiniteAction* inner);
    static double ease(double t);
    void update(double t) override;
    Action* clone() const override;

private:
    using EaseBackIn::EaseBackIn;
};

class EaseBackInOut : public EaseBackIn {
public:
    static EaseBackInOut* create(FiniteAction* inner);
    static double ease(double t);
    void update(double t) override;
    Action* clone() const override;

private:
    using EaseBackIn::EaseBackIn;
};

// Plays a frame animation on a Sprite: frame k shows during
// [(k-1)·delay, k·delay), frame 1 on the first tick; the sprite keeps the
// last frame at the end. A missing frame picture is skipped, timing kept.
class Animate : public FiniteAction {
public:
    static Animate* create(FrameAnimation* animation);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Action* clone() const override;
    FrameAnimation* getAnimation() const { return animation_.get(); }

private:
    explicit Animate(FrameAnimation* a);
    RefPtr<FrameAnimation> animation_;
    Sprite* sprite_ = nullptr;
    int shown_ = -1;
};

// Percentage actions for ProgressBar targets.
class ProgressFromTo : public FiniteAction {
public:
    static ProgressFromTo* create(float duration, float from, float to);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Action* clone() const override;

protected:
    ProgressFromTo(double d, float from, float to, bool fromCurrent)
        : FiniteAction(d), from_(from), to_(to), fromCurrent_(fromCurrent) {}
    float from_, to_;
    bool fromCurrent_;
};

class ProgressTo : public ProgressFromTo {
public:
    static ProgressTo* create(float duration, float to);
    Action* clone() const override;

private:
    ProgressTo(double d, float to) : ProgressFromTo(d, 0, to, true) {}
};

// Runs every node's actions. Actions of a paused target wait.
class ActionManager {
public:
    // Running an action that already runs on the same node stops the old
    // run first (its stop hook runs), then starts afresh.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);  // stop hooks run
    void removeAction(Action* action);
    int numberOfRunningActions(const Node* target) const;
    // Whether an action that ends within `horizon` seconds runs on `target`
    // (a repeat forever never does, nor a repeat of 2^32 - 1 rounds).
    bool hasEndingActions(const Node* target, double horizon = 3600) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // Finished actions are removed, with their stop hook, on the tick they finish.
    void update(double dt);
    void removeAll();
    // Actions running on every target together (leak checks).
    size_t runningCount() const {
        size_t n = 0;
        for (const Bucket& b : buckets_) n += b.alive;
        return n;
    }

private:
    // One bucket per target, in order of first use; entries in run order.
    // Nothing is erased while update() runs: removed entries are marked dead
    // and keep their action alive until the compaction after the tick.
    struct Entry {
        RefPtr<Action> action;
        unsigned long long stamp;  // tick in which it was added
        bool alive;
    };
    struct Bucket {
        Node* target;
        std::vector<Entry> entries;
        unsigned alive = 0;
        bool paused = false;
    };
    Bucket* bucketOf(const Node* target);
    const Bucket* bucketOf(const Node* target) const;
    void stopEntry(size_t bucket, size_t entry);
    void enter() { ++busy_; }
    void leave();
    void compact();

    std::vector<Bucket> buckets_;
    std::unordered_map<const Node*, size_t> index_;
    unsigned long long tick_ = 0;
    int busy_ = 0;  // manager calls on the stack (hooks and steps re-enter)
    bool updating_ = false;
    bool dirty_ = false;
};

}  // namespace eng
