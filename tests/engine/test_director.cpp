// Director: freeze at request, last request wins, the switch hook, fades,
// tasks from other threads, pause and resume, traces.
#include <gtest/gtest.h>

#include <thread>

#include "engine/Action.h"
#include "engine/Trace.h"
#include "scene_test_util.h"

using namespace eng;
using testutil::RecLayer;
using testutil::Runtime;

namespace {

// A layer that counts its timer firings, lives and deaths.
class CountingLayer : public RecLayer {
public:
    // Counts the layer in alive and hands it back autoreleased, so the caller has to put it in a
    // scene or retain it before the pool is drained. Without a counter, the destructor skips its
    // part too.
    static CountingLayer* create(int* alive = nullptr) {
        auto* l = new CountingLayer();
        l->init();
        l->alive_ = alive;
        if (alive) ++*alive;
        l->autorelease();
        return l;
    }
    ~CountingLayer() override {
        if (alive_) --*alive_;
    }
    void onEnter() override {
        ++enters;
        RecLayer::onEnter();
    }
    void tick(float) { ++ticks; }
    void once(float) { ++onces; }
    int enters = 0, ticks = 0, onces = 0;

private:
    int* alive_ = nullptr;
};

// Collects the scene events sent while it exists and drops the others, so the list's size is the
// number of reported switches. The sink holds this, so a recorder has to stay where it was built.
struct TraceRecorder {
    std::vector<TraceEvent> events;
    int id;
    TraceRecorder() {
        id = addTraceSink([this](const TraceEvent& e) {
            if (e.event == "scene") events.push_back(e);
        });
    }
    ~TraceRecorder() { removeTraceSink(id); }
};

TEST(DirectorSwitch, RequestFreezesTheRunningSceneAtOnce) {
    Runtime rt;
    CountingLayer* old = CountingLayer::create();
    old->setTouchEnabled(true);
    Sprite* mover = testutil::makeSprite(10, 10);
    old->addChild(mover);
    rt.runLayer(old);
    old->schedule(&CountingLayer::tick, 0);
    mover->runAction(MoveBy::create(1, {60, 0}));
    // The first frame of a scene has dt 0, so it takes two to move the picture: 60 units a second
    // for 1/60 s is about 1.
    rt.step(2);
    const int ticks = old->ticks;
    const float x = mover->getPositionX();
    EXPECT_GT(ticks, 0);
    EXPECT_GT(x, 0);

    // The request comes from a touch handler, which also starts an action on
    // a new node of the old scene: the tick of this same frame moves nothing.
    Sprite* late = nullptr;
    old->onEvent = [&](const std::string&) {
        rt.replaceWithLayer(Layer::create());
        late = testutil::makeSprite(5, 5);
        old->addChild(late);
        late->runAction(MoveBy::create(1, {60, 0}));
    };
    // Both touches wait for the same frame. The handler of the first makes the request and the
    // second is then dropped, which is why events holds "began 1" alone.
    rt.touchDown(1, {1, 1});
    rt.touchDown(2, {1, 1});
    // Holds the layer over the switch, because the checks after it still read old when its scene
    // has been let go.
    RefPtr<CountingLayer> keep(old);
    rt.step();
    EXPECT_EQ(old->ticks, ticks);
    EXPECT_EQ(mover->getPositionX(), x);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->getPositionX(), 0);
    EXPECT_EQ(old->events, std::vector<std::string>{"began 1"});
    EXPECT_TRUE(old->isRunning());
    // The next frame performs the switch.
    rt.step();
    EXPECT_FALSE(old->isRunning());
    EXPECT_EQ(old->ticks, ticks);
}

// The test needs first to hear the touch before second: in the other order second would have
// recorded it before the request. The end of the touch is dropped for both.
TEST(DirectorSwitch, RequestInsideATouchStopsTheRestOfThatDelivery) {
    Runtime rt;
    RecLayer* first = RecLayer::create();
    RecLayer* second = RecLayer::create();
    first->setTouchEnabled(true);
    second->setTouchEnabled(true);
    Scene* s = rt.runLayer(first);
    s->addChild(second);
    first->onEvent = [&](const std::string&) { rt.replaceWithLayer(Layer::create()); };
    rt.touchDown(1, {1, 1});
    rt.touchUp(1, {1, 1});
    rt.step();
    EXPECT_EQ(first->events, std::vector<std::string>{"began 1"});
    EXPECT_TRUE(second->events.empty());
}

