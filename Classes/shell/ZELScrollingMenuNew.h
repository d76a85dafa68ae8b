// The level strip's menu: presses an item only for a real tap that ends in
// the middle of the screen, never for the end of a swipe.
#pragma once

#include <vector>

#include "engine/Menu.h"

class ZELScrollingMenuNew : public eng::Menu {
public:
    static ZELScrollingMenuNew* create(const std::vector<eng::MenuItem*>& items);

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override;

    // The centre rectangle (open bounds) a tap must end in, window units.
    static bool inCentre(const eng::Vec2& p);

private:
    float beginX_ = 0;
    float lastMoveX_ = 0;
    // Each touch starts with no move: one without any is judged by the
    // centre rectangle, never by an earlier touch's last move.
    bool moved_ = false;
    eng::Vec2 endPoint_;
    float endX_ = 0;
    eng::Size winSize_;
    eng::Vec2 touchPoint_;
};
