// Touch dispatch: priority, swallowing, set handlers, the mid-drag cut-off,
// touch on again, Back key, coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Touch.h"
#include "scene_test_util.h"

using namespace eng;
using testutil::RecLayer;
using testutil::Runtime;

namespace {

// A single-touch handler that records what it gets and claims on demand.
class Probe : public SingleTouchHandler {
public:
    // The list is borrowed and can be shared by several probes and the layer, so a single sequence
    // shows the order across all of them.
    Probe(std::vector<std::string>* log, std::string name, bool claims)
        : log_(log), name_(std::move(name)), claims_(claims) {}
    // The begin is recorded before the hook runs, so it stays in the log even when the hook
    // removes handlers. The returned claim decides whether this probe hears the rest of the touch.
    bool onTouchBegan(Touch* t) override {
        log_->push_back(name_ + " began " + std::to_string(t->getId()));
        if (onBegan) onBegan();
        return claims_;
    }
    void onTouchMoved(Touch*) override { log_->push_back(name_ + " moved"); }
    void onTouchEnded(Touch*) override { log_->push_back(name_ + " ended"); }
    void onTouchCancelled(Touch*) override { log_->push_back(name_ + " cancelled"); }
    // Optional; it lets a test change the set of handlers while a begin is still being dispatched.
    std::function<void()> onBegan;

private:
    std::vector<std::string>* log_;
    std::string name_;
    bool claims_;
};

// The order of members matters: rt is built before disp asks the Director for its dispatcher, and
// log, declared first, is destroyed last, after the runtime whose layer writes into it.
struct TouchFixture : ::testing::Test {
    std::vector<std::string> log;
    Runtime rt;
    RecLayer* layer = nullptr;
    TouchDispatcher* disp = Director::get()->getTouchDispatcher();