// The first request asks for a fade, the second does not, and the trace says direct: the last
// request replaces the kind of switch along with the scene. Hook and trace each report one switch,
// straight from the outgoing scene to sb.
TEST(DirectorSwitch, LastRequestWinsAndSupersededScenesNeverEnter) {
    Runtime rt;
    int alive = 0;
    rt.runLayer(CountingLayer::create(&alive));
    TraceRecorder traces;
    std::vector<std::pair<Scene*, Scene*>> hooks;
    Director::get()->setSceneSwitchHook([&](Scene* out, Scene* in) { hooks.emplace_back(out, in); });

    Scene* outgoing = rt.scene();
    CountingLayer* a = CountingLayer::create(&alive);
    CountingLayer* b = CountingLayer::create(&alive);
    rt.replaceWithLayer(a, true);
    a->scheduleOnce(&CountingLayer::once, 0);  // must never fire
    Scene* sb = rt.replaceWithLayer(b);
    EXPECT_TRUE(Director::get()->isSwitchPending());
    rt.step();
    EXPECT_EQ(rt.scene(), sb);
    EXPECT_EQ(b->enters, 1);
    EXPECT_EQ(hooks, (std::vector<std::pair<Scene*, Scene*>>{{outgoing, sb}}));
    ASSERT_EQ(traces.events.size(), 1u);
    EXPECT_EQ(traces.events[0].str("name"), "CountingLayer");
    EXPECT_EQ(traces.events[0].str("transition"), "direct");
    rt.step(3);
    // The first layer and the superseded one are gone, b lives.
    EXPECT_EQ(alive, 1);
}

TEST(DirectorSwitch, HookRunsOnReplacementsNotOnTheFirstRun) {
    Runtime rt;
    int calls = 0;
    Director::get()->setSceneSwitchHook([&](Scene*, Scene* in) {
        ++calls;
        EXPECT_FALSE(in->isRunning());  // before the incoming scene enters
    });
    rt.runLayer(Layer::create());
    EXPECT_EQ(calls, 0);
    rt.replaceWithLayer(Layer::create());
    // Each request needs its own frame: without this step the next one would supersede it and the
    // hook would run once, not twice.
    rt.step();
    rt.replaceWithLayer(Layer::create(), true);
    rt.step();
    EXPECT_EQ(calls, 2);
}

TEST(DirectorSwitch, FirstTickOfANewSceneHasDtZero) {
    Runtime rt;
    CountingLayer* l = CountingLayer::create();
    rt.runLayer(l);
    Sprite* s = testutil::makeSprite(4, 4);
    l->addChild(s);
    s->runAction(MoveBy::create(1, {60, 0}));
    rt.step();
    EXPECT_EQ(s->getPositionX(), 0);
    EXPECT_EQ(rt.time(), 0);
    rt.step();
    EXPECT_NEAR(s->getPositionX(), 1, 1e-4);
}

// A 1 s fade: the incoming scene enters at the start and animates; black
// rises over the frozen outgoing scene, then falls off the incoming one; no
// input until the end; the outgoing scene is destroyed at the end.
TEST(DirectorFade, TimingDrawingAndInput) {
    Runtime rt;
    int alive = 0;
    CountingLayer* out = CountingLayer::create(&alive);
    Sprite* outPic = testutil::makeSprite(10, 10);
    out->addChild(outPic);
    rt.runLayer(out);
    TraceRecorder traces;
    CountingLayer* in = CountingLayer::create(&alive);
    in->setTouchEnabled(true);
    in->setKeypadEnabled(true);
    Sprite* inPic = testutil::makeSprite(20, 20);
    in->addChild(inPic);
    rt.replaceWithLayer(in, true);
    rt.step();
    EXPECT_TRUE(in->isRunning());
    EXPECT_TRUE(Director::get()->isFading());
    ASSERT_EQ(traces.events.size(), 1u);
    EXPECT_EQ(traces.events[0].str("transition"), "fade");
    inPic->runAction(MoveBy::create(0.5f, {30, 0}));

    // Reads what would be drawn now: the first quad belongs to the scene on show, the last is the
    // untextured black cover, whose alpha is returned. The texture comes back through shown. Since
    // the lambda returns a value, the fatal ASSERT macros can't be used in it.
    auto blackAndPicture = [&](Texture*& shown) {
        DrawList list;
        Director::get()->buildDrawList(list);
        EXPECT_GE(list.size(), 2u);
        shown = list.quads().front().texture;
        const DrawQuad& black = list.quads().back();
        EXPECT_EQ(black.texture, nullptr);
        EXPECT_EQ(black.r, 0);
        return static_cast<int>(black.a);
    };
    Texture* shown = nullptr;
    // At a quarter of the fade black is half risen, 0.25 / 0.5 * 255 = 127.5; at 0.75 s it has
    // fallen back to the same value, so the texture underneath tells the two halves apart.
    rt.advance(0.25);
    EXPECT_NEAR(blackAndPicture(shown), 128, 3);
    EXPECT_EQ(shown, outPic->getTexture());
    // Input during the fade is dropped, not kept for later: after the end the layer hears only
    // touch 2 and one back key.
    rt.touchDown(1, {5, 5});
    rt.back();
    rt.advance(0.5);
    EXPECT_NEAR(blackAndPicture(shown), 128, 3);
    EXPECT_EQ(shown, inPic->getTexture());
    EXPECT_EQ(inPic->getPositionX(), 30);  // its actions ran during the fade
    EXPECT_TRUE(in->events.empty());
    EXPECT_EQ(in->backs, 0);
    EXPECT_EQ(alive, 2);

    rt.advance(0.27);
    EXPECT_FALSE(Director::get()->isFading());
    EXPECT_EQ(alive, 1);
    DrawList list;
    Director::get()->buildDrawList(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.quads()[0].texture, inPic->getTexture());
    rt.touchDown(2, {5, 5});
    rt.back();
    rt.step();
    EXPECT_EQ(in->events, std::vector<std::string>{"began 2"});
    EXPECT_EQ(in->backs, 1);
}

