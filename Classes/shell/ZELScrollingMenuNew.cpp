/*
 * Tells a tap on a level button from a swipe across the strip. A touch that lands on a button
 * highlights it, the highlight follows the finger, and on release the button is activated if the
 * finger has travelled little sideways and, after a sideways or motionless touch, lies in the
 * middle of the window.
 */
#include "shell/ZELScrollingMenuNew.h"

#include "engine/Director.h"

using namespace eng;

namespace {
constexpr float kTapSlack = 15;  // a finger that travels this far is swiping
}

ZELScrollingMenuNew* ZELScrollingMenuNew::create(const std::vector<MenuItem*>& items) {
    auto* menu = new ZELScrollingMenuNew();
    if (menu->initWithItems(items)) {
        menu->autorelease();
        return menu;
    }
    menu->release();
    return nullptr;
}

bool ZELScrollingMenuNew::inCentre(const Vec2& p) {
    const Size win = Director::get()->getWinSize();
    // Scales a fixed frame to the window. At 1024 by 768, x must lie between 175 and 844 and y
    // between 186 and 627, edges excluded, which keeps a tap near the sides from opening a
    // neighbouring page's button.
    return p.x > 175 * win.width / 1024 && p.x < 844 * win.width / 1024 &&
           p.y > 186 * win.height / 768 && p.y < 627 * win.height / 768;
}

bool ZELScrollingMenuNew::onTouchBegan(Touch* touch) {
    touchPoint_ = touch->getLocation();
    beginX_ = touchPoint_.x;
    moved_ = false;
    // The start values above are stored even for a touch that is then refused.
    if (!canClaim()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    selectedItem_ = item;
    selectedItem_->selected();
    state_ = State::Tracking;
    return true;
}

void ZELScrollingMenuNew::onTouchMoved(Touch* touch) {
    touchPoint_ = touch->getLocation();
    lastMoveX_ = touchPoint_.x;
    moved_ = true;
    MenuItem* item = itemForTouch(touch);
    // The finger may slide onto another button or off them all; in the second case nothing is
    // selected and a release there activates nothing.
    if (item != selectedItem_) {
        if (selectedItem_) selectedItem_->unselected();
        selectedItem_ = item;
        if (selectedItem_) selectedItem_->selected();
    }
}

void ZELScrollingMenuNew::onTouchEnded(Touch* touch) {
    endPoint_ = touch->getLocation();
    endX_ = endPoint_.x;
    winSize_ = Director::get()->getWinSize();
    MenuItem* item = selectedItem_;
    // Cleared before the button is activated, so a handler that leaves the screen finds the menu
    // already at rest.
    selectedItem_ = nullptr;
    state_ = State::Waiting;
    if (!item) return;
    item->unselected();

    bool press = false;
    if (!moved_) {
        press = (beginX_ - endX_ < kTapSlack || endX_ == beginX_) && inCentre(endPoint_);
    } else if (lastMoveX_ > beginX_) {
        // The direction of the last move picks the test. From 400 to 410 is a press, from 400 to
        // 415 is a swipe, since the slack itself is excluded.
        press = endX_ - beginX_ < kTapSlack && inCentre(endPoint_);
    } else if (lastMoveX_ < beginX_) {
        press = (beginX_ - endX_ < kTapSlack || endX_ == beginX_) && inCentre(endPoint_);
    } else {
        press = true;
    }
    if (press) item->activate();
}

void ZELScrollingMenuNew::onTouchCancelled(Touch*) {
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    state_ = State::Waiting;
}
