// Node tree: boxes, conversions, z-order and arrival, tags, enter/exit.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "scene_test_util.h"

using namespace eng;
using testutil::Runtime;

namespace {

// One row of the table: the values handed to the node's setters and the box they must give in
// parent space. A negative sx mirrors the node, but the expected width stays positive because the
// box is built from its extremes.
struct BoxCase {
    const char* name;
    Size size;
    Vec2 anchor;
    Vec2 position;
    float sx, sy, rotation;
    bool container;
    Rect expected;
};

class BoxTest : public ::testing::TestWithParam<BoxCase> {};

// Runs once per row. The node has no parent, so the box can come only from its own size, anchor,
// position, scale and rotation.
TEST_P(BoxTest, BoxInParentSpace) {
    Runtime rt;
    const BoxCase& c = GetParam();
    Node* n = Node::create();
    n->setContentSize(c.size);
    n->setAnchorPoint(c.anchor);
    n->setPosition(c.position);
    n->setScale(c.sx, c.sy);
    n->setRotation(c.rotation);
    // With true, the position is the lower-left corner of the unscaled box and the anchor is only
    // the fixed point for scaling. In the "squeezed from its top" row the anchor sits at (512,
    // 768), so halving the height lifts the bottom edge to 768 - 384 = 384.
    n->setPositionIsOrigin(c.container);
    const Rect b = n->boundingBox();
    EXPECT_NEAR(b.getMinX(), c.expected.getMinX(), 1e-3) << c.name;
    EXPECT_NEAR(b.getMinY(), c.expected.getMinY(), 1e-3) << c.name;
    EXPECT_NEAR(b.size.width, c.expected.size.width, 1e-3) << c.name;
    EXPECT_NEAR(b.size.height, c.expected.size.height, 1e-3) << c.name;
}

// Half the diagonal of the 100 by 100 square, about 70.71. Turned by 45 degrees about its centre,
// the square reaches that far along both axes in either direction.
const float kHalfDiag = 50.0f * std::sqrt(2.0f);

// In the plain rows the lower-left corner is position minus anchor times scaled size: "centred"
// gives 200 - 50 = 150 and 100 - 25 = 75. In "mirrored and shrunk" the far edge lands at 10 - 50 =
// -40 and becomes the minimum. The rows for 90 and -90 expect the same box, so they cannot tell
// the direction of turning. The 160 row can: only a clockwise turn puts the left edge at -46.98,
// while the opposite turn would give -64.09.
INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxTest,
    ::testing::Values(
        BoxCase{"centred", {100, 50}, {0.5f, 0.5f}, {200, 100}, 1, 1, 0, false, {150, 75, 100, 50}},
        BoxCase{"lower-left anchor", {100, 50}, {0, 0}, {200, 100}, 1, 1, 0, false, {200, 100, 100, 50}},
        BoxCase{"top-right anchor scaled 2", {100, 50}, {1, 1}, {200, 100}, 2, 2, 0, false, {0, 0, 200, 100}},
        BoxCase{"rotated 90", {100, 50}, {0.5f, 0.5f}, {200, 100}, 1, 1, 90, false, {175, 50, 50, 100}},
        BoxCase{"rotated -90", {100, 50}, {0.5f, 0.5f}, {200, 100}, 1, 1, -90, false, {175, 50, 50, 100}},
        BoxCase{"rotated 160 about its foot", {100, 50}, {0.5f, 0}, {0, 0}, 1, 1, 160, false,
                {-46.984631f, -64.085638f, 111.070269f, 81.186645f}},
        BoxCase{"mirrored in x", {100, 50}, {0.5f, 0.5f}, {200, 100}, -1, 1, 0, false, {150, 75, 100, 50}},
        BoxCase{"mirrored and shrunk", {100, 50}, {0, 0}, {10, 10}, -0.5f, 1, 0, false, {-40, 10, 50, 50}},
        BoxCase{"scale 0 collapses at the position", {100, 50}, {0.3f, 0.7f}, {200, 100}, 0, 0, 0, false,
                {200, 100, 0, 0}},
        BoxCase{"rotated 45", {100, 100}, {0.5f, 0.5f}, {0, 0}, 1, 1, 45, false,
                {-kHalfDiag, -kHalfDiag, 2 * kHalfDiag, 2 * kHalfDiag}},
        BoxCase{"container squeezed from its top", {1024, 768}, {0.5f, 1}, {0, 0}, 1, 0.5f, 0, true,
                {0, 384, 1024, 384}},
        BoxCase{"container scaled about its centre", {1024, 768}, {0.5f, 0.5f}, {0, 0}, 0.5f, 0.5f, 0, true,
                {256, 192, 512, 384}},
        BoxCase{"container anchor does not move it", {1024, 768}, {0, 1}, {10, 20}, 1, 1, 0, true,
                {10, 20, 1024, 768}}),
    [](const ::testing::TestParamInfo<BoxCase>& i) {
        // Test names may hold only letters, digits and underscores, and must be unique within the
        // suite. "rotated 90" becomes "rotated_90" and "rotated -90" becomes "rotated__90", so the
        // two stay apart; check this when adding rows. The cast matters because isalnum is
        // undefined for negative char values.
        std::string s = i.param.name;
        for (char& ch : s)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST(NodeRect, EdgesAreInclusiveAndNaNIsNeverInside) {
    // The last two numbers are a size, not a corner, so the rectangle runs from 10 to 40 on both
    // axes.
    const Rect r(10, 10, 30, 30);
    EXPECT_TRUE(r.containsPoint({10, 10}));
    EXPECT_TRUE(r.containsPoint({40, 40}));
    EXPECT_FALSE(r.containsPoint({40.01f, 20}));
    EXPECT_TRUE(r.intersectsRect(Rect(40, 40, 5, 5)));   // corner contact
    EXPECT_TRUE(r.intersectsRect(Rect(0, 20, 10, 5)));   // edge contact
    EXPECT_FALSE(r.intersectsRect(Rect(0, 20, 9.9f, 5)));
    // Each ordered comparison with NaN is false. The checks must therefore be phrased so that a
    // false comparison means "outside"; a test for "not left of and not right of" would let NaN
    // in. The singular conversions tested further down depend on this.
    const float nan = std::nanf("");
    EXPECT_FALSE(r.containsPoint({nan, nan}));
    EXPECT_FALSE(Rect(nan, nan, nan, nan).intersectsRect(r));
    EXPECT_FALSE(r.intersectsRect(Rect(nan, nan, nan, nan)));
}

TEST(NodeConversion, ThroughTheWholeChainAndBack) {
    Runtime rt;
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    Node* parent = Node::create();
    parent->setContentSize({200, 100});
    parent->setPosition(300, 200);
    parent->setRotation(90);
    parent->setScale(2);
    layer->addChild(parent);
    Node* child = Node::create();
    child->setContentSize({10, 10});
    child->setPosition(50, 25);
    parent->addChild(child);

    // Parent local (0, 0) is its lower-left corner; rotated clockwise by 90
    // and doubled about its centre (300, 200).
    const Vec2 corner = parent->convertToWorldSpace({0, 0});
    // From the centre the corner lies at (-100, -50). A clockwise quarter turn makes that (-50,
    // 100), doubling makes it (-100, 200), and adding (300, 200) gives (200, 400).
    EXPECT_NEAR(corner.x, 200, 1e-4);
    EXPECT_NEAR(corner.y, 400, 1e-4);
    const Vec2 back = parent->convertToNodeSpace(corner);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);

    // The scene's own transform counts: a squeezed scene moves the point.
    scene->setAnchorPoint({0.5f, 1});
    scene->setScaleY(0.5f);
    const Vec2 squeezed = parent->convertToWorldSpace({0, 0});
    EXPECT_NEAR(squeezed.x, 200, 1e-4);
    // The scene shrinks towards its top edge at 768. The corner was 368 below that edge and is now
    // 184 below it, at 584. The x value stays put because only y is scaled.
    EXPECT_NEAR(squeezed.y, 768 - (768 - 400) * 0.5f, 1e-4);
    // The round trip runs through the child, the turned and doubled parent, and the squeezed
    // scene, so the inverse has to undo them in the opposite order.
    const Vec2 local = child->convertToNodeSpace(child->convertToWorldSpace({3, 7}));
    EXPECT_NEAR(local.x, 3, 1e-4);
    EXPECT_NEAR(local.y, 7, 1e-4);
}

// The strip's per-frame test wants x exactly 0 for the settled page: with
// rotation 0 and scale 1 along the chain, conversions are plain additions.
TEST(NodeConversion, UnrotatedUnscaledChainsAreExact) {
    Runtime rt;
    for (int page = 1; page <= 10; ++page) {
        Layer* strip = Layer::create();
        // Pages and items both sit at multiples of 512, which a float holds exactly. For page 3
        // the strip is at -(1024 * 2) / 2 = -1024 and item 2 is at 1024, so the sum is a true 0.
        // That is why the checks below use exact equality rather than a tolerance.
        strip->setPosition(static_cast<float>(-(1024 * (page - 1)) / 2), 0);
        Menu* menu = Menu::create();
        strip->addChild(menu);
        for (int i = 0; i < 10; ++i) {
            const Vec2 item(static_cast<float>(i * 1024 / 2), 25);
            const float x = strip->convertToWorldSpace(item).x;
            if (i == page - 1)
                EXPECT_EQ(x, 0.0f) << "page " << page;
            else
                EXPECT_NE(x, 0.0f) << "page " << page << " item " << i;
        }
    }
    // Squeezed in y only: x stays exact.
    Layer* squeezed = Layer::create();
    // The anchor's x is not 0, which makes this the harder case: in float, taking an anchor offset
    // off 123.456 and adding it back could round the last bits away. The node c gets no content
    // size, so its local origin lies at its position.
    squeezed->setAnchorPoint({0.5f, 1});
    squeezed->setScaleY(0.9f);
    Node* c = Node::create();
    c->setPosition(123.456f, 50);
    squeezed->addChild(c);
    EXPECT_EQ(c->convertToWorldSpace({0, 0}).x, 123.456f);
}

TEST(NodeConversion, SingularChainsGiveNoHits) {
    Runtime rt;
    for (float sx : {0.0f, 1.0f}) {
        for (float sy : {0.0f, 1.0f}) {
            // Leaves the three pairs with at least one zero scale; with both at 1 the chain has an
            // inverse.
            if (sx != 0 && sy != 0) continue;
            Layer* layer = Layer::create();
            layer->setScale(sx, sy);
            Node* n = Node::create();
            n->setContentSize({1024, 768});
            n->setAnchorPoint({0, 0});
            layer->addChild(n);
            // The point is the middle of the node's area, so a conversion that fell back to the
            // input or to a plausible number would count as a hit.
            const Vec2 p = n->convertToNodeSpace({512, 384});
            // One coordinate that is not finite is enough, since a single zero scale spoils only
            // its own axis. The two box checks below must still report a miss then.
            EXPECT_FALSE(std::isfinite(p.x) && std::isfinite(p.y));
            EXPECT_FALSE(Rect(0, 0, 1024, 768).containsPoint(p));
            EXPECT_FALSE(Rect(0, 0, 1024, 768).intersectsRect(Rect(p.x, p.y, 30, 30)));
        }
    }
}

TEST(NodeConversion, FarPositionsStayFinite) {
    Runtime rt;
    Node* parent = Node::create();
    parent->setContentSize({400, 320});
    parent->setPosition(646546, 45653620);
    Node* child = Node::create();
    child->setContentSize({20, 20});
    child->setPosition(4565546, 56565132);
    parent->addChild(child);
    const Vec2 w = child->convertToWorldSpace({0, 0});
    EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y));
    // The expected sums are worked out in double: the parent's lower-left corner is half its size
    // from its position, and so is the child's. The y result is about 102 million, where
    // neighbouring floats are 8 apart, so the tolerance is one such step.
    EXPECT_NEAR(w.x, 646546.0 - 200 + 4565546 - 10, 8);
    EXPECT_NEAR(w.y, 45653620.0 - 160 + 56565132 - 10, 8);
    EXPECT_FALSE(Rect(0, 0, 1024, 768).containsPoint(w));
}

