// Ownership: autorelease, retain by the tree, removal from inside one's own
// call-back, scenes replaced from handlers and timers. Meant for ASan.
#include <gtest/gtest.h>

#include "engine/Action.h"
#include "engine/Menu.h"
#include "scene_test_util.h"

using namespace eng;
using testutil::Runtime;

namespace {

// Number of Tracked objects now in existence. The fixture sets it to 0 before each test and
// expects 0 after it.
int g_alive = 0;

// A sprite that counts itself in its constructor and destructor, so the count is right whoever
// drops the last reference.
class Tracked : public Sprite {
public:
    static Tracked* create() {
        auto* t = new Tracked();
        t->init();
        t->setTexture(testutil::makeTexture(8, 8));
        t->autorelease();
        return t;
    }
    Tracked() { ++g_alive; }
    ~Tracked() override { --g_alive; }
};

// Counts its starts and stops: the stop hook must run once per start.
class Hooked : public FiniteAction {
public:
    static Hooked* create(float d, int* starts, int* stops) {
        auto* h = new Hooked(d);
        h->starts_ = starts;
        h->stops_ = stops;
        h->autorelease();
        return h;
    }
    void startWithTarget(Node* t) override {
        FiniteAction::startWithTarget(t);
        ++*starts_;
    }
    void stop() override {
        ++*stops_;
        FiniteAction::stop();
    }
    void update(double) override {}
    // The copy gets the same two counters, so starts and stops add up across an action and its
    // clones.
    Action* clone() const override { return create(static_cast<float>(duration_), starts_, stops_); }

private:
    explicit Hooked(double d) : FiniteAction(d) {}
    int* starts_ = nullptr;
    int* stops_ = nullptr;
};

// TearDown runs after the test body has returned. Each Runtime is a local of the body and is gone
// by then, so a node still counted here has outlived its runtime.
struct OwnershipTest : ::testing::Test {
    void SetUp() override { g_alive = 0; }
    void TearDown() override { EXPECT_EQ(g_alive, 0) << "leaked nodes"; }
};

TEST_F(OwnershipTest, CreatedObjectsLiveUntilTheEndOfTheFrame) {
    Runtime rt;
    rt.runLayer(Layer::create());
    Tracked* loose = Tracked::create();
    // The single reference is the one the autorelease pool will give back at the end of the frame.
    EXPECT_EQ(loose->referenceCount(), 1u);
    EXPECT_EQ(g_alive, 1);
    Tracked* kept = Tracked::create();
    rt.scene()->addChild(kept);
    // One reference for the pool and one for the parent. The step drops the pool's share, which
    // leaves 1 for kept and 0 for loose.
    EXPECT_EQ(kept->referenceCount(), 2u);
    rt.step();
    EXPECT_EQ(g_alive, 1);  // the loose one is gone, the attached one stays
    EXPECT_EQ(kept->referenceCount(), 1u);
    kept->removeFromParent();
    EXPECT_EQ(g_alive, 1);  // released at the end of the frame
    rt.step();
    EXPECT_EQ(g_alive, 0);
}

TEST_F(OwnershipTest, RemovedWithoutCleanupAndAddedElsewhereKeepsItsState) {
    Runtime rt;
    Layer* layer = Layer::create();
    rt.runLayer(layer);
    Node* front = Node::create();
    Node* elsewhere = Node::create();
    layer->addChild(front);
    layer->addChild(elsewhere);
    Tracked* water = Tracked::create();
    front->addChild(water);
    water->runAction(MoveBy::create(1, {60, 0}));
    rt.step(11);
    const float x = water->getPositionX();
    // Passing false keeps the running actions. The test holds no reference of its own, so the node
    // must outlast the gap until the next addChild.
    water->removeFromParentAndCleanup(false);
    elsewhere->addChild(water, 3);
    EXPECT_EQ(water->getNumberOfRunningActions(), 1);
    // Two more frames must push x further, which shows that the move goes on under the new parent
    // and is not merely still counted.
    rt.step(2);
    EXPECT_GT(water->getPositionX(), x);
    EXPECT_EQ(g_alive, 1);
}

TEST_F(OwnershipTest, CleanupStopsActionsWithHooksAndCancelsTimersOfTheSubtree) {
    int starts = 0, stops = 0;
    Runtime rt;
    Layer* layer = Layer::create();
    rt.runLayer(layer);
    Tracked* parent = Tracked::create();
    Tracked* child = Tracked::create();
    parent->addChild(child);
    layer->addChild(parent);
    child->runAction(Hooked::create(5, &starts, &stops));
    // The inner hook waits behind a delay of one second, which three frames do not reach.
    child->runAction(Sequence::create({Delay::create(1), Hooked::create(5, &starts, &stops)}));
    rt.step(3);
    EXPECT_EQ(child->getNumberOfRunningActions(), 2);
    parent->removeFromParent();
    EXPECT_EQ(child->getNumberOfRunningActions(), 0);
    EXPECT_EQ(starts, 1);  // the second one never started: no hook for it
    EXPECT_EQ(stops, 1);
    rt.step();
    EXPECT_EQ(g_alive, 0);
}

// The leaf's last step removes the leaf itself.
TEST_F(OwnershipTest, NodeRemovedFromInsideItsOwnCallbackStep) {
    Runtime rt;
    Layer* layer = Layer::create();
    rt.runLayer(layer);
    for (int i = 0; i < 3; ++i) {
        Tracked* leaf = Tracked::create();
        layer->addChild(leaf);
        // With i = 0 the first move lasts no time at all; the others last 0.1 and 0.2 seconds. The
        // trailing move is still pending when the callback removes the leaf, so the sequence must
        // survive losing its node in mid-step.
        leaf->runAction(Sequence::create({MoveBy::create(0.1f * i, {0, -50}),
                                          CallN::create([](Node* n) { n->removeFromParent(); }),
                                          MoveBy::create(1, {0, -50})}));
        // Also in a spawn: removal at the start of its own spawn.
        Tracked* other = Tracked::create();
        layer->addChild(other);
        other->runAction(Spawn::create({CallN::create([](Node* n) { n->removeFromParent(); }),
                                        RotateBy::create(1, 90)}));
    }
    rt.advance(0.5);
    EXPECT_TRUE(layer->getChildren().empty());
    EXPECT_EQ(g_alive, 0);
}

class SwitchingLayer : public testutil::RecLayer {
public:
    static SwitchingLayer* create() {
        auto* l = new SwitchingLayer();
        l->init();
        l->autorelease();
        return l;
    }
    // The unused float gives the method the signature scheduleOnce takes. The touch handler passes
    // 0 for it.
    void goNext(float) {
        Layer* next = Layer::create();
        next->addChild(Tracked::create());
        Scene* s = Scene::create();
        s->addChild(next);
        Director::get()->replaceScene(s);
        // Still usable after asking: the scene lives on until the switch.
        getChildren().front()->setPositionX(5);
        ++switched;
    }
    int switched = 0;
};

TEST_F(OwnershipTest, SceneReplacedFromATouchHandlerAndFromATimer) {
    Runtime rt;
    SwitchingLayer* first = SwitchingLayer::create();
    first->addChild(Tracked::create());
    first->setTouchEnabled(true);
    // The layer stores this function itself, so it captures a plain pointer; a counted one would
    // form a cycle and the layer would never be freed.
    first->onEvent = [first](const std::string&) { first->goNext(0); };
    rt.runLayer(first);
    rt.touchDown(1, {1, 1});
    rt.step(3);
    EXPECT_EQ(g_alive, 1);  // only the new scene's sprite

    SwitchingLayer* second = SwitchingLayer::create();
    second->addChild(Tracked::create());
    rt.replaceWithLayer(second, true);
    second->scheduleOnce(&SwitchingLayer::goNext, 0.1f);
    int switched = 0;
    second->onEvent = nullptr;
    {
        // Holds the layer past the switch so that its members can still be read. The inner scope
        // ends before the later count, since otherwise this reference would keep the old sprite
        // alive too.
        RefPtr<SwitchingLayer> watch(second);
        rt.advance(0.3);  // the timer fires during the fade
        switched = second->switched;
        EXPECT_FALSE(second->isRunning());
    }
    EXPECT_EQ(switched, 1);
    // Gives the fade time to finish. The one sprite left belongs to the scene made in goNext.
    rt.advance(1.5);
    EXPECT_EQ(g_alive, 1);
    // Menu callbacks that remove their own menu.
    Layer* third = Layer::create();
    Menu* menu = Menu::create();
    // The callback runs while the item is handling the release of the touch, and it detaches the
    // very menu that owns the item.
    MenuItem* item = MenuItem::create(testutil::makeSprite(50, 50), testutil::makeSprite(50, 50),
                                      [menu](Node*) { menu->removeFromParent(); });
    item->setPosition(100, 100);
    menu->addChild(item);
    menu->setPosition(0, 0);
    third->addChild(menu);
    rt.replaceWithLayer(third);
    rt.step();
    rt.touchDown(1, {100, 100});
    rt.touchUp(1, {100, 100});
    rt.step(2);
    EXPECT_TRUE(third->getChildren().empty());
}

TEST_F(OwnershipTest, RunningTheSameActionAgainRestartsIt) {
    int starts = 0, stops = 0;
    Runtime rt;
    rt.runLayer(Layer::create());
    Tracked* t = Tracked::create();
    rt.scene()->addChild(t);
    // The extra reference keeps the action alive between the two runs, whatever the node does with
    // its own.
    RefPtr<Action> kept(Hooked::create(1, &starts, &stops));
    t->runAction(kept.get());
    rt.step(5);
    t->runAction(kept.get());
    EXPECT_EQ(starts, 2);
    // Running it again stops the first run before the second begins, so each start is still paired
    // with one stop. The second stop comes when the one-second duration runs out.
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(t->getNumberOfRunningActions(), 1);
    rt.advance(1.1);
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(t->getNumberOfRunningActions(), 0);
}

TEST_F(OwnershipTest, ResetDestroysEverything) {
    {
        Runtime rt;
        Layer* l = Layer::create();
        for (int i = 0; i < 50; ++i) {
            Tracked* t = Tracked::create();
            // These actions never finish by themselves, so only tearing down the nodes can end
            // them.
            t->runAction(RepeatForever::create(RotateBy::create(1, 360)));
            l->addChild(t);
        }
        rt.runLayer(l);
        rt.replaceWithLayer(Layer::create(), true);
        rt.step(10);
        EXPECT_EQ(g_alive, 50);  // still fading out
    }
    // Leaving the block destroys the runtime in the middle of the fade, when the old and the new
    // scene both exist. Both must go, and the pool must be empty.
    EXPECT_EQ(g_alive, 0);
    EXPECT_EQ(AutoreleasePool::pending(), 0u);
}

}  // namespace
