#include "engine/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"

namespace eng {

namespace {
unsigned long long g_arrival = 0;

// Exact values for the right angles, so a bottle turned by 90 degrees has an
// exact box and rotation 0 never goes through trigonometry.
void cosSin(float degrees, double& c, double& s) {
    const double r = std::fmod(static_cast<double>(degrees), 360.0);
    if (r == 0) { c = 1; s = 0; return; }
    if (r == 90 || r == -270) { c = 0; s = 1; return; }
    if (r == 180 || r == -180) { c = -1; s = 0; return; }
    if (r == 270 || r == -90) { c = 0; s = -1; return; }
    const double rad = r * 3.14159265358979323846 / 180.0;
    c = std::cos(rad);
    s = std::sin(rad);
}
}  // namespace

Node* Node::create() {
    Node* n = new Node();
    n->init();
    n->autorelease();
    return n;
}

Node::Node() = default;

Node::~Node() {
    // A node dropped without cleanup still must not leave actions or timers
    // pointing at freed memory.
    Director* d = Director::get();
    d->getActionManager()->removeAllActionsFromTarget(this);
    d->getActionManager()->resumeTarget(this);
    d->getScheduler()->unscheduleAll(this);
    d->getScheduler()->resumeTarget(this);
    std::vector<Node*> kids;
    kids.swap(children_);
    for (Node* c : kids) {
        c->parent_ = nullptr;
        c->release();
    }
}

// ---- tree ------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->z_ : 0); }

void Node::addChild(Node* child, int z) { addChild(child, z, child ? child->tag_ : kTagNone); }

void Node::addChild(Node* child, int z, int tag) {
    if (!child) return;
    if (child == this || child->parent_) {
        log("addChild: %s already has a parent", child->className().c_str());
        return;
    }
    child->retain();
    child->parent_ = this;
    child->tag_ = tag;
    insertChild(child, z);
    if (running_) child->onEnter();
}

void Node::insertChild(Node* child, int z) {
    child->z_ = z;
    child->arrival_ = ++g_arrival;
    // The newest stamp goes after every child of equal z.
    auto it = std::upper_bound(children_.begin(), children_.end(), z,
                               [](int zz, const Node* n) { return zz < n->z_; });
    children_.insert(it, child);
}

void Node::detachChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // The exit hook may have changed the children; look again.
    it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    // Released at the end of the frame, so a node may remove itself from
    // inside its own action or callback, and a node removed without cleanup
    // can be added elsewhere in the same handler.
    child->autorelease();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    std::vector<Node*> kids = children_;
    for (Node* c : kids) {
        if (c->parent_ == this) detachChild(c, cleanup);
    }
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    insertChild(child, z);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

void Node::setZOrder(int z) {
    if (parent_)
        parent_->reorderChild(this, z);
    else
        z_ = z;
}

// ---- properties --------------------------------------------------------------

void Node::setAnchorPoint(const Vec2& a) { anchor_ = a; }

void Node::setContentSize(const Size& s) { contentSize_ = s; }

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}

void Node::setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    cosSin(degrees, cos_, sin_);
}

void Node::setOpacity(int o) { opacity_ = std::clamp(o, 0, 255); }

// ---- transforms ----------------------------------------------------------------

AffineTransform Node::nodeToParentTransform() const {
    const double c = cos_, s = sin_;
    AffineTransform t;
    // Positive rotation turns clockwise on screen (y up).
    t.a = c * scaleX_;
    t.b = -s * scaleX_;
    t.c = s * scaleY_;
    t.d = c * scaleY_;
    const double ax = static_cast<double>(anchor_.x) * contentSize_.width;
    const double ay = static_cast<double>(anchor_.y) * contentSize_.height;
    // Pictures: the anchor sits at the position. Containers: the local origin
    // sits at the position and the anchor is only the pivot.
    const double px = positionIsOrigin_ ? position_.x + ax : position_.x;
    const double py = positionIsOrigin_ ? position_.y + ay : position_.y;
    t.tx = px - (t.a * ax + t.c * ay);
    t.ty = py - (t.b * ax + t.d * ay);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& world) const { return worldToNodeTransform().apply(world); }

Vec2 Node::convertToWorldSpace(const Vec2& local) const { return nodeToWorldTransform().apply(local); }

Rect Node::boundingBox() const {
    return rectApplyTransform(Rect(0, 0, contentSize_.width, contentSize_.height), nodeToParentTransform());
}

// ---- actions and timers: the director's shared managers ----------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Director::get()->getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { Director::get()->getActionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    if (action && action->getTarget() == this) Director::get()->getActionManager()->removeAction(action);
}

int Node::getNumberOfRunningActions() const {
    return Director::get()->getActionManager()->numberOfRunningActions(this);
}

void Node::scheduleOnceImpl(Callback cb, float delay) { Director::get()->getScheduler()->scheduleOnce(this, cb, delay); }

void Node::scheduleImpl(Callback cb, float interval, unsigned repeat, float delay) {
    Director::get()->getScheduler()->schedule(this, cb, interval, repeat, delay);
}

void Node::schedulePerFrameImpl(Callback cb) { Director::get()->getScheduler()->schedulePerFrame(this, cb); }

void Node::unscheduleImpl(Callback cb) { Director::get()->getScheduler()->unschedule(this, cb); }

bool Node::isScheduledImpl(Callback cb) const { return Director::get()->getScheduler()->isScheduled(this, cb); }

void Node::unscheduleAllCallbacks() { Director::get()->getScheduler()->unscheduleAll(this); }

// ---- life in the running scene ------------------------------------------------------

void Node::onEnter() {
    running_ = true;
    // A hook may add or remove siblings; removed nodes stay allocated until
    // the end of the frame, and nodes added meanwhile were entered by addChild.
    if (children_.empty()) return;
    std::vector<Node*> kids = children_;
    for (Node* c : kids)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
    if (!children_.empty()) {
        std::vector<Node*> kids = children_;
        for (Node* c : kids)
            if (c->parent_ == this && c->running_) c->onExit();
    }
    running_ = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (children_.empty()) return;
    std::vector<Node*> kids = children_;
    for (Node* c : kids)
        if (c->parent_ == this) c->cleanup();
}

// ---- drawing --------------------------------------------------------------------------

void Node::visit(DrawList& list, const AffineTransform& parentToWorld) const {
    if (!visible_) return;
    const AffineTransform world = nodeToParentTransform().concat(parentToWorld);
    size_t i = 0;
    const size_t n = children_.size();
    for (; i < n && children_[i]->z_ < 0; ++i) children_[i]->visit(list, world);
    draw(list, world);
    for (; i < n; ++i) children_[i]->visit(list, world);
}

void Node::draw(DrawList&, const AffineTransform&) const {}

std::string Node::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* dem = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && dem) ? dem : mangled;
    std::free(dem);
    // Drop namespaces, but not the ones inside template arguments.
    int depth = 0;
    size_t cut = 0;
    for (size_t k = 0; k + 1 < name.size(); ++k) {
        if (name[k] == '<') ++depth;
        else if (name[k] == '>') --depth;
        else if (depth == 0 && name[k] == ':' && name[k + 1] == ':') cut = k + 2;
    }
    return name.substr(cut);
}

}  // namespace eng
