/*
 * Keeps a record of the fingers that are down and hands their events to single handlers, set
 * handlers and Back-key handlers. Each dispatch() first updates down_, then asks single handlers,
 * whose accepted begins become claims_ that steer later phases, then offers unswallowed touches to
 * layers, and on an end or cancel erases the records last. Callbacks may change registrations, so
 * delivery walks copies and checks each entry against the live lists. A layer switched off while
 * fingers are down is queued by cutOff() and told later by deliverCutOffs(). FingerChoice stands
 * apart and picks one of several overlapping or small boxes for a point.
 */
#include "engine/Touch.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Layer.h"

namespace eng {

void Touch::setTouchInfo(int id, const Vec2& loc, bool begin) {
    id_ = id;
    if (begin) {
        start_ = previous_ = location_ = loc;
    } else {
        // The old location must be saved before it is overwritten: a touch at (10, 10) moving to
        // (14, 10) ends with previous_ (10, 10), while start_ stays put.
        previous_ = location_;
        location_ = loc;
    }
}

Rect FingerChoice::grown(const Rect& box, const Size& least) {
    const float w = box.size.width, h = box.size.height;
    // Written as a negated "greater than" so that a NaN size fails the test too and the box comes
    // back unchanged.
    if (!(w > 0 && h > 0) || !std::isfinite(box.origin.x) || !std::isfinite(box.origin.y)) return box;
    const float gw = std::max(w, least.width), gh = std::max(h, least.height);
    // Each side grows on its own and never shrinks: a 20 x 60 box with a least size of 44 x 44
    // becomes 44 x 60 about the same centre.
    return Rect(box.getMidX() - gw / 2, box.getMidY() - gh / 2, gw, gh);
}

void FingerChoice::offer(int index, const Rect& box, bool grows) {
    // The first exact hit settles the choice, so the order of the offers matters where boxes
    // overlap.
    if (exact_ >= 0) return;
    if (box.containsPoint(point_)) {
        exact_ = index;
        return;
    }
    if (!grows || !grown(box, least_).containsPoint(point_)) return;
    const float dx = point_.x - box.getMidX(), dy = point_.y - box.getMidY();
    const float distance = dx * dx + dy * dy;
    // Squared distances suffice for comparing: offsets (3, 4) give 25 and beat (6, 0) with 36. On
    // a tie the earlier offer stays.
    if (nearest_ < 0 || distance < nearestDistance_) {
        nearest_ = index;
        nearestDistance_ = distance;
    }
}

SingleTouchHandler::~SingleTouchHandler() {
    // Safety: a handler destroyed while registered must never be called.
    Director::get()->getTouchDispatcher()->removeSingleHandler(this);
}

// ---- registration ----------------------------------------------------------------

void TouchDispatcher::addSingleHandler(SingleTouchHandler* h, int priority, bool swallows) {
    if (!h) return;
    // Registering again drops the old entry with its claims, so touches accepted before do not
    // carry over to the new registration.
    removeSingleHandler(h);
    Single s{h, priority, swallows, ++counter_};
    // Newest first among equal priorities: insert before the first of equal
    // or higher priority value.
    auto it = std::lower_bound(singles_.begin(), singles_.end(), priority,
                               [](const Single& e, int p) { return e.priority < p; });
    // With priorities -150, -128 and 0 present, a new -128 goes in at index 1, ahead of the older
    // -128.
    singles_.insert(it, s);
}

// Claims go with the registration, but a touch the handler swallowed stays marked as swallowed, so
// layers do not start receiving it halfway.
void TouchDispatcher::removeSingleHandler(SingleTouchHandler* h) {
    singles_.erase(std::remove_if(singles_.begin(), singles_.end(), [h](const Single& s) { return s.h == h; }),
                   singles_.end());
    claims_.erase(std::remove_if(claims_.begin(), claims_.end(), [h](const Claim& c) { return c.h == h; }),
                  claims_.end());
}

void TouchDispatcher::addSetHandler(Layer* layer) {
    // A second add changes nothing: the layer keeps its place in the delivery order.
    if (layer && !isSetHandler(layer)) setHandlers_.push_back(layer);
}

void TouchDispatcher::removeSetHandler(Layer* layer) {
    setHandlers_.erase(std::remove(setHandlers_.begin(), setHandlers_.end(), layer), setHandlers_.end());
}

void TouchDispatcher::addBackHandler(Layer* layer) {
    if (!layer) return;
    // Adding again moves the layer to the end of the list, which dispatchBack() reads backwards,
    // so it is called first.
    removeBackHandler(layer);
    backHandlers_.push_back(layer);
}

void TouchDispatcher::removeBackHandler(Layer* layer) {
    backHandlers_.erase(std::remove(backHandlers_.begin(), backHandlers_.end(), layer), backHandlers_.end());
}

// The order number is compared as well as the pointer: a handler removed and added again during a
// delivery has a new number, so the entry in the old copy no longer matches.
bool TouchDispatcher::isRegistered(const Single& s) const {
    for (const Single& e : singles_)
        if (e.h == s.h && e.order == s.order) return true;
    return false;
}

bool TouchDispatcher::isSetHandler(const Layer* l) const {
    return std::find(setHandlers_.begin(), setHandlers_.end(), l) != setHandlers_.end();
}

void TouchDispatcher::reset() {
    claims_.clear();
    down_.clear();
    pendingCuts_.clear();
}

// counter_ is left running, so order numbers given out later differ from those before.
void TouchDispatcher::clear() {
    reset();
    singles_.clear();
    setHandlers_.clear();
    backHandlers_.clear();
    blocked_ = false;
    leastItem_ = Size();
}

bool TouchDispatcher::hasTouchesDown() const { return !down_.empty(); }

bool TouchDispatcher::locationOf(int id, Vec2& out) const {
    auto it = down_.find(id);
    if (it == down_.end()) return false;
    out = it->second.touch.getLocation();
    return true;
}

// ---- delivery ----------------------------------------------------------------------

void TouchDispatcher::dispatch(TouchPhase phase, const std::vector<std::pair<int, Vec2>>& touches) {
    if (touches.empty()) return;
    // The set in ascending id order, one entry per id.
    std::vector<std::pair<int, Vec2>> sorted = touches;
    // Stability decides which duplicate survives: ids 2 (A), 1 (B), 2 (C) become 1 (B), 2 (A), the
    // first entry given for each id.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    sorted.erase(std::unique(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                 sorted.end());

    std::vector<Down*> set;
    set.reserve(sorted.size());
    for (const auto& [id, loc] : sorted) {
        auto it = down_.find(id);
        // A move, end or cancel for an unknown id also gets a fresh record. No claim exists for
        // it, so single handlers are passed over and set handlers still hear the phase.
        if (phase == TouchPhase::Began || it == down_.end()) {
            if (it != down_.end()) {
                // A second begin for an id that is down: the platform lost the
                // end of the old touch. Its claimers hear it cancelled (a menu
                // would otherwise track it for ever), then it starts afresh.
                cancelClaims(id, &it->second.touch);
            }
            Down& d = down_[id];
            d.touch.setTouchInfo(id, loc, true);
            d.swallowed = false;
            d.cut.clear();
            set.push_back(&d);
        } else {
            it->second.touch.setTouchInfo(id, loc, false);
            set.push_back(&it->second);
        }
    }

    // Single handlers first. Work on a copy: handlers may register or
    // unregister others (or themselves) while being called.
    const std::vector<Single> singles = singles_;
    for (Down* d : set) {
        Touch* t = &d->touch;
        for (const Single& s : singles) {
            if (blocked_) break;
            if (!isRegistered(s)) continue;
            if (phase == TouchPhase::Began) {
                if (d->swallowed) break;
                if (s.h->onTouchBegan(t)) {
                    // The handler may have unregistered itself inside onTouchBegan. Then no claim
                    // is recorded, yet a swallowing handler still takes the touch below.
                    if (isRegistered(s)) claims_.push_back({t->getId(), s.h, s.order, s.swallows});
                    if (s.swallows) {
                        d->swallowed = true;
                        break;
                    }
                }
                continue;
            }
            auto c = std::find_if(claims_.begin(), claims_.end(), [&](const Claim& cl) {
                return cl.touchId == t->getId() && cl.h == s.h && cl.order == s.order;
            });
            if (c == claims_.end()) continue;
            // Copied before the callback, which may change claims_ and leave the iterator invalid.
            const bool swallows = c->swallows;
            switch (phase) {
                case TouchPhase::Moved: s.h->onTouchMoved(t); break;
                case TouchPhase::Ended: s.h->onTouchEnded(t); break;
                case TouchPhase::Cancelled: s.h->onTouchCancelled(t); break;
                case TouchPhase::Began: break;
            }
            // A non-swallowing claimer at -150 lets the walk go on, so a swallowing one at -128
            // that claimed the same touch hears this phase too.
            if (swallows) break;
        }
    }

    // Then every set handler gets the touches no swallowing claimer took,
    // whether or not it saw their begin, but for those cut off for it.
    bool anyFree = false;
    // The swallowed mark lasts from the begin until the record is erased or begun afresh, so later
    // moves and the end are withheld as well.
    for (Down* d : set) anyFree = anyFree || !d->swallowed;
    if (anyFree && !blocked_) {
        std::vector<RefPtr<Layer>> layers(setHandlers_.begin(), setHandlers_.end());
        for (const RefPtr<Layer>& l : layers) {
            if (blocked_) break;
            if (!isSetHandler(l.get())) continue;  // switched off during this delivery
            TouchSet free;
            for (Down* d : set)
                if (!d->swallowed && !isCut(*d, l.get())) free.push_back(&d->touch);
            if (free.empty()) continue;
            // Lets cutOff() recognise a layer that switches itself off inside its own callback.
            delivering_ = l.get();
            switch (phase) {
                case TouchPhase::Began: l->touchesBegan(free); break;
                case TouchPhase::Moved: l->touchesMoved(free); break;
                case TouchPhase::Ended: l->touchesEnded(free); break;
                case TouchPhase::Cancelled: l->touchesCancelled(free); break;
            }
            delivering_ = nullptr;
        }
    }

    // Erasing waits until the handlers have run, since they hold pointers into down_. It happens
    // even when blocked_ stopped the delivery, so no finished touch stays recorded as down.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        for (const auto& [id, loc] : sorted) {
            (void)loc;
            claims_.erase(std::remove_if(claims_.begin(), claims_.end(),
                                         [id = id](const Claim& c) { return c.touchId == id; }),
                          claims_.end());
            down_.erase(id);
        }
    }
}

