/*
 * Moves a row of level buttons sideways by shifting the whole layer, one page per swipe, and
 * enlarges the button of the page at rest. A touch passes through a small state machine:
 * setTouchON makes the strip ready, a touch inside the rectangle starts a drag, and its release
 * picks a page and makes the strip ready again. Button places and page positions come from the
 * same integer arithmetic, because update compares for an exact zero.
 */
#include "shell/ScrollLayer.h"

#include <cmath>

#include "services/DesignSpace.h"
#include "services/GameState.h"
#include "shell/ZELScrollingMenuNew.h"

#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"

using namespace eng;

// The result is autoreleased, so the caller has to add it to a parent or retain it. Null comes
// back if the base layer or the menu fails, or if there are too many items.
ScrollLayer* ScrollLayer::create(const std::vector<MenuItem*>& items, const Rect& touchRect) {
    auto* layer = new ScrollLayer();
    if (layer->initWithItems(items, touchRect)) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

bool ScrollLayer::initWithItems(const std::vector<MenuItem*>& items, const Rect& touchRect) {
    if (!Layer::init()) return false;
    // items_ is a fixed array, so a longer list is refused before anything is written to it.
    if (items.size() > static_cast<size_t>(kMaxItems)) return false;
    currentPage_ = 1;
    winSize_ = Director::get()->getWinSize();
    pageWidth_ = static_cast<int>(winSize_.width);
    pageHeight_ = static_cast<int>(winSize_.height);
    touchRect_ = touchRect;

    std::vector<MenuItem*> placed;
    for (size_t i = 0; i < items.size(); ++i) {
        MenuItem* item = items[i];
        // Neighbours are half a window apart: at a width of 1024 the buttons stand at 0, 512, 1024
        // and so on. The division is done in integers to match pagePosition.
        item->setPosition(static_cast<float>(static_cast<int>(i) * pageWidth_ / 2), 25);
        item->setAnchorPoint(Vec2(0.5f, 0.5f));
        items_[i] = item;
        placed.push_back(item);
    }
    menu_ = ZELScrollingMenuNew::create(placed);
    if (!menu_) return false;
    addChild(menu_);
    itemCount_ = static_cast<int>(placed.size());
    schedulePerFrame(&ScrollLayer::update);

    if (isScrollLayerFirstTime == 1) {
        // First visit after launch: the buttons sweep in from far left and
        // nothing can be swiped or pressed until they have settled.
        menu_->setEnabled(false);
        dragState_ = kLocked;
        stopAllActions();
        // The sweep below takes 1.0 s, which leaves half a second for the buttons to settle.
        scheduleOnce(&ScrollLayer::setTouchON, 1.5f);
        setPositionX(getPositionX() - 5700 * winSize_.width / 1024);
        // x 0 is the position of page 1, so the sweep ends on a proper page.
        runAction(MoveTo::create(1.0f, Vec2(0, getPositionY())));
    } else {
        scheduleOnce(&ScrollLayer::setTouchON, 0.1f);
    }
    return true;
}

Vec2 ScrollLayer::pagePosition(int page) const {
    // Cancels the button's own offset. At a width of 1024, page 3 gives -(1024 * 2) / 2 = -1024
    // while its button stands at 1024. An odd width works too: at 1025, page 2 gives -512 against
    // 512, as both divisions round toward zero.
    return Vec2(static_cast<float>(-(pageWidth_ * (page - 1)) / 2), 0);
}

void ScrollLayer::logPosition() {
    log("Layer Position POSX*%f,POSY*%f", getPositionX(), getPositionY());
}

// Jumps without animation. The page is not checked here or in the two methods below; onTouchEnded
// tests the ends before it calls them.
void ScrollLayer::moveToPage(int page) {
    setPosition(pagePosition(page));
    currentPage_ = page;
    runAction(Sequence::create({Delay::create(RunningPhase == 1 ? 2.0f : 0.3f), Call::create([this] { logPosition(); })}));
}

void ScrollLayer::moveToNextPage() {
    AudioEngine::get()->playEffect("play button.mp3");
    runAction(Sequence::create({MoveTo::create(0.3f, pagePosition(currentPage_ + 1)), Delay::create(0.3f),
                                Call::create([this] { logPosition(); })}));
    // Counted up at once, while the strip is still sliding, so that a snap or drag in the meantime
    // already works from the new page. The target above has to be computed first.
    currentPage_ += 1;
}

void ScrollLayer::moveToPreviousPage() {
    AudioEngine::get()->playEffect("play button.mp3");
    runAction(Sequence::create({MoveTo::create(0.3f, pagePosition(currentPage_ - 1)), Delay::create(0.3f),
                                Call::create([this] { logPosition(); })}));
    currentPage_ -= 1;
}

void ScrollLayer::setTouchON(float) {
    menu_->setEnabled(true);
    dragState_ = kReady;
}

// Puts the strip on whatever page is current when the timer fires, not on the one current when it
// was set.
void ScrollLayer::touchOnOff(float) { moveToPage(currentPage_); }

void ScrollLayer::update(float) {
    const Size win = Director::get()->getWinSize();
    const AffineTransform toWorld = nodeToWorldTransform();
    for (int i = 0; i < itemCount_; ++i) {
        MenuItem* item = items_[i];
        // Only the button of a settled page sits exactly at x 0.
        if (toWorld.apply(item->getPosition()).x == 0) {
            item->setScale(0.9f * designScale());
        } else {
            item->setScale(0.45f * win.width / 1024, 0.6f * win.height / 768);
        }
    }
}

// Measured in the parent's space because the strip itself moves under the finger; in its own space
// each shift would change the reading that caused it.
Vec2 ScrollLayer::toParent(Touch* touch) const {
    Node* parent = getParent();
    return parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
}

bool ScrollLayer::onTouchBegan(Touch* touch) {
    const Vec2 p = toParent(touch);
    if (!isOpenMultiLanguage && touchRect_.containsPoint(p) && dragState_ == kReady) {
        dragState_ = kDragging;
        dragStartX_ = static_cast<int>(p.x);
    }
    // Claimed even outside the rectangle or while locked; the drag state, not this result, decides
    // whether later moves shift the strip.
    return true;
}

void ScrollLayer::onTouchMoved(Touch* touch) {
    if (isOpenMultiLanguage || dragState_ != kDragging) return;
    const Vec2 p = toParent(touch);
    if (!std::isfinite(p.x)) return;  // squeezed flat: the finger has no place on the strip
    // Starts from the page's resting place, not from the last position, so rounding does not build
    // up over many moves. The strip can be pulled past either end and returns on release.
    setPosition(pagePosition(currentPage_).x + (p.x - dragStartX_), 0);
}

void ScrollLayer::onTouchEnded(Touch* touch) {
    if (isOpenMultiLanguage) return;
    const Vec2 p = toParent(touch);
    if (dragState_ == kDragging) {
        // With no place for the finger (a 0 % squeeze) the strip only settles.
        const int d = std::isfinite(p.x) ? static_cast<int>(p.x) - dragStartX_ : 0;
        // A sixth of the window turns the page: at 1024 that is 170, so a drag of -171 goes to the
        // next page and -170 falls back. The first and last pages fall back too when there is
        // nothing beyond them.
        const int s = pageWidth_ / 6;
        if (d < -s && currentPage_ < itemCount_) {
            moveToNextPage();
        } else if (d > s && currentPage_ > 1) {
            moveToPreviousPage();
        } else {
            moveToPage(currentPage_);
        }
        dragState_ = kReady;
        // A second snap once the page move is over puts the strip back on an
        // exact page position even if a new swipe started during the move.
        unschedule(&ScrollLayer::touchOnOff);
        // 0.4 s is just longer than the 0.3 s slide. Dropping the old timer first makes the wait
        // count from the latest release.
        scheduleOnce(&ScrollLayer::touchOnOff, 0.4f);
    }
    log("POSX*%f,POSY*%f", p.x, p.y);
}

void ScrollLayer::onEnter() {
    Layer::onEnter();
    // The flag pairs each registration with one removal in onExit, so the dispatcher keeps no
    // pointer to a strip that has left the scene.
    if (!handlerRegistered_) {
        Director::get()->getTouchDispatcher()->addSingleHandler(this, -150, false);
        handlerRegistered_ = true;
    }
}

void ScrollLayer::onExit() {
    if (handlerRegistered_) {
        Director::get()->getTouchDispatcher()->removeSingleHandler(this);
        handlerRegistered_ = false;
    }
    Layer::onExit();
}
