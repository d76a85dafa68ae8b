// The seeded monkey of the storm tests: the child and the host at their
// worst on whatever screen is in view, and the way back to the level list
// afterwards. Experiments' own tests storm their scenes with it too.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Driver.h"
#include "engine/Director.h"
#include "engine/Settings.h"

#include "services/AndroidJNI.h"
#include "shell/MainScreen.h"

namespace bbtest {

using eng::Vec2;

// One of the game's screens or experiments.
inline bool isGameScreen(const std::string& name) {
    static const std::set<std::string> screens = {"SplashScreen", "MainScreen", "LevelScreen", "EquipmentScreen",
                                                  "ConclusionScreen"};
    if (screens.count(name)) return true;
    return name.rfind("Experiment", 0) == 0 && name.size() > 10 &&
           name.find_first_not_of("0123456789", 10) == std::string::npos;
}

// The child and the host at their worst. Every event is followed by at least
// one frame; the scene is checked after each.
class Monkey {
public:
    Monkey(Driver& d, unsigned seed) : d(d), rng(seed) {}

    // Without Back the storm mostly stays on the screen it started on.
    void storm(int frames, bool withBack) {
        const unsigned long long end = frame() + static_cast<unsigned long long>(frames);
        while (frame() < end) {
            event(withBack);
            d.step(pick(0, 4));
            const std::string name = d.sceneName();
            ASSERT_TRUE(isGameScreen(name)) << "scene in view: \"" << name << "\" at frame " << frame();
        }
        if (background) foreground();
    }

    bool background = false;

private:
    unsigned long long frame() const { return eng::Director::get()->getFrameCount(); }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    // Anywhere on the screen and a little beyond its edges; every other time
    // on something shown, where a child's finger goes first.
    Vec2 anywhere() {
        if (pick(0, 1)) {
            std::vector<Vec2> things;
            for (eng::Node* n : d.runtime().allNodes()) {
                if (!eng::HeadlessRuntime::isShown(n)) continue;
                const Vec2 c = eng::HeadlessRuntime::worldCenter(n);
                if (c.x >= 0 && c.x <= 1024 && c.y >= 0 && c.y <= 768) things.push_back(c);
            }
            if (!things.empty()) return things[static_cast<size_t>(pick(0, static_cast<int>(things.size()) - 1))];
        }
        return Vec2(static_cast<float>(pick(-20, 1044)), static_cast<float>(pick(-20, 788)));
    }
    // Near the middle, where most of the game's things are.
    Vec2 near(const Vec2& p, int r) { return p + Vec2(static_cast<float>(pick(-r, r)), static_cast<float>(pick(-r, r))); }

    void event(bool withBack) {
        const int roll = pick(0, 99);
        if (roll < 22) tap(anywhere());
        else if (roll < 30) doubleTap();
        else if (roll < 42) twoFingers();
        else if (roll < 58) drag();
        else if (roll < 63) dangling();
        else if (roll < 68) cancel();
        else if (roll < 71) withBack ? d.back() : tap(anywhere(), 2);
        else if (roll < 74) background ? foreground() : toBackground();
        else if (roll < 75) pick(0, 1) ? foreground() : toBackground();  // hosts repeat themselves
        else if (roll < 80) host();
        else if (roll < 85) sameFrame(withBack);
        else if (roll < 89) wild();
        else if (roll < 92) acrossTheFrame(withBack);
        else d.advance(pick(0, 80) / 100.0);
    }

    // Small ids mostly, and now and then ones no phone hands out.
    int finger() {
        static const int huge[] = {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), 1 << 30, -1,
                                   999999937};
        return pick(0, 4) ? pick(1, 3) : huge[pick(0, static_cast<int>(std::size(huge)) - 1)];
    }
    // A coordinate as a confused host sends it.
    float wildNumber(float sane) {
        static const float values[] = {1e30f, -1e30f, std::numeric_limits<float>::max(),
                                       -std::numeric_limits<float>::max(), 1e9f, -1e9f, 16777217.0f,
                                       std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min()};
        return pick(0, 2) ? sane : values[pick(0, static_cast<int>(std::size(values)) - 1)];
    }
    // A touch, from begin to end or cancel, with places far off, infinite or
    // no number at all, in window units or in device pixels.
    void wild() {
        eng::Director* director = eng::Director::get();
        const int id = finger();
        const bool pixels = pick(0, 1);
        auto send = [&](eng::Director::TouchKind kind) {
            const Vec2 p = anywhere();
            const float x = wildNumber(p.x), y = wildNumber(p.y);
            if (pixels) director->queueTouch(kind, id, x, y);
            else director->queueTouchWindow(kind, id, Vec2(x, y));
        };
        using K = eng::Director::TouchKind;
        send(K::Down);
        for (int k = pick(0, 5); k > 0; --k) {
            send(K::Move);
            if (pick(0, 1)) d.step();
        }
        send(pick(0, 3) ? K::Up : K::Cancel);
        d.step();
        // An end at no number is a cancel where the touch was; an end the
        // host sent for a place it also lost must still free the id.
        if (pick(0, 1)) director->queueTouchWindow(K::Cancel, id, Vec2(-50, -50));
    }
    // Fingers down before a Back (or a tap that switches screens) and lifted
    // in the same frame or the one after it, when the switch happens.
    void acrossTheFrame(bool withBack) {
        eng::HeadlessRuntime& rt = d.runtime();
        const int id = finger();
        const Vec2 p = anywhere();
        rt.touchDown(id, p);
        if (withBack) rt.back();
        else tap(anywhere());
        if (pick(0, 1)) d.step();
        rt.touchMove(id, near(p, 20));
        if (pick(0, 1)) rt.touchUp(id, p);
        else rt.touchCancel(id, p);
        d.step(pick(1, 2));
    }

