/*
 * Drives the director singleton with a fixed step instead of real time, so the caller decides
 * exactly how many frames pass. Input and scene replacements only take effect inside a later
 * step() or advance(), so the working order is act, step, then query. Each query walks the running
 * scene afresh. Apart from the step length, the state lives in the director, so two runtimes alive
 * at once would share it and reset each other.
 */
#include "engine/Headless.h"

#include <cmath>

namespace eng {

HeadlessRuntime::HeadlessRuntime(float frameW, float frameH, double dt) : dt_(dt > 0 ? dt : 1.0 / 60) {
    Director* d = Director::get();
    // Reset comes first because it also clears sizes; a frame size set before it would be lost.
    d->reset();
    d->setFrameSize(frameW, frameH);
    d->setAnimationInterval(dt_);
}

HeadlessRuntime::~HeadlessRuntime() {
    Director::get()->reset();
    AutoreleasePool::drain();
}

void HeadlessRuntime::step(int frames) {
    for (int i = 0; i < frames; ++i) Director::get()->mainLoop(dt_);
}

void HeadlessRuntime::advance(double seconds) {
    // Whole frames only: 0.51 s at 1/60 is 30.6 steps, so 31 frames run.
    if (seconds <= 0) return;
    // A hair of slack so 0.5 s at 1/60 is 30 frames, not 31.
    const int frames = static_cast<int>(std::ceil(seconds / dt_ - 1e-9));
    step(frames);
}

double HeadlessRuntime::time() const { return Director::get()->getTotalTime(); }

void HeadlessRuntime::touchDown(int id, const Vec2& p) { Director::get()->queueTouchWindow(Director::TouchKind::Down, id, p); }
void HeadlessRuntime::touchMove(int id, const Vec2& p) { Director::get()->queueTouchWindow(Director::TouchKind::Move, id, p); }
void HeadlessRuntime::touchUp(int id, const Vec2& p) { Director::get()->queueTouchWindow(Director::TouchKind::Up, id, p); }
void HeadlessRuntime::touchCancel(int id, const Vec2& p) {
    Director::get()->queueTouchWindow(Director::TouchKind::Cancel, id, p);
}
void HeadlessRuntime::back() { Director::get()->queueBack(); }

Scene* HeadlessRuntime::runLayer(Layer* layer) {
    Scene* s = Scene::create();
    if (layer) s->addChild(layer);
    Director::get()->runWithScene(s);
    return s;
}

Scene* HeadlessRuntime::replaceWithLayer(Layer* layer, bool fade) {
    Scene* s = Scene::create();
    if (layer) s->addChild(layer);
    if (fade)
        Director::get()->replaceSceneWithFade(s);
    else
        Director::get()->replaceScene(s);
    // Until the next frame performs the switch, scene() still gives the outgoing scene, not this
    // one.
    return s;
}

Scene* HeadlessRuntime::scene() const { return Director::get()->getRunningScene(); }

namespace {
// Parent before children, depth first; this order decides which match findSprite() and find()
// return.
void collect(Node* n, std::vector<Node*>& out) {
    out.push_back(n);
    for (Node* c : n->getChildren()) collect(c, out);
}
}  // namespace

std::vector<Node*> HeadlessRuntime::allNodes() const {
    // Stays empty when no scene runs. The pointers hold no reference, so fetch them again after
    // stepping.
    std::vector<Node*> out;
    if (Scene* s = scene()) collect(s, out);
    return out;
}

std::vector<Sprite*> HeadlessRuntime::findSprites(const std::string& file) const {
    std::vector<Sprite*> out;
    for (Node* n : allNodes())
        if (auto* s = dynamic_cast<Sprite*>(n); s && s->getFileName() == file) out.push_back(s);
    return out;
}

Sprite* HeadlessRuntime::findSprite(const std::string& file) const {
    for (Node* n : allNodes())
        if (auto* s = dynamic_cast<Sprite*>(n); s && s->getFileName() == file) return s;
    return nullptr;
}

std::vector<Node*> HeadlessRuntime::findByTag(int tag) const {
    std::vector<Node*> out;
    for (Node* n : allNodes())
        if (n->getTag() == tag) out.push_back(n);
    return out;
}

Rect HeadlessRuntime::worldBox(const Node* n) {
    const Size& s = n->getContentSize();
    return rectApplyTransform(Rect(0, 0, s.width, s.height), n->nodeToWorldTransform());
}

Vec2 HeadlessRuntime::worldCenter(const Node* n) {
    const Size& s = n->getContentSize();
    // A 100 by 40 node maps its local point (50, 20).
    return n->convertToWorldSpace(Vec2(s.width / 2, s.height / 2));
}

bool HeadlessRuntime::isShown(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

}  // namespace eng
