#include "host/HostApp.h"

#include <SDL.h>
#include <SDL_image.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FontMap.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SdlRenderer.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
#include "engine/Trace.h"
#include "host/AssetFolder.h"
#include "host/DemoScene.h"
#include "host/DesktopBridge.h"
#include "host/HostLanguage.h"
#include "host/InputScript.h"
#include "host/WindowInput.h"
#include "host/WindowState.h"

#include "services/AndroidJNI.h"
#include "shell/AppDelegate.h"
#include "services/GoogleAnalytics.h"
#ifdef __EMSCRIPTEN__
#include "web/WebHost.h"
#endif
#ifdef BB_WINDOW_ICON
#include "host/WindowIcon.inc"  // kWindowIconPng, made from the desktop icon at build time
#endif

namespace host {

namespace {

using eng::Director;
using Kind = InputEvent::Kind;

void complain(const std::string& line) { fprintf(stderr, "brightbeaker: %s\n", line.c_str()); }

// Before main() writes anything: a write beyond a file-size limit is then a
// failure the run reports, not SIGXFSZ killing it.
const bool kFileSizeSignalIgnored = (eng::ignoreFileSizeSignal(), true);

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Whether opening a sound device is worth a try. Without any card and
// without a sound server, the sound library's probing only prints a screen
// of errors before failing; the game then goes on silent after one line.
bool soundDeviceLikely() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's audio context is always there
#endif
    if (getenv("SDL_AUDIODRIVER") || getenv("PULSE_SERVER")) return true;
    if (const char* rt = getenv("XDG_RUNTIME_DIR"))
        if (exists(std::string(rt) + "/pulse/native") || exists(std::string(rt) + "/pipewire-0")) return true;
    FILE* f = fopen("/proc/asound/cards", "r");
    if (!f) return false;
    char line[256];
    bool none = false;
    while (fgets(line, sizeof line, f))
        if (strstr(line, "no soundcards")) none = true;
    fclose(f);
    return !none;
}

// Docks and task bars match a window to its desktop entry by its class
// (X11) or app id (Wayland): the entry's own id.
constexpr const char* kDesktopId = "com.lumidex.brightbeakerplayroom";

// Wayland is reached through a socket in $XDG_RUNTIME_DIR, or a full path in
// $WAYLAND_DISPLAY; without either, SDL's probe of it only prints the wayland
// library's complaint ahead of our own line. It is left out then.
void skipUnreachableWayland() {
    if (getenv("SDL_VIDEODRIVER")) return;
    const char* display = getenv("WAYLAND_DISPLAY");
    if (display && display[0] == '/') return;
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (runtime && runtime[0] == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) return;
    std::string others;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name != "wayland") others += (others.empty() ? "" : ",") + name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, others.c_str());
}