// Draw order is z, then arrival; re-stamping on every add and reorder.
TEST(NodeTree, ZOrderAndArrivalStamps) {
    Runtime rt;
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 2);
    parent->addChild(b, 1);
    parent->addChild(c, 2);
    parent->addChild(d, -1);
    // The returned vector is already in draw order: d at -1, b at 1, then a before c, which share
    // z 2 and were added in that order.
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{d, b, a, c}));

    // Reorder to the same z: drawn last among its equals.
    parent->reorderChild(a, 2);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{d, b, c, a}));
    // Two nodes moved to one z in turn: the later one is on top.
    b->setZOrder(2);
    // b was added before c, yet it now follows a. setZOrder gives a fresh arrival as reorderChild
    // does, and does not merely change the number.
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{d, c, a, b}));
    c->setZOrder(7);
    EXPECT_EQ(c->getZOrder(), 7);
    EXPECT_EQ(parent->getChildren().back(), c);
}

TEST(NodeTree, TagsFindTheFirstInChildOrder) {
    Runtime rt;
    Node* parent = Node::create();
    Node* late = Node::create();
    Node* early = Node::create();
    parent->addChild(late, 5, 3);
    parent->addChild(early, 1, 3);
    // late was added first but has z 5, so early with z 1 comes before it in the child list and
    // wins the search.
    EXPECT_EQ(parent->getChildByTag(3), early);
    EXPECT_EQ(parent->getChildByTag(4), nullptr);
    EXPECT_EQ(Node::create()->getTag(), kTagNone);
    // Takes out just the one child that getChildByTag would return; the other holder of the tag
    // stays and is found next.
    parent->removeChildByTag(3);
    EXPECT_EQ(parent->getChildByTag(3), late);
    EXPECT_EQ(early->getParent(), nullptr);
}

