// Menus: select on begin, activate at end only, disabled and hidden items,
// zero-scale blockers, swallowing against the layers underneath.
#include <gtest/gtest.h>

#include "engine/Menu.h"
#include "scene_test_util.h"

using namespace eng;
using testutil::makeSprite;
using testutil::RecLayer;
using testutil::Runtime;

namespace {

// Each test starts from a touchable layer with a menu above it and item 7 in the menu. Two records
// tell who got a touch: pressed gains a tag when an item fires, and layer->events shows what the
// menu let through. The raw pointers hold no reference, so a test that takes a node out of the
// tree must retain it first.
struct MenuFixture : ::testing::Test {
    Runtime rt;
    RecLayer* layer = nullptr;
    Menu* menu = nullptr;
    MenuItem* item = nullptr;
    std::vector<int> pressed;

    // One 100 x 50 item whose lower-left corner is at window (100, 100).
    void SetUp() override {
        layer = RecLayer::create();
        // Without touches enabled the layer would record nothing, and every check that its events
        // are empty would pass for the wrong reason.
        layer->setTouchEnabled(true);
        rt.runLayer(layer);
        item = makeItem(7);
        item->setPosition(150, 125);
        menu = Menu::createWithItems({item});
        // A new menu sits at (512, 384); at (0, 0) the item positions in these tests can be read
        // as window coordinates.
        menu->setPosition(0, 0);
        layer->addChild(menu);
    }
    MenuItem* makeItem(int tag) {
        MenuItem* it = MenuItem::create(makeSprite(100, 50), makeSprite(100, 50),
                                        [this](Node* sender) { pressed.push_back(sender->getTag()); });
        it->setTag(tag);
        return it;
    }
    // Both phases go in before the one step, so a test that must look at the state between them
    // sends the touches itself.
    void tap(const Vec2& p) {
        rt.touchDown(1, p);
        rt.touchUp(1, p);
        rt.step();
    }
};

TEST_F(MenuFixture, DefaultsOfAMenu) {
    Menu* m = Menu::create();
    EXPECT_EQ(m->getPosition(), Vec2(512, 384));
    EXPECT_EQ(m->getContentSize(), Size(1024, 768));
    EXPECT_EQ(item->getContentSize(), Size(100, 50));
}

TEST_F(MenuFixture, SelectedOnBeginActivatedOnlyAtEnd) {
    rt.touchDown(1, {120, 110});
    rt.step();
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    EXPECT_EQ(menu->getState(), Menu::State::Tracking);
    EXPECT_TRUE(pressed.empty());
    rt.touchUp(1, {120, 110});
    rt.step();
    EXPECT_EQ(pressed, std::vector<int>{7});
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->getNormalImage()->isVisible());
    EXPECT_EQ(menu->getState(), Menu::State::Waiting);
    // The menu swallowed the touch: the layer below heard nothing.
    EXPECT_TRUE(layer->events.empty());
}

TEST_F(MenuFixture, MovingOffTheItemUnselectsAndNothingFires) {
    rt.touchDown(1, {120, 110});
    rt.touchMove(1, {500, 500});
    rt.step();
    EXPECT_FALSE(item->isSelected());
    // One unit inside the upper right corner (200, 150): selection follows the finger back onto
    // the item within the same touch.
    rt.touchMove(1, {199, 149});  // back on it
    rt.step();
    EXPECT_TRUE(item->isSelected());
    rt.touchMove(1, {600, 600});
    rt.touchUp(1, {600, 600});
    rt.step();
    EXPECT_TRUE(pressed.empty());
    EXPECT_TRUE(layer->events.empty());  // still swallowed in every phase
}

struct HitCase {
    const char* name;
    Vec2 point;
    bool hit;
};

class MenuHit : public MenuFixture, public ::testing::WithParamInterface<HitCase> {};

TEST_P(MenuHit, EdgesAreInside) {
    tap(GetParam().point);
    EXPECT_EQ(pressed.size(), GetParam().hit ? 1u : 0u) << GetParam().name;
    // One flag drives both checks: a hit must leave the layer with no events, and a miss must
    // reach it.
    EXPECT_EQ(layer->events.empty(), GetParam().hit) << GetParam().name;
}

// The box runs from (100, 100) to (200, 150) with its borders included, so the two misses lie only
// 0.1 outside an edge. The last argument turns each name into part of the test's name, so names
// must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Points, MenuHit,
                         ::testing::Values(HitCase{"lower_left_corner", {100, 100}, true},
                                           HitCase{"upper_right_corner", {200, 150}, true},
                                           HitCase{"middle", {150, 125}, true},
                                           HitCase{"just_left", {99.9f, 120}, false},
                                           HitCase{"just_above", {150, 150.1f}, false}),
                         [](const ::testing::TestParamInfo<HitCase>& i) { return std::string(i.param.name); });