    void tap(const Vec2& p, int id = 1) {
        d.press(p, id);
        d.release(p, id);
    }
    void doubleTap() {
        const Vec2 p = anywhere();
        tap(p);
        d.step(pick(0, 8));
        tap(near(p, 4));
    }
    // Ids 1 and 2 down together; moves interleaved; lifted in either order.
    void twoFingers() {
        Vec2 a = anywhere(), b = anywhere();
        d.press(a, 1);
        if (pick(0, 1)) d.move(a = near(a, 30), 1);
        d.press(b, 2);
        for (int k = pick(0, 6); k > 0; --k) {
            d.move(a = near(a, 40), 1);
            d.move(b = near(b, 40), 2);
        }
        if (pick(0, 1)) {
            d.release(a, 1);
            if (pick(0, 1)) d.move(b = near(b, 40), 2);
            d.release(b, 2);
        } else {
            d.release(b, 2);
            if (pick(0, 1)) d.move(a = near(a, 40), 1);
            d.release(a, 1);
        }
    }
    void drag() {
        Vec2 p = anywhere();
        const int id = pick(1, 2);
        d.press(p, id);
        for (int k = pick(1, 30); k > 0; --k) d.move(p = near(p, 60), id);
        d.release(p, id);
    }
    // A begin the host never finishes (lost event), on an id of its own.
    void dangling() {
        Vec2 p = anywhere();
        const int id = pick(3, 6);
        d.press(p, id);
        for (int k = pick(0, 4); k > 0; --k) d.move(p = near(p, 50), id);
    }
    void cancel() {
        Vec2 p = anywhere();
        d.press(p, 1);
        for (int k = pick(0, 8); k > 0; --k) d.move(p = near(p, 50), 1);
        d.runtime().touchCancel(1, p);
        d.step();
    }
    // Several events in one frame, as a host delivers them when a frame runs
    // late: begins, moves, ends and cancels of ids 1..3 in any order, some of
    // them for touches that are not down.
    void sameFrame(bool withBack) {
        eng::HeadlessRuntime& rt = d.runtime();
        for (int k = pick(2, 8); k > 0; --k) {
            const int id = pick(1, 3);
            const Vec2 p = anywhere();
            switch (pick(0, 3)) {
                case 0: rt.touchDown(id, p); break;
                case 1: rt.touchMove(id, p); break;
                case 2: rt.touchUp(id, p); break;
                default: rt.touchCancel(id, p); break;
            }
        }
        if (withBack && pick(0, 3) == 0) rt.back();
        d.step();
    }
    void toBackground() {
        d.app().applicationDidEnterBackground();
        background = true;
    }
    void foreground() {
        d.app().applicationWillEnterForeground();
        background = false;
    }
    // The host calls arrive as main-thread tasks, like the host's own.
    void host() {
        static const char* const texts[] = {"",   "abc", "-1",  "99999999999999999999", "  42xyz", "89", "0",
                                            "+", "-",   "\t7", "-99999999999999999999", "1e9",   "99"};
        const int roll = pick(0, 9);
        std::function<void()> call;
        if (roll < 6) {
            const std::string text = texts[pick(0, static_cast<int>(std::size(texts)) - 1)];
            call = [text] { AndroidJNI::ScaleMyView(text); };
        } else if (roll < 8) {
            call = [] { AndroidJNI::isAdColonyAdAvailable(); };
        } else {
            call = [] { AndroidJNI::AdColonyVideoShown(); };
        }
        eng::Director::get()->queueTask(call);
    }

    Driver& d;
    std::mt19937 rng;
};