TEST(NodeTree, AddingANodeThatHasAParentIsRefused) {
    Runtime rt;
    Node* p1 = Node::create();
    Node* p2 = Node::create();
    Node* n = Node::create();
    p1->addChild(n);
    p2->addChild(n);
    // The refused call leaves both sides as they were. To move a node, take it out of its old
    // parent first.
    EXPECT_EQ(n->getParent(), p1);
    EXPECT_TRUE(p2->getChildren().empty());
}

TEST(NodeProperties, ValuesReadBackAsSet) {
    Runtime rt;
    Node* n = Node::create();
    // Out-of-range values are clamped, not wrapped: cut to a byte, 300 would turn into 44 and -4
    // into 252.
    n->setOpacity(300);
    EXPECT_EQ(n->getOpacity(), 255);
    n->setOpacity(-4);
    EXPECT_EQ(n->getOpacity(), 0);
    n->setOpacity(254);
    EXPECT_EQ(n->getOpacity(), 254);
    n->setScale(0.45f * 1.3f, 0.6f);
    // Exact equality holds only if the setter stores the float as given and the getter returns it
    // without recomputing.
    EXPECT_EQ(n->getScaleX(), 0.45f * 1.3f);
    EXPECT_EQ(n->getScaleY(), 0.6f);
    n->setScale(0.9f);
    EXPECT_EQ(n->getScale(), 0.9f);
    EXPECT_EQ(n->getScaleY(), 0.9f);
    // Opacity does not cascade.
    Node* child = Node::create();
    n->addChild(child);
    n->setOpacity(0);
    EXPECT_EQ(child->getOpacity(), 255);
}

