/*
 * Lets a host outside the engine run the game through one shared session: launch it, step frames,
 * pass on input and state changes, read settings and write a few of them. A non-null app_ marks
 * the game as running; init sets it, shutdown clears it, and the calls that use it do so under one
 * recursive mutex. Touches, Back and posted tasks are only queued with the Director, while step
 * runs its main loop.
 */
#include "jni/GameSession.h"

#include <chrono>
#include <cmath>

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Base.h"
#include "engine/Director.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"

#include "shell/AppDelegate.h"
#include "services/GameState.h"

namespace bridge {

using eng::Director;
using Lock = std::lock_guard<std::recursive_mutex>;

GameSession& GameSession::get() {
    static GameSession session;
    return session;
}

GameSession::GameSession() = default;
GameSession::~GameSession() = default;

// True means that the game was launched by this call. False is no failure: the game was already
// running and keeps its state, frame size and settings.
bool GameSession::init(const Start& start) {
    Lock lock(lock_);
    if (app_) {
        // A new drawing surface, not a new run: the engine reloads its
        // pictures on demand; the game is not launched again.
        eng::log("bridge: init again while running; the game goes on");
        return false;
    }
    resetGameState();
    Director* d = Director::get();
    d->setFrameSize(static_cast<float>(start.width), static_cast<float>(start.height));
    if (!start.assetDir.empty()) eng::Assets::setRoot(start.assetDir);
    const std::string settings = start.settingsPath.empty() ? eng::Settings::defaultPath() : start.settingsPath;
    if (!eng::Settings::get()->open(settings))
        eng::log("settings: cannot open \"%s\"; changes will not last", settings.c_str());
    eng::Random::get()->seed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    eng::AudioEngine::get()->setDevice(eng::makeSilentAudioDevice());

    // app_ is set before the launch call, and the mutex is recursive, so a call back into the
    // session on this thread during launch finds the game running.
    app_ = std::make_unique<AppDelegate>();
    warnedNotRunning_ = false;
    app_->applicationDidFinishLaunching();
    return true;
}

void GameSession::step(double seconds) {
    Lock lock(lock_);
    if (!app_) {
        // Logged once, as a frame loop would repeat it at each frame; init arms the warning again.
        if (!warnedNotRunning_) eng::log("bridge: frame asked for before init; ignored");
        warnedNotRunning_ = true;
        return;
    }
    // A NaN, infinite or negative time still runs a frame, but with no time passing in it.
    if (!std::isfinite(seconds) || seconds < 0) {
        eng::log("bridge: frame of %f s; run as 0", seconds);
        seconds = 0;
    }
    Director::get()->mainLoop(seconds);
}

void GameSession::touch(int kind, int id, float x, float y) {
    Lock lock(lock_);
    // The order is part of the interface: the caller's kind is the index, 0 for Down up to 3 for
    // Cancel. The range check below has to stay ahead of the lookup.
    static const Director::TouchKind kinds[] = {Director::TouchKind::Down, Director::TouchKind::Move,
                                                Director::TouchKind::Up, Director::TouchKind::Cancel};
    if (kind < 0 || kind > 3 || !std::isfinite(x) || !std::isfinite(y)) {
        eng::log("bridge: touch of kind %d at %f %f ignored", kind, x, y);
        return;
    }
    Director::get()->queueTouch(kinds[kind], id, x, y);
}

void GameSession::back() {
    Lock lock(lock_);
    Director::get()->queueBack();
}

// Before init these change nothing and say nothing: a phone's activity
// comes to the foreground before its drawing surface exists.
void GameSession::background() {
    Lock lock(lock_);
    if (app_) app_->applicationDidEnterBackground();
}

void GameSession::foreground() {
    Lock lock(lock_);
    if (app_) app_->applicationWillEnterForeground();
}

void GameSession::shutdown() {
    Lock lock(lock_);
    if (!app_) return;
    eng::HttpClient::get()->shutdown();
    Director::get()->reset();
    // Drained after the reset, so that objects the reset leaves to the pool are let go as well.
    // app_ is cleared last; from then on a second shutdown does nothing and init launches anew.
    eng::AutoreleasePool::drain();
    eng::AudioEngine::get()->setDevice(eng::makeSilentAudioDevice());
    eng::TextureCache::get()->clear();
    app_.reset();
}

namespace {
struct HostKey {
    const char* key;
    char type;  // 'b' bool, 'i' int
};
// The keys the game reads and leaves the host to write.
const HostKey kHostKeys[] = {
    {"IsLocalAppLanguage", 'b'},
    {"MyMultiLanguageID", 'i'},
    {"isResumeOnLangChange", 'b'},
};
}  // namespace

// The caller must hold lock_, since app_ is read here without taking it. Both key and type have to
// match the table: "MyMultiLanguageID" passes with 'i' but is refused with 'b'.
bool GameSession::hostMayWrite(const std::string& key, char type) {
    if (!app_) {
        eng::log("settings: host write of \"%s\" before init; ignored", key.c_str());
        return false;
    }
    for (const HostKey& k : kHostKeys) {
        if (key != k.key) continue;
        if (k.type == type) return true;
        eng::log("settings: host write of \"%s\" with the wrong type; ignored", key.c_str());
        return false;
    }
    eng::log("settings: \"%s\" is not the host's to write; ignored", key.c_str());
    return false;
}

// Reading is not limited to the host's keys. Before init the getters answer false or 0 without a
// log line.
bool GameSession::getBool(const std::string& key) {
    Lock lock(lock_);
    return app_ && eng::Settings::get()->getBool(key);
}

int GameSession::getInt(const std::string& key) {
    Lock lock(lock_);
    return app_ ? eng::Settings::get()->getInt(key) : 0;
}

float GameSession::getFloat(const std::string& key) {
    Lock lock(lock_);
    return app_ ? eng::Settings::get()->getFloat(key) : 0.0f;
}

bool GameSession::setBool(const std::string& key, bool value) {
    Lock lock(lock_);
    if (!hostMayWrite(key, 'b')) return false;
    eng::Settings::get()->setBool(key, value);
    // False can thus mean a refused key or a failed flush; in the second case the new value has
    // already been handed to the store.
    return eng::Settings::get()->flush();
}

bool GameSession::setInt(const std::string& key, int value) {
    Lock lock(lock_);
    if (!hostMayWrite(key, 'i')) return false;
    eng::Settings::get()->setInt(key, value);
    return eng::Settings::get()->flush();
}

// Takes no lock_, so the caller does not wait here for a step in progress, and does not ask
// whether the game is running.
void GameSession::post(std::function<void()> task) { Director::get()->queueTask(std::move(task)); }

}  // namespace bridge
