// Design-space conversions, the host's squeeze and the scene-switch rule.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "Driver.h"
#include "engine/Action.h"
#include "engine/Director.h"

#include "services/AndroidJNI.h"
#include "services/DesignSpace.h"
#include "services/GameState.h"

using namespace bbtest;
using eng::Director;
using eng::Vec2;

namespace {

// A squeezable screen reduced to its view-scaling pair.
class SqueezableLayer : public eng::Layer {
public:
    static SqueezableLayer* create() { return createAutoreleased<SqueezableLayer>(); }
    bool init() override {
        if (!Layer::init()) return false;
        // With the flag set, a squeeze that is already pending is applied during construction.
        // Without it, the layer starts at full height and the per-frame callback has to pick the
        // squeeze up.
        if (initAtBuild) scaleMyViewInit(this, true, true);
        schedulePerFrame(&SqueezableLayer::ScaleMyView);
        return true;
    }
    void ScaleMyView(float) { scaleMyViewPerFrame(this); }
    // Static because create() takes no arguments. It must be set before the layer is created, and
    // it keeps its value between tests, so each test that builds such a layer sets it first.
    static bool initAtBuild;
};
bool SqueezableLayer::initAtBuild = false;

eng::Scene* squeezableScene(bool initAtBuild) {
    SqueezableLayer::initAtBuild = initAtBuild;
    return sceneWithLayer<SqueezableLayer>();
}

}  // namespace

TEST(DesignSpace, ConversionsFollowTheWindowSize) {
    struct Case {
        float w, h;
        Vec2 centre;
        float scale, sx, sy;
    };
    // The design space is 1024 x 768. At 1280 x 720 the axes stretch by 1280 / 1024 = 1.25 and 720
    // / 768 = 0.9375, and the uniform scale is their mean, 1.09375. Points follow their own axis,
    // so 512 becomes 640 and 384 becomes 360.
    const Case cases[] = {
        {1024, 768, {512, 384}, 1.0f, 1.0f, 1.0f},
        {2048, 1536, {1024, 768}, 2.0f, 2.0f, 2.0f},
        {1280, 720, {640, 360}, (1.25f + 0.9375f) / 2, 1.25f, 0.9375f},
    };
    for (const Case& c : cases) {
        // Without a design resolution the window is the frame itself.
        eng::HeadlessRuntime rt(c.w, c.h);
        EXPECT_EQ(designPoint(512, 384), c.centre);
        EXPECT_FLOAT_EQ(designScale(), c.scale);
        eng::Node* n = eng::Node::create();
        windowStretch(n);
        EXPECT_EQ(n->getScaleX(), c.sx);
        EXPECT_EQ(n->getScaleY(), c.sy);
        EXPECT_FLOAT_EQ(designX(100), 100 * c.sx);
        EXPECT_FLOAT_EQ(designY(100), 100 * c.sy);
    }
}

// Leading white space and one sign are accepted, and reading stops at the first character that is
// no digit, so "12.9" gives 12 and "- 5" gives 0. Values outside the int range end at INT_MAX or
// INT_MIN instead of wrapping.
TEST(DesignSpace, HostIntegerReadsLikeStrtolAndClamps) {
    const std::pair<const char*, int> cases[] = {
        {"89", 89}, {"  42abc", 42}, {"\t\n5", 5}, {"+7", 7}, {"-1", -1}, {"-0", 0},
        {"abc", 0}, {"", 0}, {"- 5", 0}, {"+", 0}, {"12.9", 12},
        {"2147483647", INT_MAX}, {"2147483648", INT_MAX}, {"99999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN}, {"-2147483649", INT_MIN}, {"-99999999999999999999999", INT_MIN},
    };
    for (const auto& [text, n] : cases) EXPECT_EQ(parseHostInteger(text), n) << '"' << text << '"';
    // Kept out of the table because the failure message there streams the text, which is not
    // allowed for a null pointer.
    EXPECT_EQ(parseHostInteger(nullptr), 0);
}

TEST(Squeeze, HostTextSetsThePercentageAndLogsIt) {
    struct Case {
        const char* text;
        float pixels;
        const char* line;
    };
    // The percentage is the number plus one, held between 0 and 100: "89" gives 90, "-1" gives 0,
    // and text without a number reads as 0 and gives 1. The log reports the number as read, even
    // where the percentage was bounded, as with 200000.
    const Case cases[] = {
        {"89", 90.0f, "89 View Scale"},
        {"no number", 1.0f, "0 View Scale"},
        {"-1", 0.0f, "-1 View Scale"},
        // Bounded to what a screen can show: from nothing to its full height.
        {"99999999999", 100.0f, "ScaleMyView: 2147483647 is beyond what a screen can show; 99 used"},
        {"-99999999999999999999", 0.0f, "ScaleMyView: -2147483648 is beyond what a screen can show; -1 used"},
        {"200000", 100.0f, "200000 View Scale"},
        {"100", 100.0f, "100 View Scale"},
        {"99", 100.0f, "99 View Scale"},
        {"-2", 0.0f, "-2 View Scale"},
    };
    for (const Case& c : cases) {
        Driver d;
        AndroidJNI::ScaleMyView(c.text);
        EXPECT_EQ(ScalePixels, c.pixels) << c.text;
        EXPECT_TRUE(IsScaleWithAnimation);
        EXPECT_TRUE(d.logged(c.line)) << c.line;
    }
}

TEST(Squeeze, RunningLayerAnimatesInHalfASecondWithItsTopEdgeFixed) {
    Driver d;
    d.show(squeezableScene(false));
    auto* layer = d.find<SqueezableLayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getScaleY(), 1.0f);  // nothing pending: full height

    AndroidJNI::ScaleMyView("89");
    d.step();
    // The first frame consumes the request and starts the animation. If the flag stayed set, later
    // frames would start it again.
    EXPECT_FALSE(IsScaleWithAnimation);
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 1.0f));
    d.advance(0.25);
    EXPECT_GT(layer->getScaleY(), 0.9f);
    EXPECT_LT(layer->getScaleY(), 1.0f);
    // Together with the 0.25 s above this passes the half second, so the scale must have landed
    // exactly on its target.
    d.advance(0.3);
    EXPECT_EQ(layer->getScaleY(), 0.9f);
    EXPECT_EQ(layer->getScaleX(), 1.0f);
    // With the anchor on the top edge, scaling to 0.9 leaves y = 768 in place and lifts the bottom
    // edge to 76.8.
    EXPECT_FLOAT_EQ(layer->convertToWorldSpace(Vec2(0, 768)).y, 768.0f);
    EXPECT_FLOAT_EQ(layer->convertToWorldSpace(Vec2(0, 0)).y, 768.0f * 0.1f);
}

