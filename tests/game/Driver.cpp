/*
 * Runs the game on a headless runtime for tests and gathers what it does into lists that can be
 * queried afterwards. Input methods note the input, queue it on the runtime and step a frame, and
 * while frames run the log capture, trace sink, audio records and host bridge fill up. The query
 * methods are filters over those lists, so they answer for what has happened up to the call.
 * Construction resets engine singletons shared by the whole process and installs hooks that point
 * into the driver; destruction takes the hooks out again, so two drivers must not be alive at
 * once. Assets come from a per-process temporary folder that fixture files are added to.
 */
#include "Driver.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include "engine/Check.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>

#include "engine/Assets.h"
#include "engine/Http.h"
#include "engine/Log.h"
#include "engine/Random.h"

#include "services/DesignSpace.h"
#include "services/GameState.h"
#include "services/GoogleAnalytics.h"
#include "services/BuildSettings.h"

namespace fs = std::filesystem;
using namespace eng;

namespace bbtest {

namespace {

// An empty BB_ASSETS counts as unset, and the directory compiled in is used instead.
fs::path buildAssets() {
    if (const char* env = std::getenv("BB_ASSETS"); env && *env) return env;
    return BB_TEST_ASSET_DIR;
}

// One folder per test program: links to every built asset, plus fixtures
// for names the build does not have.
const fs::path& assetFolder() {
    // Built once, by whichever call comes first. That may be a fixture at namespace scope, before
    // main, so nothing here may depend on a driver existing. The process id keeps test programs
    // running side by side out of each other's folders.
    static const fs::path folder = [] {
        fs::path dir = fs::temp_directory_path() / ("bbtest-assets-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::error_code ec;
        const fs::path real = buildAssets();
        // With the error code, a missing asset directory leaves the folder empty instead of
        // throwing, and the fixtures then stand alone.
        if (fs::is_directory(real, ec))
            for (const auto& entry : fs::directory_iterator(real, ec))
                bbtest::placeAsset(entry.path(), dir / entry.path().filename());
        // atexit takes a plain function pointer, so the lambda cannot capture dir and has to build
        // the same path again. Change the two together.
        std::atexit([] {
            std::error_code e;
            fs::remove_all(fs::temp_directory_path() / ("bbtest-assets-" + std::to_string(getpid())), e);
        });
        return dir;
    }();
    return folder;
}

}  // namespace

bool fixturePicture(const std::string& name, int w, int h) {
    const fs::path path = assetFolder() / name;
    if (fs::exists(path)) return true;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 40, 255));
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

bool fixtureFile(const std::string& name, const std::string& contents) {
    const fs::path path = assetFolder() / name;
    if (fs::exists(path)) return true;
    std::ofstream(path) << contents;
    return true;
}

Vec2 design(float x, float y) { return designPoint(x, y); }

// ---- recording bridge ----------------------------------------------------------

void RecordingBridge::callStaticMethod(const std::string& classPath, const std::string& method,
                                       const std::string& signature, const std::string* arg) {
    // A null argument is recorded as an empty string, so a test cannot tell the two apart.
    calls.push_back({method, arg ? *arg : std::string(), classPath, signature});
}

void RecordingBridge::showMessageBox(const std::string& title, const std::string& text) {
    calls.push_back({"messageBox", text, title, ""});
}

// ---- driver -----------------------------------------------------------------------

Driver::Driver() : Driver(Options()) {}

Driver::Driver(const Options& options) : opt_(options), rt_(options.frameW, options.frameH) { prepare(); }

// Brings the process-wide state to a known start. The order matters: the audio records are cleared
// after the music is stopped, so nothing from the stop reaches the test, and the log and trace
// hooks go in last, so the setup above them stays out of log_ and trace_.
void Driver::prepare() {
    resetGameState();
    Assets::setRoot(assetFolder().string());
    HostBridge::set(&bridge_);
    GoogleAnalytics::setEndpoint(build::kAnalyticsEndpoint);

    AudioEngine* audio = AudioEngine::get();
    audio->setDevice(makeSilentAudioDevice());
    audio->stopBackgroundMusic();
    audio->clearRecords();

    if (opt_.settingsFile.empty())
        Settings::get()->openInMemory();
    else
        Settings::get()->open(opt_.settingsFile);
    Random::get()->seed(opt_.seed);

    setLogCapture([this](const std::string& line) { log_.push_back(line); });
    // A coding mistake in the game fails the test that reaches it.
    eng::setCodingErrorHandler([](const std::string& what) { ADD_FAILURE() << what; });
    // trace_ and traceTimes_ grow together and are paired by index in timedEvents(), so an event
    // skipped here must be skipped in both. Log events are left out because log lines are kept in
    // log_.
    sink_ = addTraceSink([this](const TraceEvent& e) {
        if (e.event == "log") return;
        trace_.push_back(e);
        traceTimes_.push_back(time());
    });
}

Driver::~Driver() {
    if (recording_) std::fclose(recording_);
    // Answers still on their way belong to this test only.
    HttpClient::get()->shutdown();
    // The scene is torn down and the pool drained while the sink, log capture and bridge are still
    // in place, since code run by the teardown may still call them. They must be removed before
    // the destructor ends, because they refer to members of this driver.
    Director::get()->reset();
    AutoreleasePool::drain();
    removeTraceSink(sink_);
    setLogCapture(nullptr);
    eng::setCodingErrorHandler(nullptr);
    HostBridge::set(nullptr);
    resetGameState();
}

// BB_DRIVER_RECORD=FILE writes the input of the driver's first launch as a
// recording the desktop program replays, to look at a test's road in a window.
void Driver::record(const char* what, const Vec2& p, int id) {
    // Noted even without a recording file, because inputTimes() is how narrationsCutShort tells a
    // voice the child interrupted from one the game cut.
    inputTimes_.push_back(time());
    if (!recording_) return;
    const unsigned long long frame = eng::Director::get()->getFrameCount();
    // The recording has y measured from the top, design points from the bottom: in a 768-high
    // frame a touch at y 409 is written as 359.000. A negative id marks input without a position,
    // such as Back.
    if (id < 0) std::fprintf(recording_, "frame %llu %s\n", frame, what);
    else std::fprintf(recording_, "frame %llu %s %d %.3f %.3f\n", frame, what, id, p.x, opt_.frameH - p.y);
}

void Driver::launch() {
    if (const char* path = std::getenv("BB_DRIVER_RECORD"); path && !recording_) {
        recording_ = std::fopen(path, "w");
        if (recording_) std::fprintf(recording_, "seed %llu\nsize %gx%g\n", opt_.seed, opt_.frameW, opt_.frameH);
    }
    app_.applicationDidFinishLaunching();
    step();
}

void Driver::show(Scene* scene) {
    // What the launch leaves behind for every later scene.
    Director::get()->setDesignResolution(1024, 768);
    Settings::get()->setFloat("Scale_Ratio", 1.0f);
    // This write counts in everyWriteFlushed() too, so it is flushed before the scene can write
    // anything.
    Settings::get()->flush();
    installSceneSwitchRule();
    installFingerReach();
    Director::get()->runWithScene(scene);
    step();
}

void Driver::step(int frames) { rt_.step(frames); }

void Driver::advance(double seconds) {
    if (!duringWaits) {
        rt_.advance(seconds);
        return;
    }
    // The runtime's own count of frames, one at a time.
    if (seconds <= 0) return;
    if (dawdle && !Director::get()->getTouchDispatcher()->hasTouchesDown()) seconds += dawdle();
    // The small subtraction absorbs rounding in the division. With a dt of 1/60, 0.5 s should be
    // 30 frames, but a quotient a hair above 30 would otherwise be rounded up to 31. A true part
    // of a frame still counts as a whole one: 0.51 s gives 31.
    const int frames = static_cast<int>(std::ceil(seconds / rt_.dt() - 1e-9));
    // A copy: the hook may clear itself.
    const std::function<void()> hook = duringWaits;
    // The count is fixed before the loop, and a hook that clears duringWaits still runs to the end
    // of this wait; the change shows at the next advance.
    for (int k = 0; k < frames; ++k) {
        rt_.step();
        hook();
    }
}

// The input is recorded before the step that delivers it, so its time is not later than anything
// the touch causes.
void Driver::press(const Vec2& p, int id) {
    record("down", p, id);
    rt_.touchDown(id, p);
    step();
}

void Driver::move(const Vec2& p, int id) {
    record("move", p, id);
    rt_.touchMove(id, p);
    step();
}

void Driver::release(const Vec2& p, int id) {
    if (liftsAsCancels) {
        record("cancel", p, id);
        rt_.touchCancel(id, p);
    } else {
        record("up", p, id);
        rt_.touchUp(id, p);
    }
    step();
}

void Driver::tap(const Vec2& p) {
    press(p);
    release(p);
}

void Driver::tap(const Node* node) { tap(centreOf(node)); }

void Driver::tap(const std::string& pictureFile) { tap(centreOf(pictureFile)); }

// Each point is worked out from the start, not from the previous one, so rounding does not build
// up. From (700, 409) to (400, 409) in 6 steps, the moves land at x 650, 600, 550, 500, 450 and
// 400. Press, moves and release take a frame each, 8 in all. A count below 1 becomes 1, which
// avoids dividing by zero and keeps the move onto the end point.
void Driver::drag(const Vec2& from, const Vec2& to, int steps, const std::function<void(int)>& atStep) {
    press(from);
    if (steps < 1) steps = 1;
    for (int k = 1; k <= steps; ++k) {
        const float f = static_cast<float>(k) / static_cast<float>(steps);
        move(from + (to - from) * f);
        if (atStep) atStep(k);
    }
    release(to);
}

void Driver::back() {
    record("back", Vec2(), -1);
    rt_.back();
    step();
}

std::string Driver::sceneName() const {
    Scene* s = scene();
    if (!s) return "";
    Node* main = s->mainLayer();
    return main ? main->className() : "";
}

Vec2 Driver::centreOf(const Node* node) { return HeadlessRuntime::worldCenter(node); }

// Gives (-1, -1) when no sprite shows the file, and tap() by picture name then presses at that
// point.
Vec2 Driver::centreOf(const std::string& file) const {
    Sprite* s = sprite(file);
    return s ? centreOf(s) : Vec2(-1, -1);
}

const std::vector<AudioRecord>& Driver::audio() const { return AudioEngine::get()->records(); }

std::vector<std::string> Driver::playedEffects() const { return AudioEngine::get()->playedEffects(); }

std::vector<unsigned> Driver::stoppedEffects() const {
    std::vector<unsigned> ids;
    for (const AudioRecord& r : audio())
        if (r.kind == AudioRecord::EffectStop) ids.push_back(r.id);
    return ids;
}

// Later plays overwrite earlier ones, so the newest id wins. effectPlayed() relies on 0 standing
// for no play.
unsigned Driver::idOfEffect(const std::string& file) const {
    unsigned id = 0;
    for (const AudioRecord& r : audio())
        if (r.kind == AudioRecord::EffectPlay && r.file == file) id = r.id;
    return id;
}

bool Driver::effectPlayed(const std::string& file) const { return idOfEffect(file) != 0; }

void Driver::clearAudio() { AudioEngine::get()->clearRecords(); }

namespace {
bool started(const AudioRecord& r) { return r.kind == AudioRecord::EffectPlay || r.kind == AudioRecord::MusicPlay; }
}  // namespace

// Repeats in `files` make no difference, but a clip started twice is listed twice, so the result
// can be compared with a sequence that names a clip more than once.
std::vector<std::string> Driver::heard(const std::vector<std::string>& files) const {
    const std::set<std::string> among(files.begin(), files.end());
    std::vector<std::string> out;
    for (const AudioRecord& r : audio())
        if (started(r) && among.count(r.file)) out.push_back(r.file);
    return out;
}

std::vector<std::string> Driver::missingSounds() const {
    std::vector<std::string> out;
    for (const AudioRecord& r : audio())
        if (started(r) && r.missing) out.push_back(r.file);
    return out;
}

std::vector<std::string> Driver::writtenKeys() const {
    std::vector<std::string> keys;
    for (const TraceEvent& e : trace_)
        if (e.event == "setting") keys.push_back(e.str("key"));
    return keys;
}

// `open` means a write is waiting for its flush. Write, flush, write gives false because the last
// one is still waiting; a flush with no write before it does no harm.
bool Driver::everyWriteFlushed() const {
    bool open = false;
    for (const TraceEvent& e : trace_) {
        if (e.event == "setting") {
            if (open) return false;
            open = true;
        } else if (e.event == "flush") {
            open = false;
        }
    }
    return !open;
}

std::vector<Driver::Timed> Driver::timedEvents() const {
    std::vector<Timed> out;
    for (size_t i = 0; i < trace_.size(); ++i) out.push_back({trace_[i], traceTimes_[i]});
    return out;
}

std::vector<std::string> Driver::httpRequests() const {
    std::vector<std::string> urls;
    for (const TraceEvent& e : trace_)
        if (e.event == "http-request") urls.push_back(e.str("url"));
    return urls;
}

std::vector<std::string> Driver::hostMethods() const {
    std::vector<std::string> methods;
    for (const HostCall& c : bridge_.calls) methods.push_back(c.method);
    return methods;
}

bool Driver::logged(const std::string& line) const {
    for (const std::string& l : log_)
        if (l == line) return true;
    return false;
}

// Failures are recognised by the wording of the log messages, so these fragments must change along
// with the messages they match.
std::vector<std::string> Driver::loadFailures() const {
    std::vector<std::string> out;
    for (const std::string& line : log_)
        for (const char* sign : {"Cannot load picture", "audio: no ", "particles: no system"})
            if (line.find(sign) != std::string::npos) out.push_back(line);
    return out;
}

std::vector<TraceEvent> Driver::events(const std::string& name) const {
    std::vector<TraceEvent> out;
    for (const TraceEvent& e : trace_)
        if (e.event == name) out.push_back(e);
    return out;
}

}  // namespace bbtest

namespace bbtest {

std::map<std::string, eng::Settings::Value> storedSettings(const std::string& path, std::string& error) {
    std::map<std::string, eng::Settings::Value> stored;
    std::ifstream in(path);
    if (!in) {
        error = "no file " + path;
        return stored;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Values read before a parse error are dropped, so a caller does not mistake half a file for a
    // whole one.
    if (!eng::Settings::parse(text.str(), stored, error)) stored.clear();
    return stored;
}

std::optional<bool> storedFlag(const std::string& path, const std::string& key) {
    std::string error;
    auto stored = storedSettings(path, error);
    auto it = stored.find(key);
    // The type is checked first because std::get would throw on a value of another type.
    if (it == stored.end() || !std::holds_alternative<bool>(it->second)) return std::nullopt;
    return std::get<bool>(it->second);
}

// An empty optional does not equal false, so a missing file or key gives false here. Writing this
// as !storedFlag(...) would turn those cases into true.
bool storedFalse(const std::string& path, const std::string& key) { return storedFlag(path, key) == false; }

}  // namespace bbtest
