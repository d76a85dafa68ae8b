// Plays the game in tests as a child would, on the headless runtime: start
// it as the host does (or show one scene), tap and drag in design
// coordinates or onto pictures, advance game time, and read what happened:
// sounds, settings, HTTP requests, host calls, log lines, the scene in view.
#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Headless.h"
#include "engine/Settings.h"
#include "engine/Trace.h"

#include "shell/AppDelegate.h"
#include "services/HostBridge.h"

namespace bbtest {

struct HostCall {
    std::string method;  // the host method ("showMore", "call_multilang", "messageBox", ...)
    std::string arg;     // its argument, "" when none (message boxes: the text)
    std::string classPath, signature;  // message boxes: the title in classPath
};

// A HostBridge that only records.
class RecordingBridge : public HostBridge {
public:
    void callStaticMethod(const std::string& classPath, const std::string& method,
                          const std::string& signature, const std::string* arg) override;
    void showMessageBox(const std::string& title, const std::string& text) override;
    std::vector<HostCall> calls;
};

class Driver {
public:
    struct Options {
        float frameW = 1024, frameH = 768;  // device frame in pixels
        std::string settingsFile;           // "" = in-memory store
        unsigned long long seed = 1;
    };
    // Resets every global and engine singleton, installs the recorders; the
    // game is not started yet.
    Driver();
    explicit Driver(const Options& options);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // The host's start: AppDelegate launch (splash as the first scene).
    void launch();
    // Or one scene directly, with the design resolution already in force.
    void show(eng::Scene* scene);
    AppDelegate& app() { return app_; }

    // Time.
    void step(int frames = 1);
    void advance(double seconds);
    // Run after every frame of an advance when set: what happens around a
    // player while it waits (the tap storm of TapStorm in Monkey.h).
    std::function<void()> duringWaits;
    // When set with duringWaits, added to every wait with no finger down:
    // a child who dawdles before the next step.
    std::function<double()> dawdle;
    // When set, release() sends a cancel where the finger is instead of a
    // lift: the system taking every touch back (a palm, a notification).
    bool liftsAsCancels = false;
    double time() const { return rt_.time(); }

    // Input in design coordinates; each is delivered in the next frame and
    // the driver steps one frame after it.
    void press(const eng::Vec2& p, int id = 1);
    void move(const eng::Vec2& p, int id = 1);
    void release(const eng::Vec2& p, int id = 1);
    void tap(const eng::Vec2& p);
    void tap(const eng::Node* node);
    void tap(const std::string& pictureFile);
    // Press at `from`, `steps` move events along the line to `to` (the last
    // at `to`), release at `to`. `atStep(k)` runs after move k (1-based).
    void drag(const eng::Vec2& from, const eng::Vec2& to, int steps = 10,
              const std::function<void(int)>& atStep = nullptr);
    void back();

    // The scene in view.
    eng::Scene* scene() const { return rt_.scene(); }
    std::string sceneName() const;  // class of its main layer, "" when none
    eng::Sprite* sprite(const std::string& file) const { return rt_.findSprite(file); }
    std::vector<eng::Sprite*> sprites(const std::string& file) const { return rt_.findSprites(file); }
    template <class T>
    T* find() const { return rt_.find<T>(); }
    // World centre of a node, and of the first sprite showing `file`.
    static eng::Vec2 centreOf(const eng::Node* node);
    eng::Vec2 centreOf(const std::string& file) const;
    eng::HeadlessRuntime& runtime() { return rt_; }

    // Audio.
    const std::vector<eng::AudioRecord>& audio() const;
    std::vector<std::string> playedEffects() const;
    std::vector<unsigned> stoppedEffects() const;
    unsigned idOfEffect(const std::string& file) const;  // last id played for it, 0 if none
    bool effectPlayed(const std::string& file) const;
    void clearAudio();
    // Effects and music started from any of `files`, in the order they started.
    std::vector<std::string> heard(const std::vector<std::string>& files) const;
    // Files of effects and music started that are missing.
    std::vector<std::string> missingSounds() const;

    eng::Settings& settings() { return *eng::Settings::get(); }
    // Keys written since the driver started, in order.
    std::vector<std::string> writtenKeys() const;
    // Every write was followed by a flush before the next write.
    bool everyWriteFlushed() const;

    // URLs of the HTTP requests sent (trace "http-request").
    std::vector<std::string> httpRequests() const;
    // Host calls through the recording bridge.
    const std::vector<HostCall>& hostCalls() const { return bridge_.calls; }
    std::vector<std::string> hostMethods() const;
    void clearHostCalls() { bridge_.calls.clear(); }

    // Log lines since the driver started.
    const std::vector<std::string>& logLines() const { return log_; }
    bool logged(const std::string& line) const;
    // Log lines naming a picture, sound or particle file that could not be had.
    std::vector<std::string> loadFailures() const;
    void clearLog() { log_.clear(); }
    // Trace events by name.
    std::vector<eng::TraceEvent> events(const std::string& name) const;
    // Every trace event with the game time it came at, in order; and the
    // times of the inputs given (touches and Back).
    struct Timed {
        eng::TraceEvent event;
        double time;
    };
    std::vector<Timed> timedEvents() const;
    const std::vector<double>& inputTimes() const { return inputTimes_; }

private:
    void prepare();
    void record(const char* what, const eng::Vec2& p, int id);
    std::FILE* recording_ = nullptr;
    Options opt_;
    eng::HeadlessRuntime rt_;
    RecordingBridge bridge_;
    AppDelegate app_;
    std::vector<std::string> log_;
    std::vector<eng::TraceEvent> trace_;
    std::vector<double> traceTimes_, inputTimes_;
    int sink_ = 0;
};

// Test pictures and files: written once per test program into the asset
// folder the driver uses (the build's assets, linked, plus these), only
// where the build has no file of that name. The texture cache outlives the
// tests and remembers missing names, so declare fixtures at namespace scope
// (they are then written before any test runs):
//   const bool kPictures = fixturePicture("Tool.png", 60, 60);
bool fixturePicture(const std::string& name, int w, int h);
bool fixtureFile(const std::string& name, const std::string& contents);

// The settings file on disk, read back as the store would: its values, or
// nothing with `error` set.
std::map<std::string, eng::Settings::Value> storedSettings(const std::string& path, std::string& error);
// A boolean as the file on disk holds it; none when the file does not parse
// or holds no boolean of that name.
std::optional<bool> storedFlag(const std::string& path, const std::string& key);
// Whether the file on disk records `key` as false (an open level).
bool storedFalse(const std::string& path, const std::string& key);

// Design point to window point in the running scene (the design resolution
// is 1024 x 768, so both agree; kept for readability of the tests).
eng::Vec2 design(float x, float y);

}  // namespace bbtest
