// The game as a host program drives it through the native library: one
// launch, frames, touches, Back, background and foreground, the settings the
// host shares, and a clean end. No JNI and no window here: the Java entry
// points (JniEntry.cpp) are thin wrappers over this.
//
// Threads: the host may call from any thread (a phone steps frames on its
// drawing thread and sends lifecycle events from its UI thread). One lock
// keeps the game's code to one thread at a time; calls the game makes to the
// host during a frame come back on the stepping thread, which may call in
// again (the lock is recursive).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

class AppDelegate;

namespace bridge {

class GameSession {
public:
    static GameSession& get();

    struct Start {
        int width = 1024, height = 768;  // the device's frame in pixels, landscape
        std::string assetDir;            // "" keeps the engine's default folder
        std::string settingsPath;        // "" keeps the engine's default store
    };
    // The first call launches the game (splash as the first scene) and
    // returns true. A later call before shutdown() (the host's surface was
    // made again) launches nothing and returns false.
    bool init(const Start& start);

    // One frame of `seconds` game time.
    void step(double seconds);
    // Device pixels, origin top left; kind 0 down, 1 move, 2 up, 3 cancel.
    // Delivered in the next frame.
    void touch(int kind, int id, float x, float y);
    void back();
    void background();
    void foreground();
    // Ends the run: scenes, timers, pending HTTP answers, textures. A later
    // init() starts a new run.
    void shutdown();

    // The settings store as the host sees it. Reads see every key; the host
    // writes only the keys the game lets it write, each flushed at once, so
    // the game's next read sees it. False (one log line) for another key, a
    // wrong type, or before init().
    bool getBool(const std::string& key);
    int getInt(const std::string& key);
    float getFloat(const std::string& key);
    bool setBool(const std::string& key, bool value);
    bool setInt(const std::string& key, int value);

    // Host-to-game work: queued to the game's thread, run in the next frame.
    void post(std::function<void()> task);

private:
    GameSession();
    ~GameSession();
    bool hostMayWrite(const std::string& key, char type);
    std::recursive_mutex lock_;
    std::unique_ptr<AppDelegate> app_;
    bool warnedNotRunning_ = false;
};

}  // namespace bridge