void setWindowIcon(SDL_Window* window) {
#ifdef BB_WINDOW_ICON
    SDL_Surface* icon = IMG_Load_RW(SDL_RWFromConstMem(kWindowIconPng, sizeof kWindowIconPng), 1);
    if (!icon) {
        eng::log("window: no icon (%s)", IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
#else
    (void)window;
#endif
}

class Host {
public:
    explicit Host(const Options& o) : opt_(o) {}
    int run();
    // Live input from outside SDL's events (the page's back gesture).
    void live(InputEvent ev) { pending_.push_back(std::move(ev)); }
    // Between frames, at once: a hidden page gets no more frames to take it in.
    void applyNow(InputEvent ev) { apply(std::move(ev)); }
    static Host* current() { return current_; }

private:
    int prepare();
    int openWindow();
    void launch();
    void loopHeadless();
    void loopWindow();
    void runFrame();
    void apply(InputEvent ev);
    void deliverHostMessage(const std::string& method, const std::string& arg);
    void takeScreenshots();
    void drawInto(eng::SdlRenderer& r);
    void pumpWindowEvents();
    void readStdin();
    bool stepWindow();
    void teardown();
    void toggleFullscreen();
    void keepWindowState();
    void noteFrameDrawn();
    void endLaunchWrites();
    // A trace or record line written whole, or the run fails (said once).
    void writeOut(FILE* f, const std::string& text, const std::string& name, bool& broken);

    static Host* current_;
    const Options opt_;  // a copy: in the browser the host outlives main()
    InputScript script_;
    size_t nextEvent_ = 0;
    std::vector<InputEvent> pending_;  // live input for the next frame
    int frameW_ = 1024, frameH_ = 768;
    uint64_t seed_ = 0;
    bool demo_ = false;
    long long frame_ = 0;     // frames run so far = index of the next one
    long long endFrame_ = -1; // none: until the window closes
    struct Shot { long long frame; std::string path; bool done; };
    std::vector<Shot> shots_;
    bool failed_ = false;
    bool quit_ = false;
    bool background_ = false;
    bool drawnOnce_ = false;
    bool launchWritesEnded_ = false;

    FILE* traceFile_ = nullptr;
    int traceSink_ = 0;
    FILE* recordFile_ = nullptr;
    bool traceBroken_ = false, recordBroken_ = false;

    SDL_Window* window_ = nullptr;
    // The window's size and full-screen state come from the last run and
    // are kept for the next, unless a size was asked for (--size, a
    // recording's size).
    bool rememberWindow_ = false;
    std::string windowStatePath_;
    int windowedW_ = 0, windowedH_ = 0;  // the size out of full screen
    SDL_Renderer* windowRenderer_ = nullptr;
    std::unique_ptr<eng::SdlRenderer> renderer_;
    eng::DrawList list_;
    std::unique_ptr<DesktopBridge> bridge_;
    AppDelegate app_;
    std::unique_ptr<WindowInput> input_;
    std::string stdinBuffer_;
    bool stdinOpen_ = false;
    Uint64 lastCounter_ = 0;
    double owed_ = kFrameSeconds;  // the first frame at once
};

Host* Host::current_ = nullptr;

int Host::prepare() {
    if (!opt_.replay.empty()) {
        std::string error;
        if (!loadInputScript(opt_.replay, script_, error)) {
            complain(error);
            return 2;
        }
    }
    // The recording's launch state comes back unless the command line says otherwise.
    if (opt_.sizeGiven || !script_.hasSize) {
        frameW_ = opt_.width;
        frameH_ = opt_.height;
    } else {
        frameW_ = script_.width;
        frameH_ = script_.height;
    }
    if (opt_.seedGiven) seed_ = opt_.seed;
    else if (script_.hasSeed) seed_ = script_.seed;
    else seed_ = static_cast<uint64_t>(time(nullptr)) ^ (SDL_GetPerformanceCounter() << 16);

    demo_ = opt_.demo;

    const AssetFolder assets = chooseAssetFolder(opt_.assets, getenv("BB_ASSETS"), programFolder());
    const std::string assetError = checkAssetFolder(assets);
    if (!assetError.empty()) {
        complain(assetError);
        return 2;
    }
    eng::Assets::setRoot(assets.path);
    if (!opt_.trace.empty()) {
        traceFile_ = fopen(opt_.trace.c_str(), "w");
        if (!traceFile_) {
            complain("cannot write trace file '" + opt_.trace + "'");
            return 2;
        }
        traceSink_ = eng::addTraceSink([this](const eng::TraceEvent& e) {
            if (traceBroken_) return;
            Director* d = Director::get();
            std::string line = eng::traceEventToJson(e, d->getTotalTime(), d->getFrameCount());
            line += '\n';
            writeOut(traceFile_, line, "trace file '" + opt_.trace + "'", traceBroken_);
        });
    }
    if (!opt_.record.empty()) {
        recordFile_ = fopen(opt_.record.c_str(), "w");
        if (!recordFile_) {
            complain("cannot write record file '" + opt_.record + "'");
            return 2;
        }
        char head[160];
        snprintf(head, sizeof head, "# Bright Beaker Playroom input recording%s\nseed %llu\nsize %dx%d\n",
                 demo_ ? " (--demo)" : "", static_cast<unsigned long long>(seed_), frameW_, frameH_);
        if (fputs(head, recordFile_) < 0 || fflush(recordFile_) != 0) {
            complain("cannot write record file '" + opt_.record + "': " + strerror(errno));
            return 2;
        }
    }

    // When the run ends: the command line, else the recording's end, else
    // (headless) a little after the last thing it was asked to do.
    for (const ScreenshotRequest& r : opt_.screenshots) shots_.push_back({frameForTime(r.time), r.path, false});
    long long scriptEnd = -1, lastEvent = 0;
    for (const InputEvent& e : script_.events) {
        if (e.kind == Kind::End) {
            if (scriptEnd < 0) scriptEnd = e.frame;
        } else {
            lastEvent = std::max(lastEvent, e.frame);
        }
    }
    if (opt_.seconds >= 0) {
        endFrame_ = frameForTime(opt_.seconds);
    } else if (scriptEnd >= 0) {
        endFrame_ = scriptEnd;
    } else if (opt_.headless) {
        endFrame_ = std::max(frameForTime(10), lastEvent + 60);
        for (const Shot& s : shots_) endFrame_ = std::max(endFrame_, s.frame + 1);
    }
    return 0;
}

int Host::openWindow() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers come as fingers, not also as a mouse
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    setenv("SDL_VIDEO_X11_WMCLASS", kDesktopId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kDesktopId, 0);
    skipUnreachableWayland();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        complain(std::string("cannot open a window (") + SDL_GetError() + "); --headless runs without one");
        return 1;
    }
    // With no display SDL falls back to a window nobody can see, and a window
    // run lasts until it is closed: refuse, unless that driver was asked for.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !getenv("SDL_VIDEODRIVER")) {
        complain("no display found (only SDL's invisible '" + driver + "' video driver); --headless runs without one");
        return 1;
    }
    // The game's frame is the launch size whatever the window's: a window
    // of another size is the frame stretched, as after a resize.
    windowedW_ = frameW_;
    windowedH_ = frameH_;
    bool fullscreen = opt_.fullscreen;
