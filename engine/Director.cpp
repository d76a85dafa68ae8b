#include "engine/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Trace.h"

namespace eng {

Director* Director::get() {
    // Never destroyed: nodes released during static destruction still reach
    // the managers safely.
    static Director* d = new Director();
    return d;
}

// ---- sizes --------------------------------------------------------------------------

void Director::setFrameSize(float w, float h) { frame_ = Size(w, h); }

void Director::setDesignResolution(float w, float h) { design_ = Size(w, h); }

Size Director::getWinSize() const { return design_.width > 0 && design_.height > 0 ? design_ : frame_; }

Vec2 Director::pixelToWindow(float px, float py) const {
    const Size win = getWinSize();
    const double fw = frame_.width > 0 ? frame_.width : 1, fh = frame_.height > 0 ? frame_.height : 1;
    return Vec2(static_cast<float>(px * static_cast<double>(win.width) / fw),
                static_cast<float>((fh - py) * win.height / fh));
}

// ---- scenes -------------------------------------------------------------------------

namespace {
void traceScene(Scene* s, const char* transition) {
    Node* main = s->mainLayer();
    trace("scene", {{"name", (main ? main : s)->className()}, {"transition", transition}});
}
}  // namespace

void Director::retire(RefPtr<Scene>& slot) {
    Scene* s = slot.get();
    if (!s) return;
    if (s->isRunning()) s->onExit();
    s->cleanup();
    unfreeze(s);
    // Destroyed at the end of the frame: the caller may still be inside one
    // of its nodes.
    s->retain();
    s->autorelease();
    slot.reset();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    RefPtr<Scene> keep(scene);
    retire(pending_);
    retire(fadeOut_);
    retire(running_);
    touches_.setBlocked(false);
    running_ = scene;
    firstTick_ = true;
    scene->onEnter();
    traceScene(scene, "direct");
}

void Director::replaceScene(Scene* scene) { requestSwitch(scene, false, 0); }

void Director::replaceSceneWithFade(Scene* scene, float duration) { requestSwitch(scene, true, duration); }

void Director::requestSwitch(Scene* scene, bool fade, float duration) {
    if (!scene) return;
    if (pending_.get() != scene) {
        // The last request wins; a superseded scene never enters.
        retire(pending_);
        pending_ = scene;
    }
    pendingFade_ = fade;
    fadeDuration_ = duration < 0 ? 0 : duration;
    // Freeze at once: nothing more of the running scene moves or hears.
    if (running_) freeze(running_.get());
    touches_.setBlocked(true);
}

void Director::performSwitch() {
    if (fadeOut_) finishFade();
    RefPtr<Scene> incoming = pending_;
    pending_.reset();
    if (!incoming) return;
    const bool fade = pendingFade_;
    firstTick_ = true;
    if (!running_) {
        running_ = incoming;
        touches_.setBlocked(false);
        incoming->onEnter();
        traceScene(incoming.get(), "direct");
        return;
    }
    if (switchHook_) switchHook_(running_.get(), incoming.get());
    released_ = true;
    if (fade) {
        // The outgoing scene stays, frozen, to be drawn under the rising
        // black; it exits at the end of the fade.
        fadeOut_ = running_;
        fadeElapsed_ = 0;
        running_ = incoming;
    } else {
        retire(running_);
        running_ = incoming;
        touches_.setBlocked(false);
    }
    incoming->onEnter();
    traceScene(incoming.get(), fade ? "fade" : "direct");
}

void Director::finishFade() {
    retire(fadeOut_);
    touches_.setBlocked(static_cast<bool>(pending_));
}

void Director::freeze(Node* n) {
    actions_.pauseTarget(n);
    scheduler_.pauseTarget(n);
    for (Node* c : n->getChildren()) freeze(c);
}

void Director::unfreeze(Node* n) {
    actions_.resumeTarget(n);
    scheduler_.resumeTarget(n);
    for (Node* c : n->getChildren()) unfreeze(c);
}

// ---- pause ----------------------------------------------------------------------------

void Director::pause() { paused_ = true; }

void Director::resume() {
    if (!paused_) return;
    paused_ = false;
    firstTick_ = true;  // the paused time is not counted
}

// ---- input ------------------------------------------------------------------------------

namespace {

// A finger is never farther off the screen than one screen: anything beyond
// is a host's garbage, and far values overflow what handlers do with them
// (whole-pixel drags, squares around the finger).
float clampToReach(double v, double extent) { return static_cast<float>(std::clamp(v, -extent, 2 * extent)); }

}  // namespace

void Director::queueTouch(TouchKind kind, int id, float px, float py) {
    if (!std::isfinite(px) || !std::isfinite(py)) {
        queueTouchWindow(kind, id, Vec2(px, py));  // dropped there, on the main thread
        return;
    }
    const double fw = frame_.width > 0 ? frame_.width : 1, fh = frame_.height > 0 ? frame_.height : 1;
    queueTouchWindow(kind, id, pixelToWindow(clampToReach(px, fw), clampToReach(py, fh)));
}

void Director::queueTouchWindow(TouchKind kind, int id, const Vec2& window) {
    TouchPhase phase = TouchPhase::Began;
    switch (kind) {
        case TouchKind::Down: phase = TouchPhase::Began; break;
        case TouchKind::Move: phase = TouchPhase::Moved; break;
        case TouchKind::Up: phase = TouchPhase::Ended; break;
        case TouchKind::Cancel: phase = TouchPhase::Cancelled; break;
    }
    const bool finite = std::isfinite(window.x) && std::isfinite(window.y);
    const Size win = getWinSize();
    const Vec2 at = finite ? Vec2(clampToReach(window.x, win.width), clampToReach(window.y, win.height)) : window;
    std::lock_guard<std::mutex> lock(inputMutex_);
    input_.push_back([this, phase, id, at, finite] {
        if (inputBlocked()) return;
        if (finite) {
            droppingTouches_ = false;
            touches_.dispatch(phase, {{id, at}});
            return;
        }
        // No place at all: one line when such touches start coming. An end
        // without a place still ends the touch, as a cancel where it was.
        if (!droppingTouches_) log("touch: dropped touch %d at a position that is not a number", id);
        droppingTouches_ = true;
        Vec2 last;
        if ((phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) && touches_.locationOf(id, last))
            touches_.dispatch(TouchPhase::Cancelled, {{id, last}});
    });
}

void Director::queueBack() {
    std::lock_guard<std::mutex> lock(inputMutex_);
    input_.push_back([this] {
        if (inputBlocked()) return;
        touches_.dispatchBack();
    });
}

void Director::queueTask(std::function<void()> task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(inputMutex_);
    input_.push_back(std::move(task));
}

void Director::deliverInput() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(inputMutex_);
        batch.swap(input_);
    }
    // Touches a layer lost to its touch going off end for it before
    // anything new arrives.
    if (!inputBlocked()) touches_.deliverCutOffs();
    // Tasks (HTTP completions, host calls) run even while a switch is
    // pending; touches and Back keys check the freeze themselves.
    for (auto& f : batch) f();
}

