// The back eases: values at chosen times, the overshoot, exact ends.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Headless.h"

using namespace eng;

namespace {

struct EaseCase {
    const char* name;
    double (*f)(double);
    std::vector<std::pair<double, double>> values;  // t, f(t) worked out by hand
    double extremeT, extreme;                       // where it overshoots most, and by how much
};

const std::vector<EaseCase> kEases = {
    {"in", EaseBackIn::ease,
     {{0.1, -0.01431422}, {0.25, -0.0641365625}, {0.5, -0.0876975}, {0.75, 0.1825903125}, {0.9, 0.59117202}},
     0.4198975, -0.1000041},
    {"out", EaseBackOut::ease,
     {{0.1, 0.40882798}, {0.25, 0.8174096875}, {0.5, 1.0876975}, {0.75, 1.0641365625}, {0.9, 1.01431422}},
     0.5801025, 1.1000041},
    {"in-out", EaseBackInOut::ease,
     {{0.1, -0.037518552}, {0.25, -0.09968184375}, {0.5, 0.5}, {0.75, 1.09968184375}, {0.9, 1.037518552}},
     0.2406096, -0.1001514},
};

TEST(Eases, ValuesAtChosenTimes) {
    for (const auto& e : kEases) {
        SCOPED_TRACE(e.name);
        for (auto [t, v] : e.values) EXPECT_NEAR(e.f(t), v, 1e-9) << "t = " << t;
    }
}

TEST(Eases, OvershootPeaksAtAboutATenth) {
    for (const auto& e : kEases) {
        SCOPED_TRACE(e.name);
        EXPECT_NEAR(e.f(e.extremeT), e.extreme, 1e-6);
        // It is the extreme: a little either side is less far out.
        const double dir = e.extreme < 0 ? -1 : 1;
        EXPECT_LT(dir * e.f(e.extremeT - 0.01), dir * e.extreme);
        EXPECT_LT(dir * e.f(e.extremeT + 0.01), dir * e.extreme);
    }
    EXPECT_NEAR(EaseBackInOut::ease(1 - 0.2406096), 1.1001514, 1e-6);  // the in-out overshoots both ways
}

TEST(Eases, EndsAreExact) {
    for (const auto& e : kEases) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.f(0.0), 0.0);
        EXPECT_EQ(e.f(1.0), 1.0);
    }
}

// On a node: the eased move overshoots its target, then lands on it exactly.
class EasedMoves : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = rt_.runLayer(nullptr);
        rt_.step();
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) Director::get()->getActionManager()->update(0.1);
    }
    HeadlessRuntime rt_{1024, 768, 0.1};
    Scene* scene_ = nullptr;
};

TEST_F(EasedMoves, OvershootAndExactLanding) {
    struct Case {
        const char* name;
        std::function<FiniteAction*(FiniteAction*)> wrap;
        int tick;       // of 0.1 s in a 1 s move from x 0 to x -35.3
        double factor;  // ease value there
    };
    const std::vector<Case> cases = {
        {"in dips backwards first", [](FiniteAction* a) { return EaseBackIn::create(a); }, 4, -0.0993517},
        {"out overshoots the target", [](FiniteAction* a) { return EaseBackOut::create(a); }, 6, 1.0993517},
        {"in-out does both", [](FiniteAction* a) { return EaseBackInOut::create(a); }, 8, 1.0925557},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        scene_->addChild(n);
        n->setPosition(0, 20);
        n->runAction(c.wrap(MoveTo::create(1, Vec2(-35.3f, 20))));
        ticks(c.tick);
        EXPECT_NEAR(n->getPositionX(), -35.3 * c.factor, 1e-3);
        ticks(10 - c.tick);
        EXPECT_EQ(n->getPositionX(), -35.3f);
        EXPECT_EQ(n->getPositionY(), 20.0f);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    }
}

TEST_F(EasedMoves, EasedFadeStaysInRangeThroughTheOvershoot) {
    Node* up = Node::create();
    Node* down = Node::create();
    scene_->addChild(up);
    scene_->addChild(down);
    up->setOpacity(200);
    down->setOpacity(50);
    up->runAction(EaseBackOut::create(FadeTo::create(1, 255)));
    down->runAction(EaseBackOut::create(FadeTo::create(1, 0)));
    ticks(6);  // unclamped: about 260 and -5
    EXPECT_EQ(up->getOpacity(), 255);
    EXPECT_EQ(down->getOpacity(), 0);
    ticks(2);  // 0.8 s: still past the target, by less
    EXPECT_EQ(up->getOpacity(), 255);
    ticks(2);
    EXPECT_EQ(up->getOpacity(), 255);
    EXPECT_EQ(down->getOpacity(), 0);
}

}  // namespace