void TouchDispatcher::cancelClaims(int id, Touch* touch) {
    std::vector<Claim> lost;
    for (const Claim& c : claims_)
        if (c.touchId == id) lost.push_back(c);
    // Removed before anyone is called, so handlers that change registrations meanwhile cannot
    // disturb the walk, which uses the copy.
    claims_.erase(std::remove_if(claims_.begin(), claims_.end(), [id](const Claim& c) { return c.touchId == id; }),
                  claims_.end());
    for (const Claim& c : lost) {
        if (blocked_) break;
        // Only claimers still registered under the same registration.
        for (const Single& s : singles_) {
            // The loop must be left right after the call, because the callback may have changed
            // singles_.
            if (s.h == c.h && s.order == c.order) {
                s.h->onTouchCancelled(touch);
                break;
            }
        }
    }
}

bool TouchDispatcher::isCut(const Down& d, const Layer* l) const {
    return std::find(d.cut.begin(), d.cut.end(), l) != d.cut.end();
}

void TouchDispatcher::cutOff(Layer* layer) {
    if (!layer || layer == delivering_ || down_.empty()) return;
    if (std::find(pendingCuts_.begin(), pendingCuts_.end(), layer) == pendingCuts_.end()) pendingCuts_.push_back(layer);
}

// The queue holds plain pointers, so a layer has to leave it before it is destroyed.
void TouchDispatcher::forget(const Layer* layer) {
    pendingCuts_.erase(std::remove(pendingCuts_.begin(), pendingCuts_.end(), layer), pendingCuts_.end());
}