// ---- the frame ------------------------------------------------------------------------------

void Director::tick(double dt) {
    if (paused_) return;
    const double d = firstTick_ ? 0 : dt;
    firstTick_ = false;
    // Nodes added to a frozen scene after the request (in the same handler),
    // or whose actions were stopped and run again, stay frozen too.
    if (pending_ && running_) freeze(running_.get());
    if (fadeOut_) freeze(fadeOut_.get());
    time_ += d;
    scheduler_.beginTick();
    actions_.update(d);
    scheduler_.update(d);
    if (fadeOut_) {
        fadeElapsed_ += d;
        if (fadeElapsed_ >= fadeDuration_) finishFade();
    }
}

void Director::mainLoop(double dt) {
    if (pending_) performSwitch();
    deliverInput();
    tick(dt);
    if (backend_ && !paused_) {
        buildDrawList(frameList_);
        const Size win = getWinSize();
        backend_->render(frameList_, win.width, win.height);
    }
    AutoreleasePool::drain();
    // Once the scene before is gone (after its fade too), so are the
    // pictures only it showed.
    if (released_ && !fadeOut_) {
        TextureCache::get()->releaseUnused();
        released_ = false;
    }
    ++frames_;
}

void Director::buildDrawList(DrawList& out) const {
    out.clear();
    const AffineTransform id = AffineTransform::identity();
    if (!fadeOut_) {
        if (running_) running_->visit(out, id);
        return;
    }
    // Black rises over the frozen outgoing scene in the first half and falls
    // off the incoming one in the second.
    const double half = fadeDuration_ / 2;
    double black;
    if (fadeElapsed_ < half) {
        fadeOut_->visit(out, id);
        black = half > 0 ? fadeElapsed_ / half : 1;
    } else {
        if (running_) running_->visit(out, id);
        black = half > 0 ? 1 - (fadeElapsed_ - half) / half : 0;
    }
    black = std::clamp(black, 0.0, 1.0);
    const Size win = getWinSize();
    DrawQuad q{};
    q.texture = nullptr;
    q.v[0] = {0, 0, 0, 1};
    q.v[1] = {win.width, 0, 1, 1};
    q.v[2] = {win.width, win.height, 1, 0};
    q.v[3] = {0, win.height, 0, 0};
    q.r = q.g = q.b = 0;
    q.a = static_cast<uint8_t>(black * 255 + 0.5);
    q.blend = Blend::Normal;
    out.add(q);
}

// ---- reset ------------------------------------------------------------------------------------

void Director::reset() {
    retire(pending_);
    retire(fadeOut_);
    retire(running_);
    actions_.removeAll();
    scheduler_.removeAll();
    {
        std::lock_guard<std::mutex> lock(inputMutex_);
        input_.clear();
    }
    AutoreleasePool::drain();
    // Anything the destructors left behind.
    actions_.removeAll();
    scheduler_.removeAll();
    touches_.clear();
    switchHook_ = nullptr;
    frame_ = Size(1024, 768);
    design_ = Size(0, 0);
    interval_ = 1.0 / 60;
    stats_ = false;
    paused_ = false;
    released_ = false;
    droppingTouches_ = false;
    firstTick_ = true;
    time_ = 0;
    frames_ = 0;
    pendingFade_ = false;
    fadeDuration_ = 1;
    fadeElapsed_ = 0;
    backend_ = nullptr;
    frameList_.clear();
}

}  // namespace eng
