// Horizontal strip of pages (the level buttons), swiped one page at a time.
#pragma once

#include <vector>

#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Touch.h"

class ZELScrollingMenuNew;

// Pages are counted from 1 and the button of page p is items_[p - 1]. The layer handles the swipe
// itself and leaves presses on the buttons to menu_.
class ScrollLayer : public eng::Layer, public eng::SingleTouchHandler {
public:
    static constexpr int kMaxItems = 100;
    // The three values of dragState_; a drag can start from kReady alone.
    static constexpr int kLocked = 100;
    static constexpr int kReady = 2;
    static constexpr int kDragging = 1;

    static ScrollLayer* create(const std::vector<eng::MenuItem*>& items, const eng::Rect& touchRect);
    bool initWithItems(const std::vector<eng::MenuItem*>& items, const eng::Rect& touchRect);

    void moveToPage(int page);
    void moveToNextPage();
    void moveToPreviousPage();
    void setTouchON(float dt);
    void touchOnOff(float dt);
    void update(float dt);

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch*) override {}

    void onEnter() override;
    void onExit() override;

    // Changes when a page move starts, not when the slide ends.
    int currentPage() const { return currentPage_; }
    int itemCount() const { return itemCount_; }
    int dragState() const { return dragState_; }
    int pageWidth() const { return pageWidth_; }
    ZELScrollingMenuNew* menu() const { return menu_; }
    // Strip position that puts page p in the middle.
    eng::Vec2 pagePosition(int page) const;

private:
    void logPosition();
    eng::Vec2 toParent(eng::Touch* touch) const;

    // Filled up to itemCount_; the slots after that stay null.
    eng::MenuItem* items_[kMaxItems] = {};
    int itemCount_ = 0;
    int currentPage_ = 1;
    // The full window width in whole units, although neighbouring buttons stand half of it apart.
    int pageWidth_ = 0;
    int pageHeight_ = 0;
    eng::Size winSize_;
    // In the parent's space, like the touch points tested against it.
    eng::Rect touchRect_;
    // Starts at 0, which is none of the named states, so touches are ignored until setTouchON has
    // run.
    int dragState_ = 0;
    // The finger's x in the parent's space, cut to a whole number.
    int dragStartX_ = 0;
    ZELScrollingMenuNew* menu_ = nullptr;
    bool handlerRegistered_ = false;
};
