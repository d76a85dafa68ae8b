// Timers and per-frame callbacks keyed by (node, callback).
//
// Callbacks may schedule, cancel, destroy nodes or switch scenes. The lists
// are walked by index, re-read after every callback, and only swept once the
// outermost scheduler call has returned; a cancelled timer is never fired and
// its node never touched again.
#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"

namespace eng {

namespace {
constexpr double kTimeEps = 1e-9;  // ticks of 1/60 s summed land a hair short
}

Scheduler::Timer* Scheduler::find(std::vector<Timer>& list, const Node* target, Node::Callback cb) {
    for (Timer& t : list)
        if (t.alive && t.target == target && t.cb == cb) return &t;
    return nullptr;
}

const Scheduler::Timer* Scheduler::find(const std::vector<Timer>& list, const Node* target, Node::Callback cb) const {
    for (const Timer& t : list)
        if (t.alive && t.target == target && t.cb == cb) return &t;
    return nullptr;
}

void Scheduler::kill(Timer& t) {
    t.alive = false;
    dirty_ = true;
}

bool Scheduler::isPaused(const Node* n) const { return !paused_.empty() && paused_.count(n) != 0; }

void Scheduler::scheduleOnce(Node* target, Node::Callback cb, float delay) {
    if (!target || !cb) return;
    if (find(timers_, target, cb)) return;  // keep-first: the pending one stands
    timers_.push_back(Timer{target, cb, 0, Action::seconds(delay), 0, 0, false, true, tick_});
}

void Scheduler::schedule(Node* target, Node::Callback cb, float interval, unsigned repeat, float delay) {
    if (!target || !cb) return;
    // One timer per pair: a new repeating request replaces the old one.
    if (Timer* old = find(timers_, target, cb)) kill(*old);
    const bool forever = repeat == kRepeatForever;
    timers_.push_back(Timer{target, cb, Action::seconds(interval), Action::seconds(delay), 0, forever ? 0u : repeat,
                            forever, true, tick_});
    if (busy_ == 0 && dirty_) sweep();
}

void Scheduler::schedulePerFrame(Node* target, Node::Callback cb) {
    if (!target || !cb) return;
    if (find(perFrame_, target, cb)) return;
    perFrame_.push_back(Timer{target, cb, 0, 0, 0, 0, true, true, tick_});
}

void Scheduler::unschedule(Node* target, Node::Callback cb) {
    if (Timer* t = find(timers_, target, cb)) kill(*t);
    if (Timer* t = find(perFrame_, target, cb)) kill(*t);
    if (busy_ == 0 && dirty_) sweep();
}

void Scheduler::unscheduleAll(Node* target) {
    for (Timer& t : timers_)
        if (t.alive && t.target == target) kill(t);
    for (Timer& t : perFrame_)
        if (t.alive && t.target == target) kill(t);
    // Called from the node's destructor too: a later node at the same
    // address must not inherit the mark.
    paused_.erase(target);
    if (busy_ == 0 && dirty_) sweep();
}

bool Scheduler::isScheduled(const Node* target, Node::Callback cb) const {
    return find(timers_, target, cb) || find(perFrame_, target, cb);
}

bool Scheduler::hasEndingTimers(const Node* target) const {
    for (const Timer& t : timers_)
        if (t.alive && !t.forever && t.target == target) return true;
    return false;
}

void Scheduler::pauseTarget(Node* target) {
    if (target) paused_.insert(target);
}

void Scheduler::resumeTarget(Node* target) { paused_.erase(target); }

void Scheduler::update(double dt) {
    if (!(dt > 0)) dt = 0;
    // Anything added from the tick's start on carries this stamp and waits a tick.
    if (!tickBegun_) ++tick_;
    tickBegun_ = false;
    ++busy_;

    const size_t nf = perFrame_.size();
    for (size_t i = 0; i < nf; ++i) {
        const Timer& t = perFrame_[i];
        if (!t.alive || t.stamp == tick_ || isPaused(t.target) || !t.target->isRunning()) continue;
        Node* target = t.target;
        Node::Callback cb = t.cb;
        (target->*cb)(static_cast<float>(dt));
    }

    const size_t nt = timers_.size();
    for (size_t i = 0; i < nt; ++i) {
        Timer& t = timers_[i];
        if (!t.alive || t.stamp == tick_ || isPaused(t.target) || !t.target->isRunning()) continue;
        t.elapsed += dt;
        if (t.elapsed + kTimeEps < t.due) continue;
        Node* target = t.target;
        Node::Callback cb = t.cb;
        const float counted = static_cast<float>(t.elapsed);
        if (!t.forever && t.remaining == 0) {
            kill(t);  // gone before the callback runs: asking again makes a new one
        } else {
            if (!t.forever) --t.remaining;
            double left = t.elapsed - t.due;
            if (left < 0) left = 0;
            // At most one firing per tick: a long tick skips the firings it
            // jumped over (keeping the rhythm) instead of bursting later.
            if (t.interval > 0 && left >= t.interval) left = std::fmod(left, t.interval);
            t.elapsed = left;
            t.due = t.interval;
        }
        (target->*cb)(counted);  // `t` may be stale from here on
    }

    --busy_;
    if (busy_ == 0 && dirty_) sweep();
}

void Scheduler::beginTick() {
    ++tick_;
    tickBegun_ = true;
}

void Scheduler::removeAll() {
    for (Timer& t : timers_) kill(t);
    for (Timer& t : perFrame_) kill(t);
    paused_.clear();
    if (busy_ == 0) sweep();
}

void Scheduler::sweep() {
    dirty_ = false;
    auto dead = [](const Timer& t) { return !t.alive; };
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), dead), timers_.end());
    perFrame_.erase(std::remove_if(perFrame_.begin(), perFrame_.end(), dead), perFrame_.end());
}

}  // namespace eng