// Taps that no enabled, visible item takes go on to the layers.
struct BlockCase {
    const char* name;
    // Runs after SetUp and before the tap. The fixture is a struct, so these free lambdas can
    // reach its item, menu and layer.
    std::function<void(MenuFixture&)> setup;
};

class MenuBlocked : public MenuFixture, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(MenuBlocked, TouchGoesToTheLayer) {
    GetParam().setup(*this);
    tap({150, 125});
    EXPECT_TRUE(pressed.empty()) << GetParam().name;
    EXPECT_EQ(layer->events, (std::vector<std::string>{"began 1", "ended 1"})) << GetParam().name;
}

// In ancestor_hidden the hidden node is the recording layer itself: that takes the menu below it
// out of play, yet the layer still hears the touch. For scale, zero on a single axis is enough to
// block.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuBlocked,
    ::testing::Values(BlockCase{"item_disabled", [](MenuFixture& f) { f.item->setEnabled(false); }},
                      BlockCase{"item_hidden", [](MenuFixture& f) { f.item->setVisible(false); }},
                      BlockCase{"menu_disabled", [](MenuFixture& f) { f.menu->setEnabled(false); }},
                      BlockCase{"menu_hidden", [](MenuFixture& f) { f.menu->setVisible(false); }},
                      BlockCase{"ancestor_hidden", [](MenuFixture& f) { f.layer->setVisible(false); }},
                      BlockCase{"item_scale_0", [](MenuFixture& f) { f.item->setScale(0); }},
                      BlockCase{"menu_scale_y_0", [](MenuFixture& f) { f.menu->setScaleY(0); }}),
    [](const ::testing::TestParamInfo<BlockCase>& i) { return std::string(i.param.name); });

// The warning layer and the cutting board sit at scale 0 with a full-screen
// blocker item: it must not take every touch.
TEST_F(MenuFixture, ZeroScaleFullScreenBlockerIsNeverHit) {
    Layer* warning = Layer::create();
    warning->setScale(0);
    MenuItem* blocker = MenuItem::create(makeSprite(1024, 768), makeSprite(1024, 768));
    blocker->setPosition(512, 384);
    Menu* m = Menu::createWithItems({blocker});
    m->setPosition(0, 0);
    warning->addChild(m);
    // The high order puts the blocker in front of the fixture's menu, so only its zero scale can
    // let the first tap through to item 7.
    layer->addChild(warning, 10000);
    tap({150, 125});
    EXPECT_EQ(pressed, std::vector<int>{7});
    // Shown at scale 1, it takes the tap although it has no callback.
    warning->setScale(1);
    tap({150, 125});
    // The single 7 is left from the first tap; a second one would mean that this tap got past the
    // blocker.
    EXPECT_EQ(pressed, std::vector<int>{7});
    EXPECT_TRUE(layer->events.empty());
}

// Between menus of equal order the one added later is asked first, and it swallows the touch:
// otherwise 7 would follow 9.
TEST_F(MenuFixture, LaterMenuGetsTheTapFirst) {
    MenuItem* over = makeItem(9);
    over->setPosition(150, 125);
    Menu* m = Menu::createWithItems({over});
    m->setPosition(0, 0);
    layer->addChild(m);
    tap({150, 125});
    EXPECT_EQ(pressed, std::vector<int>{9});
}

// Inside one menu the rule is the reverse of that between menus: the earlier child wins.
TEST_F(MenuFixture, FirstItemInChildOrderWinsOnOverlap) {
    MenuItem* second = makeItem(8);
    second->setPosition(150, 125);
    menu->addChild(second);
    tap({150, 125});
    EXPECT_EQ(pressed, std::vector<int>{7});
}

TEST_F(MenuFixture, DisabledWhileSelectedDoesNotFire) {
    rt.touchDown(1, {150, 125});
    rt.step();
    item->setEnabled(false);
    EXPECT_TRUE(item->getNormalImage()->isVisible());  // no disabled picture: the normal one
    rt.touchUp(1, {150, 125});
    rt.step();
    EXPECT_TRUE(pressed.empty());
}

TEST_F(MenuFixture, DisabledPictureShowsWhenDisabled) {
    Sprite* disabled = makeSprite(100, 50);
    item->setDisabledImage(disabled);
    EXPECT_FALSE(disabled->isVisible());
    item->setEnabled(false);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
}

TEST_F(MenuFixture, ReplacedPicturesAndOpacityApplyToTheItem) {
    item->setOpacity(150);
    Sprite* bigger = makeSprite(120, 80);
    item->setNormalImage(bigger);
    EXPECT_EQ(item->getContentSize(), Size(120, 80));
    // The opacity was set before this picture existed, so the item must pass its current value on
    // when it takes the picture in.
    EXPECT_EQ(bigger->getOpacity(), 150);
    EXPECT_EQ(bigger->getParent(), item);
    item->setOpacity(255);
    EXPECT_EQ(item->getSelectedImage()->getOpacity(), 255);
    EXPECT_EQ(bigger->getOpacity(), 255);
    // The new size counts for hits: (100 + 120, 100 + 80) is now on the edge.
    item->setPosition(160, 140);
    // Half of 120 x 80 about (160, 140) reaches exactly (220, 180). With the old 100 x 50 size the
    // box would end at (210, 165) and the tap would miss.
    tap({220, 180});
    EXPECT_EQ(pressed, std::vector<int>{7});
}