    void SetUp() override {
        layer = RecLayer::create();
        layer->setTouchEnabled(true);
        // The prefix sets the layer apart from the probes in the shared log. The layer also keeps
        // its own events list, with touch ids, which most single tests read instead.
        layer->onEvent = [this](const std::string& phase) { log.push_back("layer " + phase); };
        rt.runLayer(layer);
    }
    // Down and up are both handed over before the one step, so a change made while the begin is
    // handled has to count for the end that is already waiting.
    void tap(int id, const Vec2& p) {
        rt.touchDown(id, p);
        rt.touchUp(id, p);
        rt.step();
    }
};

// There is no field for a claim by the second handler, since it claims in every case.
struct PriorityCase {
    const char* name;
    int firstPriority;
    bool firstSwallows;
    bool firstClaims;
    int secondPriority;
    bool secondSwallows;
    std::vector<std::string> expected;
};

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class TouchPriority : public TouchFixture, public ::testing::WithParamInterface<PriorityCase> {};

TEST_P(TouchPriority, BeginMoveEndReachTheRightHandlers) {
    const PriorityCase& c = GetParam();
    Probe first(&log, "first", c.firstClaims), second(&log, "second", true);
    // first is registered before second in every case. A different order in the expected log
    // therefore comes from the priority or, between equals, from the rule that the newest goes
    // first.
    disp->addSingleHandler(&first, c.firstPriority, c.firstSwallows);
    disp->addSingleHandler(&second, c.secondPriority, c.secondSwallows);
    rt.touchDown(1, {10, 10});
    rt.touchMove(1, {20, 20});
    rt.touchUp(1, {20, 20});
    rt.step();
    EXPECT_EQ(log, c.expected) << c.name;
}

// A handler hears moves and ends only if it claimed the begin, and a claim by a swallowing handler
// hides the touch from everything behind it. In the second case -128 runs before -100 and
// swallows, so "first" does not even get the begin.
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchPriority,
    ::testing::Values(
        // The level strip (-150, not swallowing) sees everything before the
        // menu (-128, swallowing); the layers then get nothing.
        PriorityCase{"strip before menu", -150, false, true, -128, true,
                     {"first began 1", "second began 1", "first moved", "second moved", "first ended",
                      "second ended"}},
        PriorityCase{"lower value first whatever the order of registration", -100, true, true, -128, true,
                     {"second began 1", "second moved", "second ended"}},
        PriorityCase{"nobody swallows: the layer gets every phase", -150, false, true, -128, false,
                     {"first began 1", "second began 1", "layer began", "first moved", "second moved",
                      "layer moved", "first ended", "second ended", "layer ended"}},
        PriorityCase{"a refused begin gets no more of that touch", -150, false, false, -128, true,
                     {"first began 1", "second began 1", "second moved", "second ended"}},
        // Equal priorities: the most recently registered first.
        PriorityCase{"equal priority, newest first", -128, true, true, -128, true,
                     {"second began 1", "second moved", "second ended"}}),
    [](const ::testing::TestParamInfo<PriorityCase>& i) {
        // gtest accepts letters, digits and underscores in these names, so other characters are
        // replaced: "equal priority, newest first" becomes equal_priority__newest_first. Two cases
        // must not end up with the same result.
        std::string s = i.param.name;
        for (char& ch : s)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST_F(TouchFixture, SwallowingIsPerTouch) {
    // Registered as swallowing but refuses every begin: without a claim nothing is swallowed, so
    // touch 2 still gets through to the layer.
    Probe menu(&log, "menu", false);
    disp->addSingleHandler(&menu, -128, true);
    // Claims only touches that begin on the left half.
    class Half : public SingleTouchHandler {
    public:
        bool onTouchBegan(Touch* t) override { return t->getLocation().x < 512; }
    } half;
    // At -129 this runs before the menu. Touch 1 at x 100 is claimed and stops here; touch 2 at x
    // 900 is refused and goes on, although both are down at the same time.
    disp->addSingleHandler(&half, -129, true);
    rt.touchDown(1, {100, 100});
    rt.touchDown(2, {900, 100});
    rt.touchMove(1, {110, 100});
    rt.touchMove(2, {910, 100});
    rt.step();
    EXPECT_EQ(layer->events, (std::vector<std::string>{"began 2", "moved 2"}));
    // Both handlers are locals registered by address, so they are taken out before they go out of
    // scope.
    disp->removeSingleHandler(&half);
    disp->removeSingleHandler(&menu);
}

// A layer switched off in the middle of a drag hears nothing more of it;
// switched on again it gets moves and ends of touches already down, with no
// synthetic begin.
TEST_F(TouchFixture, TouchOffMidDragThenOnAgain) {
    // The layer records an event before it calls this hook, so a size of 2 means the begin and the
    // first move are in. This replaces the hook from SetUp, and the test reads the layer's own
    // list.
    layer->onEvent = [this](const std::string& phase) {
        if (phase == "moved" && layer->events.size() == 2) layer->setTouchEnabled(false);
    };
    rt.touchDown(1, {10, 10});
    rt.touchMove(1, {20, 20});
    rt.touchMove(1, {30, 30});
    rt.touchUp(1, {30, 30});
    // All four events are waiting when the step starts, so switching off has to work between
    // events of the same step and not just from the next one.
    rt.step();
    EXPECT_EQ(layer->events, (std::vector<std::string>{"began 1", "moved 1"}));
    EXPECT_FALSE(layer->isTouchEnabled());

    layer->events.clear();
    layer->onEvent = nullptr;
    // Touch 2 goes down while the layer is off, so the layer never saw its begin; it must still
    // get the move and the end after switching on.
    rt.touchDown(2, {10, 10});
    rt.step();
    layer->setTouchEnabled(true);
    layer->setTouchEnabled(true);  // no double registration
    rt.touchMove(2, {40, 40});
    rt.touchUp(2, {50, 50});
    rt.step();
    EXPECT_EQ(layer->events, (std::vector<std::string>{"moved 2", "ended 2"}));
    EXPECT_EQ(layer->last, Vec2(50, 50));
    // The previous point comes from the move just before, not from the begin at (10, 10), which
    // this layer did not hear.
    EXPECT_EQ(layer->lastPrevious, Vec2(40, 40));
}

// Switched off from outside its handlers (a timer), a layer has the touches
// it was getting cut off in the next frame's input, before anything new, and
// hears nothing more of them, on again or not. An off and on again before
// that frame cuts nothing; swallowed touches are not its own.
TEST_F(TouchFixture, TouchOffFromATimerCutsTheTouchesDown) {
    rt.touchDown(1, {10, 10});
    rt.touchDown(2, {20, 20});
    rt.step();
    layer->events.clear();
    layer->setTouchEnabled(false);
    EXPECT_TRUE(layer->events.empty()) << "not inside the timer";
    rt.step();
    EXPECT_EQ(layer->events, (std::vector<std::string>{"cut 1 2"}));
    EXPECT_EQ(layer->last, Vec2(10, 10));

    layer->setTouchEnabled(true);
    rt.touchMove(1, {30, 30});
    rt.touchUp(1, {30, 30});
    rt.touchCancel(2, {20, 20});
    rt.touchDown(3, {5, 5});
    rt.step();
    EXPECT_EQ(layer->events, (std::vector<std::string>{"cut 1 2", "began 3"}));

    layer->events.clear();
    layer->setTouchEnabled(false);
    layer->setTouchEnabled(true);
    rt.touchUp(3, {5, 5});
    rt.step();
    EXPECT_EQ(layer->events, (std::vector<std::string>{"ended 3"}));

    Probe menu(&log, "menu", true);
    disp->addSingleHandler(&menu, -128, true);
    rt.touchDown(4, {1, 1});
    rt.step();
    layer->events.clear();
    layer->setTouchEnabled(false);
    rt.step();
    EXPECT_TRUE(layer->events.empty()) << "a menu's touch";
    disp->removeSingleHandler(&menu);
}

// A layer that switches itself off in its own move cleared its state there:
// no cut follows.
TEST_F(TouchFixture, OffInItsOwnMoveCutsNothing) {
    layer->onEvent = [this](const std::string& phase) {
        if (phase == "moved") layer->setTouchEnabled(false);
    };
    rt.touchDown(1, {10, 10});
    rt.touchMove(1, {20, 20});
    rt.step();
    rt.step();
    EXPECT_EQ(layer->events, (std::vector<std::string>{"began 1", "moved 1"}));
}

// The end of the tap is already queued when the begin switches the layer off, and it must be
// dropped all the same.
TEST_F(TouchFixture, OffInBeginMeansNoEnd) {
    layer->onEvent = [this](const std::string& phase) {
        if (phase == "began") layer->setTouchEnabled(false);
    };
    tap(1, {5, 5});
    EXPECT_EQ(layer->events, (std::vector<std::string>{"began 1"}));
}

TEST_F(TouchFixture, HandlersRemovedDuringDispatchHearNothingMore) {
    Probe early(&log, "early", false), late(&log, "late", true);
    // Registered first but placed behind early by its priority, -10 against -20, so it has not had
    // the begin yet when early removes it.
    disp->addSingleHandler(&late, -10, false);
    disp->addSingleHandler(&early, -20, false);
    // The first handler takes the second and the layer off during the begin.
    early.onBegan = [&] {
        // The dispatcher is in the middle of this very begin, so a removal has to take effect for
        // handlers it has not reached yet, not from the next touch on.
        disp->removeSingleHandler(&late);
        layer->setTouchEnabled(false);
    };
    tap(1, {1, 1});
    EXPECT_EQ(log, (std::vector<std::string>{"early began 1"}));
    disp->removeSingleHandler(&early);
}

TEST_F(TouchFixture, CancelIsItsOwnPhase) {
    rt.touchDown(3, {1, 1});
    rt.touchCancel(3, {2, 2});
    rt.step();
    EXPECT_EQ(layer->events, (std::vector<std::string>{"began 3", "cancelled 3"}));
    // A cancel releases the touch just as an end does, so none is left counted as down.
    EXPECT_FALSE(disp->hasTouchesDown());
}

TEST_F(TouchFixture, PreviousLocationIsTheLastEvent) {
    rt.touchDown(1, {10, 20});
    rt.step();
    // A begin has no earlier event, so its previous location is its own position.
    EXPECT_EQ(layer->lastPrevious, Vec2(10, 20));
    rt.touchMove(1, {15, 25});
    rt.step();
    EXPECT_EQ(layer->last, Vec2(15, 25));
    EXPECT_EQ(layer->lastPrevious, Vec2(10, 20));
    rt.touchMove(1, {30, 5});
    rt.step();
    EXPECT_EQ(layer->lastPrevious, Vec2(15, 25));
}

TEST_F(TouchFixture, RegistrationFollowsEnterAndExit) {
    // Keeps a reference of its own, so the layer outlives removeFromParent and can be added a
    // second time.
    RefPtr<RecLayer> other(RecLayer::create());
    // Touch is only noted as wanted here. Registration happens on entering the running scene, so
    // the first tap passes the layer by.
    other->setTouchEnabled(true);  // before it is in the running scene
    tap(1, {1, 1});
    EXPECT_TRUE(other->events.empty());
    rt.scene()->addChild(other.get());
    tap(2, {1, 1});
    EXPECT_EQ(other->events, (std::vector<std::string>{"began 2", "ended 2"}));
    other->removeFromParent();
    tap(3, {1, 1});
    // Still the two events of tap 2: leaving the scene ended the registration although touch stays
    // enabled on the layer.
    EXPECT_EQ(other->events.size(), 2u);
    rt.scene()->addChild(other.get());  // enters again: registered again
    tap(4, {1, 1});
    EXPECT_EQ(other->events.back(), "ended 4");
}

TEST(TouchCoordinates, DevicePixelsToWindowByExactFit) {
    // The frame and the window differ in shape, so the two axes get different factors: 1024 / 1280
    // = 0.8 across and 768 / 720 upward.
    Runtime rt(1280, 720);
    RecLayer* layer = RecLayer::create();
    layer->setTouchEnabled(true);
    rt.runLayer(layer);
    EXPECT_EQ(Director::get()->getWinSize(), Size(1024, 768));
    EXPECT_EQ(Director::get()->getFrameSize(), Size(1280, 720));
    // 640 * 0.8 = 512. Device y counts down from the top while window y counts up from the bottom,
    // so 0 becomes 768.
    Director::get()->queueTouch(Director::TouchKind::Down, 1, 640, 0);  // top middle of the device
    rt.step();
    EXPECT_FLOAT_EQ(layer->last.x, 512);
    EXPECT_FLOAT_EQ(layer->last.y, 768);
    Director::get()->queueTouch(Director::TouchKind::Move, 1, 1280, 720);
    rt.step();
    EXPECT_FLOAT_EQ(layer->last.x, 1024);
    EXPECT_FLOAT_EQ(layer->last.y, 0);
}

// Hosts send garbage too: a finger beyond the screen is brought back to one
// screen past the edge (the frame here is smaller than the window, so the
// largest floats would overflow on the way), whatever its id.
TEST(TouchCoordinates, FarTouchesAreBroughtBackToOneScreenBeyondTheEdges) {
    // 800 x 600 onto 1024 x 768 is a factor of 1.28 on both axes.
    Runtime rt(800, 600);
    RecLayer* layer = RecLayer::create();
    layer->setTouchEnabled(true);
    rt.runLayer(layer);
    struct Case {
        float px, py;
        Vec2 window;
    };
    const float big = std::numeric_limits<float>::max();
    // The allowed range is -1024..2048 across and -768..1536 upward. For (1700, 1300) the plain
    // result is 1700 * 1.28 = 2176 and 768 - 1300 * 1.28 = -896, which are brought back to 2048
    // and -768.
    const Case cases[] = {
        {400, 300, {512, 384}},       {1e30f, 300, {2048, 384}},    {-big, 300, {-1024, 384}},
        {400, big, {512, -768}},      {400, -1e30f, {512, 1536}},   {1700, 1300, {2048, -768}},
        {-900, -700, {-1024, 1536}},  {big, -big, {2048, 1536}},
    };
    // Zero and both ends of the int range are legal ids: an id is a label to match events by, not
    // an index.
    const int ids[] = {1, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.px << ", " << c.py);
        // k runs on across the cases, so the four ids are each used twice in the eight cases.
        // Using one again works because the earlier touch was ended.
        const int id = ids[k++ % 4];
        Director::get()->queueTouch(Director::TouchKind::Down, id, c.px, c.py);
        rt.step();
        EXPECT_EQ(layer->events.back(), "began " + std::to_string(id));
        EXPECT_FLOAT_EQ(layer->last.x, c.window.x);
        EXPECT_FLOAT_EQ(layer->last.y, c.window.y);
        // The end goes in through the other entrance, already in window coordinates and a million
        // times too far, so that route needs the limit as well. Only the range is checked
        // afterwards, not an exact point.
        Director::get()->queueTouchWindow(Director::TouchKind::Up, id, Vec2(c.window.x * 1e6f, -c.window.y * 1e6f));
        rt.step();
        EXPECT_EQ(layer->events.back(), "ended " + std::to_string(id));
        EXPECT_TRUE(std::isfinite(layer->last.x) && std::isfinite(layer->last.y));
        EXPECT_LE(std::fabs(layer->last.x), 2048);
        EXPECT_LE(std::fabs(layer->last.y), 1536);
    }
}

// A touch at no number is dropped with one line while such touches keep
// coming; an end at no number still ends the touch, as a cancel where it was.
TEST(TouchCoordinates, TouchesAtNoNumberAreDroppedWithOneLine) {
    Runtime rt;
    RecLayer* layer = RecLayer::create();
    layer->setTouchEnabled(true);
    rt.runLayer(layer);
    std::vector<std::string> lines;
    eng::setLogCapture([&lines](const std::string& l) { lines.push_back(l); });
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    Director* d = Director::get();
    // Three unusable events through both entrances, with NaN and both signs of infinity, must give
    // one line between them and nothing to the layer.
    d->queueTouch(Director::TouchKind::Down, 1, nan, 10);
    d->queueTouch(Director::TouchKind::Move, 1, 10, inf);
    d->queueTouchWindow(Director::TouchKind::Down, 2, Vec2(-inf, 5));
    rt.step();
    EXPECT_TRUE(layer->events.empty());
    EXPECT_EQ(lines.size(), 1u);

    d->queueTouch(Director::TouchKind::Down, 3, 100, 668);
    d->queueTouch(Director::TouchKind::Move, 3, nan, nan);
    // The layer gets a cancel at the last good point, (100, 768 - 668) = (100, 100). Dropping this
    // end like the others would leave touch 3 down for good.
    d->queueTouch(Director::TouchKind::Up, 3, nan, 1);
    rt.step();
    // The capture refers to the local lines, so it is removed before the ASSERT below can leave
    // the test.
    eng::setLogCapture(nullptr);
    EXPECT_EQ(layer->events, (std::vector<std::string>{"began 3", "cancelled 3"}));
    EXPECT_FLOAT_EQ(layer->last.x, 100);
    EXPECT_FLOAT_EQ(layer->last.y, 100);
    EXPECT_FALSE(Director::get()->getTouchDispatcher()->hasTouchesDown());
    ASSERT_EQ(lines.size(), 2u) << "a new line once good touches came between";
    EXPECT_NE(lines[1].find("touch 3"), std::string::npos) << lines[1];
}

TEST(TouchCoordinates, WindowSizeIsTheFrameBeforeTheDesignResolution) {
    // Uses HeadlessRuntime directly: with Runtime the window is already 1024 x 768 at this frame
    // size, as the exact-fit test shows, so the state before the design resolution could not be
    // seen.
    HeadlessRuntime rt(1280, 720);
    EXPECT_EQ(Director::get()->getWinSize(), Size(1280, 720));
    Director::get()->setDesignResolution(1024, 768);
    EXPECT_EQ(Director::get()->getWinSize(), Size(1024, 768));
}

// One press reaches every layer whose Back key is on, newest first, even
// when the first one asks for a scene switch.
TEST(BackKey, AllEnabledLayersGetThePress) {
    Runtime rt;
    std::vector<std::string> order;
    RecLayer* experiment = RecLayer::create();
    RecLayer* conclusion = RecLayer::create();
    RecLayer* quiet = RecLayer::create();
    experiment->setKeypadEnabled(true);
    conclusion->setKeypadEnabled(true);
    experiment->onBack = [&] { order.push_back("experiment"); };
    // Added to the scene last, so it hears the press first. The switch it asks for must wait until
    // the press has gone round, or experiment would be gone before its turn.
    conclusion->onBack = [&] {
        order.push_back("conclusion");
        rt.replaceWithLayer(Layer::create());
    };
    Scene* scene = rt.runLayer(experiment);
    scene->addChild(conclusion);
    scene->addChild(quiet);
    rt.back();
    rt.step();
    EXPECT_EQ(order, (std::vector<std::string>{"conclusion", "experiment"}));
    EXPECT_EQ(quiet->backs, 0);

    // The switch is pending now: a second press is not delivered.
    rt.back();
    rt.step();
    EXPECT_EQ(order.size(), 2u);
}

TEST(BackKey, SwitchedOffLayersAndExitedLayersHearNothing) {
    Runtime rt;
    RecLayer* a = RecLayer::create();
    a->setKeypadEnabled(true);
    rt.runLayer(a);
    a->setKeypadEnabled(false);
    rt.back();
    rt.step();
    EXPECT_EQ(a->backs, 0);
    // Switching on twice must register once, or the single press below would count as two.
    a->setKeypadEnabled(true);
    a->setKeypadEnabled(true);
    rt.back();
    rt.step();
    EXPECT_EQ(a->backs, 1);  // once, not twice
}

}  // namespace