TEST(Squeeze, ZeroScaleFromMinusOneIsHarmless) {
    Driver d;
    d.show(squeezableScene(false));
    AndroidJNI::ScaleMyView("-1");
    d.advance(0.6);
    auto* layer = d.find<SqueezableLayer>();
    EXPECT_EQ(layer->getScaleY(), 0.0f);
    // At scale 0 the layer's transform has no inverse, yet a touch has to be converted through it.
    // No check follows; the test passes by getting through the tap and the frames after it.
    d.tap(design(500, 500));  // conversions through a singular layer
    d.advance(0.1);
}

TEST(Squeeze, ScreenBuiltAfterTheHostCallStartsSqueezedWithoutAnimation) {
    Driver d;
    // The request comes before the layer exists. Construction must apply it directly, (49 + 1) /
    // 100 = 0.5, and clear the flag, or the first per-frame call would animate it once more.
    AndroidJNI::ScaleMyView("49");
    d.show(squeezableScene(true));
    auto* layer = d.find<SqueezableLayer>();
    EXPECT_EQ(layer->getScaleY(), 0.5f);
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 1.0f));
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(IsScaleWithAnimation);
    EXPECT_TRUE(layer->isKeypadEnabled());
    ASSERT_EQ(d.hostCalls().size(), 1u);
    EXPECT_EQ(d.hostCalls()[0].method, "mainScreenFalse");
}

TEST(Squeeze, OnlyTheFirstPerFrameCallbackAnimates) {
    Driver d;
    eng::Scene* scene = eng::Scene::create();
    SqueezableLayer::initAtBuild = false;
    auto* first = SqueezableLayer::create();
    auto* second = SqueezableLayer::create();
    scene->addChild(first);
    scene->addChild(second);
    d.show(scene);
    AndroidJNI::ScaleMyView("79");
    d.advance(0.6);
    // True when just one of the two layers reached 0.8. Which one is left open, so the test does
    // not depend on the order of the callbacks; the first to run clears the shared flag and the
    // other stays at 1.
    EXPECT_EQ(first->getScaleY() == 0.8f, second->getScaleY() != 0.8f);
    EXPECT_TRUE(first->getScaleY() == 1.0f || second->getScaleY() == 1.0f);
}

TEST(SceneSwitch, OutgoingStopsAndUnscalesIncomingTakesScaleRatio) {
    for (bool fade : {false, true}) {
        Driver d;
        d.show(eng::Scene::create());
        eng::Scene* outgoing = d.scene();
        // Holds the scene beyond the switch, which would otherwise release it before its scale and
        // actions are read. The release() below is the counterpart.
        outgoing->retain();
        outgoing->setScaleY(0.5f);
        // Runs for 10 s, so it can't have finished by itself when the action count is checked one
        // frame after the switch.
        outgoing->runAction(eng::RotateBy::create(10, 90));
        d.settings().setFloat("Scale_Ratio", 0.75f);

        eng::Scene* incoming = eng::Scene::create();
        incoming->setScaleY(0.2f);
        if (fade)
            Director::get()->replaceSceneWithFade(incoming, 1.0f);
        else
            Director::get()->replaceScene(incoming);
        // One frame is enough in both variants: even with a 1 s fade, the scales and the stopped
        // actions are settled at the start of the switch, not at its end.
        d.step();
        EXPECT_EQ(outgoing->getScaleY(), 1.0f);
        EXPECT_EQ(outgoing->getNumberOfRunningActions(), 0);
        EXPECT_EQ(incoming->getScaleY(), 0.75f);
        outgoing->release();

        // Without the key a new scene would be flattened: the launch writes 1.0.
        d.settings().openInMemory();
        eng::Scene* third = eng::Scene::create();
        Director::get()->replaceScene(third);
        // Longer than the 1 s fade, which in the second round is still running when the third
        // scene is requested.
        d.advance(1.1);
        EXPECT_EQ(third->getScaleY(), 0.0f);
    }
}