// A child tapping at random while a player waits for the game: one tap a
// second of game time, anywhere but the settings control (its home button
// leaves the level, as it is meant to), never while one of the player's
// fingers is down, and lingering a while before the next step. Each tap
// takes two frames of its own. Installed on the driver while it lives.
class TapStorm {
public:
    // `dawdle`: the longest a child lingers beyond each of the player's
    // waits (a random part of it each time).
    TapStorm(Driver& d, unsigned seed, double every = 1.0, double dawdle = 0)
        : d(d), rng(seed), every(every), next(d.time() + every) {
        d.duringWaits = [this] { frame(); };
        if (dawdle > 0) d.dawdle = [this, dawdle] { return std::uniform_real_distribution<double>(0, dawdle)(rng); };
    }
    ~TapStorm() {
        d.duringWaits = nullptr;
        d.dawdle = nullptr;
    }
    TapStorm(const TapStorm&) = delete;
    TapStorm& operator=(const TapStorm&) = delete;
    int taps() const { return taps_; }

private:
    static constexpr int kFinger = 9;  // an id the players never use
    void frame() {
        if (d.time() < next || eng::Director::get()->getTouchDispatcher()->hasTouchesDown()) return;
        next += every;
        const Vec2 p = somewhere();
        eng::HeadlessRuntime& rt = d.runtime();
        rt.touchDown(kFinger, p);
        rt.step();
        rt.touchUp(kFinger, p);
        rt.step();
        ++taps_;
    }
    // The gear at the top right and the buttons it drops, with their reach.
    static bool inSettingsColumn(const Vec2& p) { return p.x > 900 && p.y > 520; }
    // Anywhere on the window: a storm that aims at the things shown keeps
    // the players' scripts from their next step rather than the game.
    Vec2 somewhere() {
        Vec2 p;
        do {
            p = Vec2(std::uniform_real_distribution<float>(0, 1024)(rng),
                     std::uniform_real_distribution<float>(0, 768)(rng));
        } while (inSettingsColumn(p));
        return p;
    }
    Driver& d;
    std::mt19937 rng;
    double every, next;
    int taps_ = 0;
};

// BB_MONKEY_SEED=n shifts every case's storm, to look for trouble beyond
// the storms kept here.
inline unsigned seedShift() {
    const char* v = std::getenv("BB_MONKEY_SEED");
    return v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : 0;
}

// The storm of a case on the screen in view: 2000 frames that mostly stay
// there, then 1000 with Back.
inline void stormTheScreen(Driver& d, unsigned seed) {
    Monkey monkey(d, seed + seedShift());
    monkey.storm(2000, /*withBack=*/false);
    if (::testing::Test::HasFatalFailure()) return;
    monkey.storm(1000, /*withBack=*/true);
}

// Launch to the level list at page 1, slide-in finished, as a child gets
// there the first time: splash, title, Play, the warning.
inline void reachLevelList(Driver& d) {
    d.launch();
    d.advance(4.2);
    ASSERT_EQ(d.sceneName(), "MainScreen");
    d.tap(d.find<MainScreen>()->playButton());
    d.advance(5.5 + 1.6);
    ASSERT_EQ(d.sceneName(), "LevelScreen");
}

// A child taking the game back to the level list: wait for the voice, then
// Play on the main screen, Back anywhere deeper.
inline bool backToLevels(Driver& d) {
    // The host gives the full height back first; with a 0 % squeeze nothing
    // could be tapped.
    eng::Director::get()->queueTask([] { AndroidJNI::ScaleMyView("99"); });
    // The platform hands the ids of the touches it lost to the next fingers;
    // these land off the screen.
    for (int id = 1; id <= 6; ++id) {
        d.press(Vec2(-50, -50), id);
        d.release(Vec2(-50, -50), id);
    }
    for (int attempt = 0; attempt < 12; ++attempt) {
        d.advance(3.0);
        const std::string name = d.sceneName();
        if (name == "LevelScreen") return true;
        if (name == "MainScreen") {
            d.advance(3.0);  // the Play button is back on once the title has played
            if (MainScreen* main = d.find<MainScreen>()) d.tap(main->playButton());
            d.advance(6.0);
        } else if (name != "SplashScreen") {
            d.back();
        }
    }
    return d.sceneName() == "LevelScreen";
}

// The settings file as it is on disk parses; its values in `values` if asked.
inline bool settingsParse(const std::filesystem::path& file, std::string& error,
                          std::map<std::string, eng::Settings::Value>* values = nullptr) {
    error.clear();
    auto stored = storedSettings(file.string(), error);
    if (!error.empty()) return false;
    if (values) *values = std::move(stored);
    return true;
}

inline bool settingsRead(const std::filesystem::path& file, std::map<std::string, eng::Settings::Value>& values,
                         std::string& error) {
    return settingsParse(file, error, &values);
}

}  // namespace bbtest