// Children with z < 0 are drawn under the parent's picture; hidden nodes
// draw nothing below them but keep their boxes.
TEST(NodeDrawing, NegativeZUnderParentAndHiddenSubtrees) {
    Runtime rt;
    Layer* layer = Layer::create();
    rt.runLayer(layer);
    Sprite* parent = testutil::makeSprite(100, 100);
    Sprite* under = testutil::makeSprite(10, 10);
    Sprite* over = testutil::makeSprite(20, 20);
    Sprite* grandchild = testutil::makeSprite(30, 30);
    parent->setPosition(500, 400);
    layer->addChild(parent);
    // over goes in before under, so the expected order can come only from z and not from the order
    // of the calls.
    parent->addChild(over, 0);
    parent->addChild(under, -1);
    over->addChild(grandchild);

    DrawList list;
    Director::get()->buildDrawList(list);
    ASSERT_EQ(list.size(), 4u);
    // Quads are told apart by texture pointer, which requires each makeSprite call to return a
    // sprite with its own texture.
    EXPECT_EQ(list.quads()[0].texture, under->getTexture());
    EXPECT_EQ(list.quads()[1].texture, parent->getTexture());
    EXPECT_EQ(list.quads()[2].texture, over->getTexture());
    EXPECT_EQ(list.quads()[3].texture, grandchild->getTexture());
    // The parent's quad sits where its box is.
    EXPECT_FLOAT_EQ(list.quads()[1].v[0].x, 450);
    // The box starts at (500 - 50, 400 - 50) = (450, 350) and ends at x 550. So v[0] is the
    // lower-left corner and v[2] lies on the right edge.
    EXPECT_FLOAT_EQ(list.quads()[1].v[0].y, 350);
    EXPECT_FLOAT_EQ(list.quads()[1].v[2].x, 550);

    const Rect box = over->boundingBox();
    over->setVisible(false);
    // The same list is passed again and must hold 2 quads afterwards, not 6, so building starts
    // from an empty list. under and parent remain; over takes its grandchild with it.
    Director::get()->buildDrawList(list);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(over->boundingBox().origin, box.origin);
}

