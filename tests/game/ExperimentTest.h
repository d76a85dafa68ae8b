// The fixture every experiment's scene tests share: the scene shown on its
// own with a 768-high window's pick lift, and what the tests ask of it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Driver.h"

#include "services/GameState.h"
#include "kit/ParticleSetup.h"

namespace bbtest {

// Phase 1 as a child plays it: the finger just below a panel tool (its pick
// point is 30 above the finger), then towards the pulsing ring on the tool's
// place until the tool lands. Returns whether it landed.
inline bool panelToolToRing(Driver& d, eng::Sprite* tool) {
    const eng::Vec2 grip = Driver::centreOf(tool) - eng::Vec2(0, 30);
    d.press(grip);
    d.move(grip + eng::Vec2(2, 2));  // the ring shows on the tool's place
    const eng::Vec2 to = Driver::centreOf(d.sprite("Indication.png"));
    for (int k = 1; k <= 12 && tool->isVisible(); ++k) d.move(grip + (to - grip) * (k / 12.0f));
    d.release(to);
    return !tool->isVisible();
}

template <class E>
class ExperimentTest : public ::testing::Test {
protected:
    explicit ExperimentTest(std::string pickSound) : pickSound_(std::move(pickSound)) {}

    void SetUp() override {
        pickPointY = 50;  // what the main screen sets on a 768-high window
        d.show(E::scene());
        e = d.find<E>();
        ASSERT_NE(e, nullptr);
    }

    eng::Sprite* copy(int n) const { return e->tableCopy(n); }
    long played(const std::string& file) const {
        const auto p = d.playedEffects();
        return std::count(p.begin(), p.end(), file);
    }
    bool stopped(unsigned id) const {
        const auto s = d.stoppedEffects();
        return std::find(s.begin(), s.end(), id) != s.end();
    }
    // Whether a press at p takes anything up (every pick plays the pick
    // sound); the finger is lifted again.
    bool pressPicks(const eng::Vec2& p) {
        const long before = played(pickSound_);
        d.press(p);
        const bool picked = played(pickSound_) > before;
        d.release(p);
        return picked;
    }
    // The ParticleSetup added last.
    ParticleSetup* lastBurst() const {
        ParticleSetup* last = nullptr;
        for (eng::Node* n : e->getChildren())
            if (auto* p = dynamic_cast<ParticleSetup*>(n)) last = p;
        return last;
    }

    Driver d;
    E* e = nullptr;

private:
    std::string pickSound_;
};

}  // namespace bbtest
