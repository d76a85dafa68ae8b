// What the rounds tests share: the road from launch to the level list, and
// what the engine holds (live objects, cached pictures, timers, running
// actions), compared between an early round and a late one.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "Driver.h"
#include "engine/Action.h"
#include "engine/Base.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"

#include "LevelScreen.h"
#include "MainScreen.h"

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
    eng::Director* d = eng::Director::get();
    return {eng::Ref::liveCount(), eng::TextureCache::get()->size(), d->getScheduler()->pendingCount(),
            d->getActionManager()->runningCount()};
}

// Launch to the level list at page 1, slide-in finished.
inline void reachLevelList(Driver& d) {
    d.launch();
    d.advance(4.2);
    ASSERT_EQ(d.sceneName(), "MainScreen");
    d.tap(d.find<MainScreen>()->playButton());
    d.advance(5.5 + 1.6);
    ASSERT_EQ(d.sceneName(), "LevelScreen");
}

}  // namespace bbtest