TEST_F(MenuFixture, CancelUnselectsWithoutFiring) {
    rt.touchDown(1, {150, 125});
    rt.touchCancel(1, {150, 125});
    rt.step();
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(menu->getState(), Menu::State::Waiting);
    EXPECT_TRUE(pressed.empty());
}

// A game's own gesture made with a menu item ends on a cancel as on a lift.
TEST_F(MenuFixture, CancelActivatesWhereTheMenuSaysSo) {
    menu->setCancelActivates(true);
    rt.touchDown(1, {150, 125});
    rt.touchCancel(1, {150, 125});
    rt.step();
    EXPECT_EQ(pressed, std::vector<int>{7});
    EXPECT_EQ(menu->getState(), Menu::State::Waiting);
}

// With a least item size, a small item takes touches in an area grown about
// its centre; where grown areas overlap the nearer centre wins, and a point
// on an item's own box keeps today's first-in-order rule. Scale 0 grows nothing.
struct GrownCase {
    const char* name;
    Vec2 point;
    // Tags expected to fire; empty means that no item takes the tap.
    std::vector<int> pressed;
};

class MenuGrown : public MenuFixture, public ::testing::WithParamInterface<GrownCase> {
protected:
    void SetUp() override {
        // Must come first: it creates the menu that the small items join, and its 100 x 50 item 7
        // serves the two wide_item cases.
        MenuFixture::SetUp();
        // Two 20 x 20 items 60 apart, centres (400, 400) and (460, 400).
        for (int tag : {1, 2}) {
            MenuItem* it = MenuItem::create(makeSprite(20, 20), makeSprite(20, 20),
                                            [this](Node* sender) { pressed.push_back(sender->getTag()); });
            it->setTag(tag);
            it->setPosition(340 + 60.0f * tag, 400);
            menu->addChild(it);
        }
        // The least size belongs to the dispatcher, not to a menu, so it applies to item 7 as
        // well.
        Director::get()->getTouchDispatcher()->setLeastItemSize(Size(80, 80));
    }
};

TEST_P(MenuGrown, SmallItemsTakeTheirGrownArea) {
    tap(GetParam().point);
    EXPECT_EQ(pressed, GetParam().pressed) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Points, MenuGrown,
    ::testing::Values(GrownCase{"own_box", {405, 405}, {1}}, GrownCase{"grown_edge", {360, 439}, {1}},
                      GrownCase{"beyond_grown", {359, 400}, {}}, GrownCase{"overlap_nearer_first", {428, 400}, {1}},
                      GrownCase{"overlap_nearer_second", {432, 380}, {2}},
                      GrownCase{"wide_item_grows_in_height", {150, 164}, {7}},
                      GrownCase{"wide_item_not_in_width", {99, 125}, {}}),
    [](const ::testing::TestParamInfo<GrownCase>& i) { return std::string(i.param.name); });

// Growth must not undo hiding by scale: an 80 x 80 area about (150, 125) would otherwise take this
// tap.
TEST_F(MenuFixture, AZeroScaleItemGrowsNothing) {
    Director::get()->getTouchDispatcher()->setLeastItemSize(Size(80, 80));
    item->setScale(0);
    tap({150, 125});
    EXPECT_TRUE(pressed.empty());
}

TEST_F(MenuFixture, ExitWhileTrackingLeavesTheMenuWaiting) {
    // Keeps the menu alive once its parent lets go of it.
    menu->retain();
    rt.touchDown(1, {150, 125});
    rt.step();
    menu->removeFromParent();
    EXPECT_EQ(menu->getState(), Menu::State::Waiting);
    // The finger lifts after the menu has left the scene, and this late end must not fire the
    // item.
    rt.touchUp(1, {150, 125});
    rt.step();
    EXPECT_TRUE(pressed.empty());
    layer->addChild(menu);
    // Released only after addChild, when the layer holds the menu again; the other order could
    // destroy it.
    menu->release();
    // A fresh tap shows that the interrupted touch did not leave the menu stuck in tracking.
    tap({150, 125});
    EXPECT_EQ(pressed, std::vector<int>{7});
}

// Items scaled each frame (the level strip): hits use the current scale.
TEST_F(MenuFixture, HitsUseTheCurrentScale) {
    item->setScale(0.5f);  // now 50 x 25 around (150, 125)
    // Inside the full-size box but outside the scaled one, which spans (125, 112.5) to (175,
    // 137.5).
    tap({110, 110});
    EXPECT_TRUE(pressed.empty());
    tap({160, 130});
    EXPECT_EQ(pressed, std::vector<int>{7});
}

}  // namespace