#ifndef __EMSCRIPTEN__
    rememberWindow_ = !opt_.sizeGiven && !script_.hasSize;
    if (rememberWindow_) {
        windowStatePath_ = windowStatePath();
        std::string error;
        const WindowState kept = loadWindowState(windowStatePath_, error);
        if (!error.empty()) complain(error + "; the window opens at its usual size");
        if (kept.width > 0) {
            windowedW_ = kept.width;
            windowedH_ = kept.height;
        }
        fullscreen = fullscreen || kept.fullscreen;
    }
#endif
    const Uint32 flags =
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    auto makeWindow = [&](Uint32 with) {
        return SDL_CreateWindow("Bright Beaker Playroom", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowedW_,
                                windowedH_, with);
    };
#ifndef __EMSCRIPTEN__
    // SDL's GL renderers, its first choice here, make a window without GL
    // again: the first one flickers on the desktop and is gone. Asked for
    // up front, unless software drawing is asked for; a machine with no GL
    // gets the plain window it had.
    const char* drawing = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (!drawing || SDL_strcasecmp(drawing, "software") != 0) window_ = makeWindow(flags | SDL_WINDOW_OPENGL);
#endif
    if (!window_) window_ = makeWindow(flags);
    if (!window_) {
        complain(std::string("cannot open a window (") + SDL_GetError() + "); --headless runs without one");
        return 1;
    }
    setWindowIcon(window_);
    windowRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!windowRenderer_) windowRenderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!windowRenderer_) {
        complain(std::string("cannot draw in the window (") + SDL_GetError() + ")");
        return 1;
    }
    renderer_ = std::make_unique<eng::SdlRenderer>(windowRenderer_);
    input_ = std::make_unique<WindowInput>(frameW_, frameH_, opt_.hostKeys);
#ifndef __EMSCRIPTEN__
    stdinOpen_ = isatty(STDIN_FILENO) != 0;  // the page's standard input would be a prompt box
#endif
    return 0;
}

