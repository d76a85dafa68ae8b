// The director: design resolution, scene switching, the frame loop.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/Action.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

namespace eng {

// One frame (mainLoop), in this order:
//   1. perform a pending scene switch (the incoming scene enters; dt = 0);
//   2. deliver queued input and tasks: touches, Back key, host calls, HTTP
//      completions (no touches or Back keys while a switch is pending or a
//      fade runs);
//   3. tick: actions, then per-frame callbacks, then timers;
//   4. build the draw list and hand it to the render backend, if any;
//   5. drain the autorelease pool.
class Director {
public:
    static Director* get();

    // Device frame in pixels (landscape). Before the design resolution is
    // set, getWinSize() returns it.
    void setFrameSize(float w, float h);
    Size getFrameSize() const { return frame_; }
    // Exact fit: x and y stretched independently, no letterbox.
    void setDesignResolution(float w, float h);
    Size getWinSize() const;
    // Device pixels (origin top left) to window coordinates (y up).
    Vec2 pixelToWindow(float px, float py) const;

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { stats_ = on; }

    void runWithScene(Scene* scene);
    // Both freeze the running scene at once (no further timers, per-frame
    // callbacks, actions, touches or Back keys) and switch at the start of
    // the next frame; the last request before the switch wins.
    void replaceScene(Scene* scene);
    void replaceSceneWithFade(Scene* scene, float duration = 1.0f);
    // Runs on every replacement (not on the first run), before the incoming
    // scene enters.
    void setSceneSwitchHook(std::function<void(Scene* outgoing, Scene* incoming)> hook) {
        switchHook_ = std::move(hook);
    }
    Scene* getRunningScene() const { return running_.get(); }
    bool isSwitchPending() const { return pending_.get() != nullptr; }
    bool isFading() const { return fadeOut_.get() != nullptr; }

    // Background: no timer, action, particle or drawing advances; resume
    // continues without counting the paused time.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // Input from the platform, delivered in step 2 of the next frame.
    enum class TouchKind { Down, Move, Up, Cancel };
    // Positions more than a screen beyond an edge are brought back to that
    // distance; touches at no number are dropped (one log line when they
    // start coming), an end among them cancels the touch where it last was.
    void queueTouch(TouchKind kind, int id, float px, float py);  // device pixels, origin top left
    void queueTouchWindow(TouchKind kind, int id, const Vec2& window);  // window coordinates
    void queueBack();
    // Any main-thread task (host-to-native calls, HTTP completions). Safe to
    // call from any thread.
    void queueTask(std::function<void()> task);

    // One frame of dt seconds.
    void mainLoop(double dt);
    double getTotalTime() const { return time_; }        // game seconds (not while paused)
    unsigned long long getFrameCount() const { return frames_; }

    void setRenderBackend(RenderBackend* r) { backend_ = r; }
    // The current frame as the backend would draw it (tests, screenshots).
    void buildDrawList(DrawList& out) const;

    Scheduler* getScheduler() { return &scheduler_; }
    ActionManager* getActionManager() { return &actions_; }
    TouchDispatcher* getTouchDispatcher() { return &touches_; }

    // Tears everything down: scenes, timers, actions, queues, hook, sizes.
    void reset();

private:
    Director() = default;
    void requestSwitch(Scene* scene, bool fade, float duration);
    void performSwitch();
    void finishFade();
    void retire(RefPtr<Scene>& scene);
    void deliverInput();
    void tick(double dt);
    void freeze(Node* n);
    void unfreeze(Node* n);
    bool inputBlocked() const { return pending_ || fadeOut_; }

    Size frame_{1024, 768};
    Size design_{0, 0};
    double interval_ = 1.0 / 60;
    bool stats_ = false;
    bool paused_ = false;
    bool droppingTouches_ = false;
    bool firstTick_ = true;
    double time_ = 0;
    unsigned long long frames_ = 0;
    RefPtr<Scene> running_, pending_, fadeOut_;
    bool pendingFade_ = false;
    bool released_ = false;  // a scene went: its pictures may go after the frame
    double fadeDuration_ = 1, fadeElapsed_ = 0;
    std::function<void(Scene*, Scene*)> switchHook_;
    RenderBackend* backend_ = nullptr;
    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    std::mutex inputMutex_;
    std::vector<std::function<void()>> input_;
    DrawList frameList_;
};

}  // namespace eng