TEST(DirectorTasks, QueuedFromAnotherThreadRunOnTheMainLoopEvenWhilePending) {
    Runtime rt;
    rt.runLayer(Layer::create());
    rt.replaceWithLayer(Layer::create());
    int ran = 0;
    std::thread::id where;
    std::thread worker([&] {
        Director::get()->queueTask([&] {
            ++ran;
            where = std::this_thread::get_id();
        });
    });
    // Joining first makes the plain int readable here and shows that queueing alone runs nothing:
    // the task waits for the next frame, even with a switch pending.
    worker.join();
    EXPECT_EQ(ran, 0);
    rt.step();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(where, std::this_thread::get_id());
}

TEST(DirectorPause, NothingAdvancesAndResumeGoesOnWhereItStopped) {
    Runtime rt;
    CountingLayer* l = CountingLayer::create();
    rt.runLayer(l);
    Sprite* s = testutil::makeSprite(4, 4);
    l->addChild(s);
    s->runAction(MoveBy::create(1, {60, 0}));
    l->scheduleOnce(&CountingLayer::once, 0.5f);
    rt.step(11);  // dt 0, then 10 frames
    const float x = s->getPositionX();
    Director::get()->pause();
    // Five seconds would finish both the 1 s move and the 0.5 s timer if paused frames counted.
    rt.advance(5);
    EXPECT_EQ(s->getPositionX(), x);
    EXPECT_EQ(l->onces, 0);
    EXPECT_NEAR(rt.time(), 10.0 / 60, 1e-9);
    Director::get()->resume();
    rt.step(2);  // dt 0 after resume, then one frame
    EXPECT_NEAR(s->getPositionX(), x + 1, 1e-3);
    // So far 11 frames have counted, about 0.18 s; 0.4 s more gives 0.58 s, past the 0.5 s at
    // which the timer fires.
    rt.advance(0.4);
    EXPECT_EQ(l->onces, 1);
}

TEST(DirectorSizes, DesignResolutionWithExactFit) {
    HeadlessRuntime rt(2560, 1600);
    Director* d = Director::get();
    d->setDesignResolution(1024, 768);
    EXPECT_EQ(d->getWinSize(), Size(1024, 768));
    EXPECT_EQ(d->getFrameSize(), Size(2560, 1600));
    // Exact fit scales each axis by itself: x is 1280 * 1024 / 2560 = 512, y is 1200 * 768 / 1600
    // = 576. Pixel y counts down from the top and window y up from the bottom, hence 1600 - 400.
    const Vec2 p = d->pixelToWindow(1280, 400);
    EXPECT_FLOAT_EQ(p.x, 512);
    EXPECT_FLOAT_EQ(p.y, (1600 - 400) * 768.0f / 1600);
    // Layers and scenes built now are window-sized.
    EXPECT_EQ(Layer::create()->getContentSize(), Size(1024, 768));
    EXPECT_EQ(Scene::create()->getPosition(), Vec2(0, 0));
}

}  // namespace
