#include "engine/Layer.h"

#include "engine/Director.h"

namespace eng {

// ---- Layer ----------------------------------------------------------------------

Layer* Layer::create() {
    auto* l = new Layer();
    l->init();
    l->autorelease();
    return l;
}

Layer::Layer() {
    setPositionIsOrigin(true);
    setContentSize(Director::get()->getWinSize());
}

Layer::~Layer() {
    // Safety for a layer dropped without exit: never call a freed handler.
    TouchDispatcher* d = Director::get()->getTouchDispatcher();
    if (touchRegistered_) d->removeSetHandler(this);
    if (keypadRegistered_) d->removeBackHandler(this);
    d->forget(this);
}

bool Layer::init() {
    // The window size as it is when the layer is built (after the design
    // resolution is set, 1024 x 768).
    setContentSize(Director::get()->getWinSize());
    return true;
}

void Layer::updateRegistration(bool running) {
    TouchDispatcher* d = Director::get()->getTouchDispatcher();
    const bool wantTouch = touchEnabled_ && running;
    if (wantTouch != touchRegistered_) {
        if (wantTouch)
            d->addSetHandler(this);
        else
            d->removeSetHandler(this);
        touchRegistered_ = wantTouch;
    }
    const bool wantKeys = keypadEnabled_ && running;
    if (wantKeys != keypadRegistered_) {
        if (wantKeys)
            d->addBackHandler(this);
        else
            d->removeBackHandler(this);
        keypadRegistered_ = wantKeys;
    }
}

void Layer::setTouchEnabled(bool on) {
    const bool cut = !on && touchRegistered_;
    touchEnabled_ = on;
    updateRegistration(isRunning());
    if (cut) Director::get()->getTouchDispatcher()->cutOff(this);
}

void Layer::setKeypadEnabled(bool on) {
    keypadEnabled_ = on;
    updateRegistration(isRunning());
}

void Layer::onEnter() {
    // Registered before the children enter: registration order is enter order.
    updateRegistration(true);
    Node::onEnter();
}

void Layer::onExit() {
    updateRegistration(false);
    Node::onExit();
}

// ---- Scene ------------------------------------------------------------------------

Scene* Scene::create() {
    auto* s = new Scene();
    s->init();
    s->autorelease();
    return s;
}

Scene::Scene() {
    setPositionIsOrigin(true);
    setContentSize(Director::get()->getWinSize());
}

Node* Scene::mainLayer() const {
    for (Node* c : getChildren())
        if (dynamic_cast<Layer*>(c)) return c;
    return nullptr;
}

}  // namespace eng
