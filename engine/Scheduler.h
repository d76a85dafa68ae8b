// Timers and per-frame callbacks keyed by (node, callback).
#pragma once

#include <unordered_set>
#include <vector>

#include "engine/Node.h"

namespace eng {

class Scheduler {
public:
    // One-shot; while the same pair is pending a new request changes nothing
    // (keep-first). The timer is removed before its callback runs, so asking
    // again from inside the callback makes a new one.
    void scheduleOnce(Node* target, Node::Callback cb, float delay);
    // First firing at `delay`, then `repeat` more (kRepeatForever: no end).
    void schedule(Node* target, Node::Callback cb, float interval, unsigned repeat, float delay);
    void schedulePerFrame(Node* target, Node::Callback cb);
    void unschedule(Node* target, Node::Callback cb);  // no-op when none
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, Node::Callback cb) const;
    // Whether `target` still waits for a timer that ends (one-shot or
    // counted); per-frame and forever-repeating ones do not count.
    bool hasEndingTimers(const Node* target) const;

    // Timers of a node outside the running scene wait; they start counting
    // when it enters.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Per-frame callbacks in registration order, then timers. A timer fires
    // at most once per tick; timers added during a tick are first checked on
    // the next one. Delay 0 fires on the next tick.
    void update(double dt);
    // Marks the start of a tick, before the actions run: timers that call-back
    // steps add during the action phase wait for the next tick as well.
    void beginTick();
    void removeAll();
    // Timers and per-frame callbacks still to fire (leak checks).
    size_t pendingCount() const {
        size_t n = 0;
        for (const Timer& t : perFrame_) n += t.alive;
        for (const Timer& t : timers_) n += t.alive;
        return n;
    }

private:
    // Timers of one kind in registration order. Nothing is erased while
    // update() runs: cancelled timers are marked dead and swept afterwards.
    struct Timer {
        Node* target;
        Node::Callback cb;
        double interval;   // between firings
        double due;        // counted time at which the next firing is due
        double elapsed;    // counted since scheduling or the last firing
        unsigned remaining;  // firings left after the next one
        bool forever;
        bool alive;
        unsigned long long stamp;  // tick in which it was added
    };
    Timer* find(std::vector<Timer>& list, const Node* target, Node::Callback cb);
    const Timer* find(const std::vector<Timer>& list, const Node* target, Node::Callback cb) const;
    void kill(Timer& t);
    void sweep();
    bool isPaused(const Node* n) const;

    std::vector<Timer> perFrame_;
    std::vector<Timer> timers_;
    std::unordered_set<const Node*> paused_;
    unsigned long long tick_ = 0;
    bool tickBegun_ = false;
    int busy_ = 0;
    bool dirty_ = false;
};

}  // namespace eng
