// The scene-graph node: transform, tree, actions, timers, enter/exit.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Base.h"

namespace eng {

class Action;
class DrawList;
class Texture;

constexpr int kTagNone = -1;
constexpr unsigned kRepeatForever = 0xffffffffu;

class Node : public Ref {
public:
    // Every scheduled callback has this shape; subclasses pass their own
    // member functions, which are converted to this base type and compared
    // as keys together with the node.
    using Callback = void (Node::*)(float);

    static Node* create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // ---- tree ------------------------------------------------------------
    // Children are kept in draw order: ascending z, then arrival stamp. Every
    // add and every reorder gives the child a fresh stamp, so it is drawn last
    // among its equals even when its z did not change.
    void addChild(Node* child);
    void addChild(Node* child, int z);
    void addChild(Node* child, int z, int tag);
    // cleanup stops every action (stop hooks run) and cancels every timer of
    // the child's whole subtree before it is released. Safe to call on a node
    // from inside one of its own actions or callbacks.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren(bool cleanup = true);
    void reorderChild(Node* child, int z);
    Node* getChildByTag(int tag) const;  // first in draw order
    const std::vector<Node*>& getChildren() const { return children_; }
    Node* getParent() const { return parent_; }
    int getZOrder() const { return z_; }
    void setZOrder(int z);  // reorders within the parent when attached

    // ---- properties --------------------------------------------------------
    void setPosition(float x, float y) { position_ = Vec2(x, y); }
    void setPosition(const Vec2& p) { setPosition(p.x, p.y); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(x, position_.y); }
    void setPositionY(float y) { setPosition(position_.x, y); }

    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return contentSize_; }

    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, scaleY_); }
    void setScaleY(float sy) { setScale(scaleX_, sy); }
    float getScale() const { return scaleX_; }  // read only where x == y
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, positive = clockwise on screen.
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    // Opacity does not cascade to children; composites (menu items, labels,
    // bars) apply their own opacity to what they show.
    virtual void setOpacity(int o);  // clamped to 0..255
    int getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }

    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }

    // Containers (layers, scenes, menus): position is where the local origin
    // sits in the parent; the anchor only pivots scale and rotation.
    void setPositionIsOrigin(bool v) { positionIsOrigin_ = v; }
    bool positionIsOrigin() const { return positionIsOrigin_; }

    // ---- transforms ----------------------------------------------------------
    // Local space: origin at the lower-left corner of the content rectangle.
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;   // through every ancestor, scene included
    AffineTransform worldToNodeTransform() const;   // singular chain -> NaN, every test false
    Vec2 convertToNodeSpace(const Vec2& world) const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    // Axis-aligned box of the content rectangle in the parent's space.
    // Independent of visibility and opacity; excludes children.
    Rect boundingBox() const;

    // ---- actions -------------------------------------------------------------
    // Starts at once (start values captured now); progress from the next tick.
    // Waits, paused, while the node is outside the running scene.
    Action* runAction(Action* action);
    void stopAllActions();           // stop hooks run; properties are left as they are
    void stopAction(Action* action);
    // Actions started and not yet finished or stopped; a composite counts once.
    int getNumberOfRunningActions() const;

    // ---- timers ----------------------------------------------------------------
    // One-shot: asking again while the same (node, callback) is pending keeps
    // the first firing time. Delay 0 fires on the next tick, never inside here.
    template <class T>
    void scheduleOnce(void (T::*cb)(float), float delay) { scheduleOnceImpl(static_cast<Callback>(cb), delay); }
    // Repeating: first firing after `delay`, then `repeat` more, one every
    // `interval` (kRepeatForever for no end).
    template <class T>
    void schedule(void (T::*cb)(float), float interval, unsigned repeat, float delay) {
        scheduleImpl(static_cast<Callback>(cb), interval, repeat, delay);
    }
    // "Every n s": interval n, forever, first firing n s from now.
    template <class T>
    void schedule(void (T::*cb)(float), float interval) { scheduleImpl(static_cast<Callback>(cb), interval, kRepeatForever, interval); }
    // Every frame with dt.
    template <class T>
    void schedulePerFrame(void (T::*cb)(float)) { schedulePerFrameImpl(static_cast<Callback>(cb)); }
    template <class T>
    void unschedule(void (T::*cb)(float)) { unscheduleImpl(static_cast<Callback>(cb)); }
    template <class T>
    bool isScheduled(void (T::*cb)(float)) const { return isScheduledImpl(static_cast<Callback>(cb)); }
    void unscheduleAllCallbacks();

    // ---- life in the running scene ------------------------------------------------
    // enter: parent before children, children in draw order; exit before it leaves.
    virtual void onEnter();
    virtual void onExit();
    // Stops actions and timers of the whole subtree (removal with cleanup).
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // ---- drawing -----------------------------------------------------------------------
    // Hidden nodes draw nothing, subtree included. Children with z < 0 are
    // drawn before the node's own content, the rest after it.
    void visit(DrawList& list, const AffineTransform& parentToWorld) const;
    virtual void draw(DrawList& list, const AffineTransform& nodeToWorld) const;

    // Name of the game or engine class, for traces and tests.
    std::string className() const;

    // Used by the scheduler and the action manager.
    void scheduleOnceImpl(Callback cb, float delay);
    void scheduleImpl(Callback cb, float interval, unsigned repeat, float delay);
    void schedulePerFrameImpl(Callback cb);
    void unscheduleImpl(Callback cb);
    bool isScheduledImpl(Callback cb) const;

private:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);
    void markTransformDirty() {}

    // What a frame reads of every node comes first, in as few cache lines
    // as it fits: a scene of thousands of nodes is read from memory, not
    // from the cache, once a frame.
    Vec2 position_;
    bool running_ = false;
    bool visible_ = true;
    bool positionIsOrigin_ = false;
    Color3B color_;
    int opacity_ = 255;
    float scaleX_ = 1, scaleY_ = 1;
    Vec2 anchor_{0.5f, 0.5f};
    Size contentSize_;
    double cos_ = 1, sin_ = 0;  // of rotation_, worked out when it is set, not per frame
    std::vector<Node*> children_;
    int z_ = 0;
    float rotation_ = 0;
    Node* parent_ = nullptr;
    unsigned long long arrival_ = 0;
    int tag_ = kTagNone;
};

}  // namespace eng
