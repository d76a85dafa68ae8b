// Timers and per-frame callbacks keyed by (node, callback).
#pragma once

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

    // Timers of a node outside the running scene wait; they start counting
    // when it enters.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Per-frame callbacks in registration order, then timers. A timer fires
    // at most once per tick; timers added during a tick are first checked on
    // the next one. Delay 0 fires on the next tick.
    void update(double dt);
    void removeAll();

private:
    struct Timer {
        Node* target;
        Node::Callback cb;
        double interval, delay, elapsed;
        unsigned repeat, fired;
        bool perFrame, once, alive, fresh;
    };
    std::vector<Timer> timers_;
    std::vector<Node*> paused_;
    bool updating_ = false;
    bool isPaused(const Node* n) const;
};

}  // namespace eng