void Host::launch() {
    Director* d = Director::get();
    d->setFrameSize(static_cast<float>(frameW_), static_cast<float>(frameH_));

    const std::string settingsPath = opt_.settings.empty() ? eng::Settings::defaultPath() : opt_.settings;
    struct stat before;
    const bool firstRun = stat(settingsPath.c_str(), &before) != 0;
    if (!eng::Settings::get()->open(settingsPath))
        eng::log("settings: cannot open \"%s\"; changes will not last", settingsPath.c_str());

    eng::Random::get()->seed(seed_);
    // Said once here rather than file by file later.
    eng::Assets::checkRoot();
    eng::checkFonts();
    if (!demo_) chooseLanguage(opt_.language, firstRun);

    std::unique_ptr<eng::AudioDevice> audio;
    if (!opt_.headless) {
        // Opened after the first frame (noteFrameDrawn) or by the first
        // sound; logs its one line when there is no device.
        if (soundDeviceLikely()) audio = std::make_unique<eng::DeferredAudioDevice>(eng::makeMixerAudioDevice);
        else eng::log("audio: no sound device found; the game runs silent");
    }
    if (!opt_.audioOut.empty()) {
        // The game's clock, as the trace's "t": a sound starts in the file
        // where the trace says it was asked for.
        audio = eng::makeMixFileAudioDevice(opt_.audioOut, [] { return Director::get()->getTotalTime(); });
        if (!audio) failed_ = true;  // said in its line; the run goes on silent
    }
    if (!audio) audio = eng::makeSilentAudioDevice();
    eng::AudioEngine::get()->setDevice(std::move(audio));

    if (opt_.endpointGiven) GoogleAnalytics::setEndpoint(opt_.endpoint);

    bridge_ = std::make_unique<DesktopBridge>(!opt_.headless);
    HostBridge::set(bridge_.get());

    if (demo_) {
        d->setDesignResolution(1024, 768);
        d->setAnimationInterval(kFrameSeconds);
        d->runWithScene(makeDemoScene());
    } else {
        // The launch's settings writes need not hold the first frame back
        // (endLaunchWrites).
        eng::Settings::get()->deferFlushes();
        app_.applicationDidFinishLaunching();
    }
}

// Once the first frame is done (drawn, or run where nothing is drawn):
// the launch's settings writes, gathered into one.
void Host::endLaunchWrites() {
    if (launchWritesEnded_) return;
    launchWritesEnded_ = true;
    eng::Settings::get()->endDeferredFlushes();
}

void Host::deliverHostMessage(const std::string& method, const std::string& arg) {
    if (demo_) {
        demoHostMessage(method, arg);
        return;
    }
    if (method == "ScaleMyView") AndroidJNI::ScaleMyView(arg);
    else if (method == "isAdColonyAdAvailable") AndroidJNI::isAdColonyAdAvailable();
    else if (method == "AdColonyVideoShown") AndroidJNI::AdColonyVideoShown();
}

void Host::apply(InputEvent ev) {
    Director* d = Director::get();
    switch (ev.kind) {
        case Kind::Down: d->queueTouch(Director::TouchKind::Down, ev.id, ev.x, ev.y); break;
        case Kind::Move: d->queueTouch(Director::TouchKind::Move, ev.id, ev.x, ev.y); break;
        case Kind::Up: d->queueTouch(Director::TouchKind::Up, ev.id, ev.x, ev.y); break;
        case Kind::Cancel: d->queueTouch(Director::TouchKind::Cancel, ev.id, ev.x, ev.y); break;
        case Kind::Back: d->queueBack(); break;
        case Kind::Background:
            // Once per transition; a window's doubles never get here.
            if (background_) return;
            background_ = true;
            if (!demo_) app_.applicationDidEnterBackground();
            if (demo_) d->pause();
            break;
        case Kind::Foreground:
            // Every one, doubles too: the game's second return to the
            // foreground in a row is its own case (resumeCallback).
            background_ = false;
            if (!demo_) app_.applicationWillEnterForeground();
            if (demo_) d->resume();
            break;
        case Kind::Host: {
            // The Java side calls from its own thread; the game gets the
            // call on the main thread, inside the frame like other input.
            std::string m = ev.method, a = ev.arg;
            d->queueTask([this, m, a] { deliverHostMessage(m, a); });
            break;
        }
        case Kind::End: return;
    }
    if (recordFile_ && !recordBroken_) {
        ev.frame = frame_;
        // Flushed at once: a window closed by force keeps what it had.
        writeOut(recordFile_, formatEvent(ev) + "\n", "record file '" + opt_.record + "'", recordBroken_);
    }
}

void Host::writeOut(FILE* f, const std::string& text, const std::string& name, bool& broken) {
    if (fputs(text.c_str(), f) >= 0 && fflush(f) == 0) return;
    // Set first: the line below is traced too.
    broken = true;
    failed_ = true;
    eng::log("cannot write %s: %s; the run fails", name.c_str(), strerror(errno));
}

void Host::drawInto(eng::SdlRenderer& r) {
    Director* d = Director::get();
    d->buildDrawList(list_);
    const eng::Size win = d->getWinSize();
    r.render(list_, win.width, win.height);
}

