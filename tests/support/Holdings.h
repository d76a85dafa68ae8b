// What the running game holds: live engine objects, cached pictures,
// pending timers and running actions. Rounds through the game compare them
// to find what piles up.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "engine/Action.h"
#include "engine/Base.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"

namespace bbtest {

struct Holdings {
    long objects = 0;
    size_t pictures = 0, timers = 0, actions = 0;
};

inline std::ostream& operator<<(std::ostream& os, const Holdings& h) {
    return os << h.objects << " objects, " << h.pictures << " pictures, " << h.timers << " timers, " << h.actions
              << " actions";
}

inline Holdings holdings() {
    eng::AutoreleasePool::drain();  // what only waits for the end of the frame is not held
    // Nor are pictures no node shows: the next scene switch lets them go.
    eng::TextureCache::get()->releaseUnused();
    eng::Director* d = eng::Director::get();
    return {eng::Ref::liveCount(), eng::TextureCache::get()->size(), d->getScheduler()->pendingCount(),
            d->getActionManager()->runningCount()};
}

// Nothing more held later than earlier (and the counter saw the scene).
inline ::testing::AssertionResult holdsNoMore(const Holdings& later, const Holdings& earlier) {
    // A picture still cached is one a node shows (holdings() let the others
    // go), so nodes are what count: two leaves may share one picture or not.
    if (earlier.objects > 0 && later.objects - long(later.pictures) <= earlier.objects - long(earlier.pictures) &&
        later.timers == earlier.timers && later.actions == earlier.actions)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "earlier: " << earlier << "; later: " << later;
}

}  // namespace bbtest