void TouchDispatcher::deliverCutOffs() {
    // The front is taken off before the call and the queue is read anew each round, so a callback
    // may queue or forget layers. When blocked_ is set, the rest stay queued.
    while (!pendingCuts_.empty() && !blocked_) {
        RefPtr<Layer> layer(pendingCuts_.front());
        pendingCuts_.erase(pendingCuts_.begin());
        if (isSetHandler(layer.get()) || !layer->isRunning()) continue;  // on again, or gone from the scene
        TouchSet ended;
        for (auto& [id, d] : down_) {
            (void)id;
            // Swallowed touches were not going to this layer, and those already cut have ended for
            // it once.
            if (d.swallowed || isCut(d, layer.get())) continue;
            // Marked before the call: dispatch() then leaves this touch out for the layer until
            // the id begins again.
            d.cut.push_back(layer.get());
            ended.push_back(&d.touch);
        }
        if (!ended.empty()) layer->touchesCutOff(ended);
    }
}

void TouchDispatcher::dispatchBack() {
    // Everyone switched on at the moment of the press, newest first. A layer
    // switched off (or gone) meanwhile is skipped.
    std::vector<RefPtr<Layer>> layers(backHandlers_.rbegin(), backHandlers_.rend());
    for (const RefPtr<Layer>& l : layers) {
        // The copy also leaves out layers added by a callback, which wait for the next press.
        // Unlike dispatch(), this loop does not consult blocked_.
        if (std::find(backHandlers_.begin(), backHandlers_.end(), l.get()) == backHandlers_.end()) continue;
        l->keyBackClicked();
    }
}

}  // namespace eng