// The start-up time, once per run (standard error only: it differs from run
// to run, and a replay must give the same trace); then the sound device,
// which waited for the first picture.
void Host::noteFrameDrawn() {
    if (drawnOnce_) return;
    drawnOnce_ = true;
    if (opt_.started != std::chrono::steady_clock::time_point::min()) {
        const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - opt_.started;
        fprintf(stderr, "first frame drawn after %.1f ms\n", ms.count());
    }
    if (auto* sound = dynamic_cast<eng::DeferredAudioDevice*>(eng::AudioEngine::get()->device())) sound->open();
}

void Host::takeScreenshots() {
    for (Shot& s : shots_) {
        if (s.done || s.frame > frame_) continue;
        s.done = true;
        if (!renderer_) {
            renderer_ = eng::SdlRenderer::createOffscreen(frameW_, frameH_);
            if (!renderer_) {
                failed_ = true;
                continue;
            }
        }
        drawInto(*renderer_);
        noteFrameDrawn();
        if (renderer_->savePng(s.path)) eng::log("screenshot: %s at %s s", s.path.c_str(), formatFrameTime(frame_).c_str());
        else failed_ = true;
    }
}

void Host::runFrame() {
    while (nextEvent_ < script_.events.size() && script_.events[nextEvent_].frame <= frame_) {
        const InputEvent& e = script_.events[nextEvent_++];
        if (e.kind != Kind::End) apply(e);
    }
    std::vector<InputEvent> live;
    live.swap(pending_);
    for (InputEvent& e : live) apply(std::move(e));

    Director::get()->mainLoop(kFrameSeconds);
    takeScreenshots();
    if (opt_.headless) endLaunchWrites();
    ++frame_;
}

void Host::loopHeadless() {
    while (frame_ < endFrame_) runFrame();
}

void Host::pumpWindowEvents() {
    int w = frameW_, h = frameH_;
    SDL_GetWindowSize(window_, &w, &h);
    input_->setWindowSize(w, h);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) input_->translate(ev, pending_);
    if (input_->quitRequested()) quit_ = true;
    if (input_->takeFullscreenToggle()) toggleFullscreen();
    else if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
}

void Host::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        eng::log("window: cannot %s full screen (%s)", full ? "leave" : "go", SDL_GetError());
    // Back to the size it had before, which not every window manager (nor
    // SDL for a window opened full screen) brings back by itself.
    else if (full) SDL_SetWindowSize(window_, windowedW_, windowedH_);
}

void Host::keepWindowState() {
    if (!window_ || !rememberWindow_) return;
    WindowState s;
    s.width = windowedW_;
    s.height = windowedH_;
    s.fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    std::string error;
    if (!saveWindowState(windowStatePath_, s, error)) complain(error + "; the next run opens at the usual size");
}

void Host::readStdin() {
    if (!stdinOpen_) return;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP))) {
        char buf[512];
        ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            stdinOpen_ = false;
            return;
        }
        stdinBuffer_.append(buf, static_cast<size_t>(n));
    }
    size_t nl;
    while ((nl = stdinBuffer_.find('\n')) != std::string::npos) {
        std::string line = stdinBuffer_.substr(0, nl);
        stdinBuffer_.erase(0, nl + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        InputEvent e;
        std::string err = parseEventBody(line, e);
        if (!err.empty()) eng::log("stdin: %s", err.c_str());
        else if (e.kind != Kind::End) live(e);
        else quit_ = true;
    }
}

// One turn of the window loop; false once the run is over.
bool Host::stepWindow() {
    if (quit_ || (endFrame_ >= 0 && frame_ >= endFrame_)) return false;
    pumpWindowEvents();
    readStdin();
    const Uint64 now = SDL_GetPerformanceCounter();
    if (lastCounter_ == 0) lastCounter_ = now;
    owed_ += static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    // Every frame is exactly 1/60 s of game time, so a window run
    // replays exactly headless. After a stall at most two frames catch
    // up (1/30 s); the rest is dropped, so nothing jumps.
    owed_ = std::min(owed_, 2 * kFrameSeconds);
    int ran = 0;
    while (owed_ >= kFrameSeconds && !quit_ && (endFrame_ < 0 || frame_ < endFrame_)) {
        owed_ -= kFrameSeconds;
        runFrame();
        ++ran;
    }
    const bool minimized = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
    if (ran > 0 && !minimized) {
        drawInto(*renderer_);
        renderer_->present();  // waits for vsync where there is one
        noteFrameDrawn();
    }
    if (ran > 0) endLaunchWrites();
    if (ran == 0 || minimized) {
#ifndef __EMSCRIPTEN__
        SDL_Delay(1);
#endif
    }
    return true;
}

