// Touches, touch handlers and their dispatch.
#pragma once

#include <map>
#include <vector>

#include "engine/Base.h"

namespace eng {

class Layer;

// Location in window coordinates (1024 x 768 design space, origin bottom
// left, y up), converted from device pixels by the inverse exact fit.
class Touch {
public:
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    // Location at this touch's previous event (its begin location at begin).
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }

    // For the dispatcher.
    void setTouchInfo(int id, const Vec2& loc, bool begin);

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Which of several things a finger means when small things take touches in
// an area grown to a least size: the first offered whose own box holds the
// point (where pictures overlap, the order the tests have always had); else,
// among those whose box grown about its centre to `least` holds it, the one
// whose centre is nearest. A box with no area (scaled to 0) or one that is
// not a number does not grow.
class FingerChoice {
public:
    FingerChoice(const Vec2& point, const Size& least) : point_(point), least_(least) {}
    // Offers candidate `index` with its box, in the point's space; one that
    // does not grow (a hidden thing) takes the point in its own box only.
    void offer(int index, const Rect& box, bool grows = true);
    // Something shown that takes no touch now (a disabled button): a point
    // on its own box is no other thing's grown area.
    void block(const Rect& box) { blocked_ = blocked_ || box.containsPoint(point_); }
    // The candidate chosen; -1 when none.
    int chosen() const { return exact_ >= 0 ? exact_ : blocked_ ? -1 : nearest_; }
    static Rect grown(const Rect& box, const Size& least);

private:
    Vec2 point_;
    Size least_;
    int exact_ = -1, nearest_ = -1;
    float nearestDistance_ = 0;
    bool blocked_ = false;
};

// The set of touches that changed in one phase, in ascending id order.
using TouchSet = std::vector<Touch*>;

// A single-touch handler (menus at -128 swallowing, the level strip at -150
// not swallowing). Lower priority values are asked first; among equal
// priorities the most recently registered handler first.
class SingleTouchHandler {
public:
    virtual ~SingleTouchHandler();
    // Accepting the begin claims the touch: its move, end and cancel then go
    // to this handler while it stays registered.
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch* /*touch*/) {}
    virtual void onTouchEnded(Touch* /*touch*/) {}
    virtual void onTouchCancelled(Touch* /*touch*/) {}
};

// Routes every phase: single handlers first (by priority), then the set
// handlers (layers with touch on) get every touch no swallowing claimer took.
// Registration changes during a dispatch are safe: a handler removed during
// the dispatch receives nothing more, one added receives from the next event.
class TouchDispatcher {
public:
    void addSingleHandler(SingleTouchHandler* h, int priority, bool swallows);
    void removeSingleHandler(SingleTouchHandler* h);
    void addSetHandler(Layer* layer);
    void removeSetHandler(Layer* layer);
    void addBackHandler(Layer* layer);
    void removeBackHandler(Layer* layer);

    // Window coordinates. Touch ids are the platform's.
    void dispatch(TouchPhase phase, const std::vector<std::pair<int, Vec2>>& touches);
    // One press reaches every layer whose Back-key handling is on at this
    // moment, most recently switched on first, even if one asks for a switch.
    void dispatchBack();
    // Forgets every touch that is down and every claim, telling nobody.
    void reset();
    // Forgets every handler too (director reset).
    void clear();

    bool hasTouchesDown() const;
    // Where touch `id` last was; false when it is not down.
    bool locationOf(int id, Vec2& out) const;
    // A layer switches its touch off while fingers are down. Unless it does
    // so in its own delivery (it then cleared its own state there), the
    // touches it was getting end for it through touchesCutOff when the next
    // frame's input comes, if it is still off then (an off and on again in
    // one callback is no cut), and it hears nothing more of them even when
    // switched on again.
    void cutOff(Layer* layer);
    void deliverCutOffs();
    // A layer going away: nothing pending is delivered to it.
    void forget(const Layer* layer);

    // The least touch area of a menu item, in window units (none by
    // default: an item takes touches in its own box only).
    void setLeastItemSize(const Size& s) { leastItem_ = s; }
    const Size& leastItemSize() const { return leastItem_; }

    // While blocked (a scene switch was asked for), the delivery under way
    // stops at once: no further handler of the current event is called.
    void setBlocked(bool b) { blocked_ = b; }
    bool isBlocked() const { return blocked_; }

private:
    struct Single { SingleTouchHandler* h; int priority; bool swallows; unsigned long long order; };
    struct Claim { int touchId; SingleTouchHandler* h; unsigned long long order; bool swallows; };
    struct Down {
        Touch touch;
        bool swallowed = false;
        std::vector<const Layer*> cut;  // layers this touch ended for when they switched off
    };
    bool isCut(const Down& d, const Layer* l) const;
    bool isRegistered(const Single& s) const;
    // Drops the claims on touch `id`, telling each claimer it was cancelled.
    void cancelClaims(int id, Touch* touch);
    bool isSetHandler(const Layer* l) const;
    std::vector<Single> singles_;  // sorted: priority ascending, newest first among equals
    std::vector<Layer*> setHandlers_;
    std::vector<Layer*> backHandlers_;
    std::vector<Claim> claims_;
    std::map<int, Down> down_;  // touches currently down by id (stable addresses)
    unsigned long long counter_ = 0;
    bool blocked_ = false;
    const Layer* delivering_ = nullptr;  // the set handler being called
    std::vector<Layer*> pendingCuts_;
    Size leastItem_;
};

}  // namespace eng