// A node that writes its enter and exit calls to a log owned by the test. The log pointer is
// borrowed, so the log must outlive the node.
class Recorder : public Node {
public:
    static Recorder* create(std::vector<std::string>* log, const std::string& name) {
        auto* r = new Recorder();
        r->log_ = log;
        r->name_ = name;
        r->autorelease();
        return r;
    }
    void onEnter() override {
        // Written before the base call, so the parent's line comes ahead of the lines its children
        // write. onExit keeps the same order.
        log_->push_back("enter " + name_);
        Node::onEnter();
    }
    void onExit() override {
        log_->push_back("exit " + name_);
        Node::onExit();
    }

private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

TEST(NodeLife, EnterParentFirstThenChildrenInDrawOrder) {
    std::vector<std::string> log;  // outlives the runtime, which exits the scene
    Runtime rt;
    Recorder* root = Recorder::create(&log, "root");
    Recorder* high = Recorder::create(&log, "high");
    Recorder* low = Recorder::create(&log, "low");
    Recorder* nested = Recorder::create(&log, "nested");
    root->addChild(high, 5);
    root->addChild(low, -3);
    low->addChild(nested);
    Scene* scene = Scene::create();
    scene->addChild(root);
    // Being in a tree is not enough to run: the scene itself has not been started yet.
    EXPECT_FALSE(root->isRunning());
    Director::get()->runWithScene(scene);
    EXPECT_EQ(log, (std::vector<std::string>{"enter root", "enter low", "enter nested", "enter high"}));
    EXPECT_TRUE(nested->isRunning());

    // Added to a running parent: enters at once. Removed: exits.
    log.clear();
    Recorder* late = Recorder::create(&log, "late");
    high->addChild(late);
    EXPECT_TRUE(late->isRunning());
    low->removeFromParent();
    // low is still running when it is removed, so its whole subtree exits, parent first. high and
    // late are untouched and write nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"enter late", "exit low", "exit nested"}));
    EXPECT_FALSE(nested->isRunning());
}

namespace game {
class ExperimentThing : public Layer {};
}  // namespace game

TEST(NodeName, ClassNameWithoutNamespace) {
    Runtime rt;
    EXPECT_EQ(Layer::create()->className(), "Layer");
    EXPECT_EQ(Scene::create()->className(), "Scene");
    // Made with new because the class has no create of its own, and the inherited one makes a
    // plain Layer. The name must be that of the most derived class, without "game" or the unnamed
    // namespace around it.
    game::ExperimentThing* t = new game::ExperimentThing();
    t->autorelease();
    EXPECT_EQ(t->className(), "ExperimentThing");
}

}  // namespace