void Host::loopWindow() {
    // Played as headless is, so a later moment can be looked at (and
    // measured) at once; the window shows the frame it reaches.
    const long long skipped = frameForTime(opt_.skipTo);
    while (!quit_ && frame_ < skipped && (endFrame_ < 0 || frame_ < endFrame_)) runFrame();
    while (stepWindow()) {
    }
}

void Host::teardown() {
    endLaunchWrites();  // a run that ended before its first frame
    if (recordFile_) {
        InputEvent e;
        e.kind = Kind::End;
        e.frame = frame_;
        if (!recordBroken_) writeOut(recordFile_, formatEvent(e) + "\n", "record file '" + opt_.record + "'", recordBroken_);
        if (fclose(recordFile_) != 0 && !recordBroken_) {
            eng::log("cannot write record file '%s': %s; the run fails", opt_.record.c_str(), strerror(errno));
            failed_ = true;
        }
        recordFile_ = nullptr;
    }
    for (const Shot& s : shots_) {
        if (s.done) continue;
        eng::log("screenshot: %s at %s s not taken: the run ended at %s s", s.path.c_str(),
                 formatFrameTime(s.frame).c_str(), formatFrameTime(frame_).c_str());
        failed_ = true;
    }
    // Teardown is not part of the run: nothing after this is traced, or
    // mixed (the mix file is complete once its device is gone).
    if (!opt_.audioOut.empty()) {
        if (!eng::AudioEngine::get()->device()->finish()) failed_ = true;
        eng::AudioEngine::get()->setDevice(eng::makeSilentAudioDevice());
    }
    if (traceFile_) {
        eng::removeTraceSink(traceSink_);
        fclose(traceFile_);
        traceFile_ = nullptr;
    }
#ifndef __EMSCRIPTEN__
    // A short run ends before its page hits have left: a second for them.
    eng::HttpClient::get()->finishInFlight(1.0);
#endif
    eng::HttpClient::get()->shutdown();
    Director::get()->reset();
    eng::AutoreleasePool::drain();
    eng::AudioEngine::get()->setDevice(eng::makeSilentAudioDevice());
    renderer_.reset();
    eng::TextureCache::get()->clear();
    keepWindowState();
    if (windowRenderer_) SDL_DestroyRenderer(windowRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    windowRenderer_ = nullptr;
    window_ = nullptr;
    HostBridge::set(nullptr);
    SDL_Quit();
}

int Host::run() {
    int rc = prepare();
    if (rc != 0) {
        if (traceFile_) {
            eng::removeTraceSink(traceSink_);
            fclose(traceFile_);
        }
        if (recordFile_) fclose(recordFile_);
        return rc;
    }
    SDL_Init(0);
    if (!opt_.headless && (rc = openWindow()) != 0) {
        teardown();
        return rc;
    }
#ifdef __EMSCRIPTEN__
    // The browser owns the loop: main() returns and the page calls a step
    // each animation frame, the first one after the launch; the host lives
    // as long as the page.
    if (!opt_.headless) {
        web::runMainLoop([this] { return stepWindow(); }, [this] {
            current_ = nullptr;
            teardown();
        });
        launch();
        current_ = this;
        return 0;
    }
#endif
    launch();
    current_ = this;
    if (opt_.headless) loopHeadless();
    else loopWindow();
    current_ = nullptr;
    teardown();
    return failed_ ? 1 : 0;
}

}  // namespace

int runHost(const Options& options) {
#ifdef __EMSCRIPTEN__
    Host* h = new Host(options);  // kept for the page's lifetime
    return h->run();
#else
    Host h(options);
    return h.run();
#endif
}

void queueLiveInput(const InputEvent& ev) {
    if (Host* h = Host::current()) h->live(ev);
}

void applyLiveInputNow(const InputEvent& ev) {
    if (Host* h = Host::current()) h->applyNow(ev);
}

}  // namespace host
