#include "web/WebHost.h"

#include <emscripten.h>
#include <malloc.h>

#include <string>

#include "engine/Assets.h"
#include "engine/Director.h"
#include "engine/Trace.h"
#include "host/HostApp.h"

namespace host::web {

namespace {

std::function<bool()> stepFn;
std::function<void()> finishedFn;
bool flushed = false;

void step() {
    const double started = emscripten_get_now();
    const bool going = stepFn();
    const double ms = emscripten_get_now() - started;
    // The page keeps the step times for its frame-time figures.
    EM_ASM({ if (Module.bbOnFrameTime) Module.bbOnFrameTime($0); }, ms);
    if (flushed) {
        // Settings::flush has renamed the new file into place in the page's
        // memory; the store copies whole files, so IndexedDB gets the old
        // or the new one, never a part.
        flushed = false;
        EM_ASM({ if (Module.bbStoreSettings) Module.bbStoreSettings(); });
    }
    if (!going) {
        emscripten_cancel_main_loop();
        finishedFn();
        EM_ASM({ if (Module.bbOnRunEnded) Module.bbOnRunEnded(); });
    }
}

}  // namespace

void runMainLoop(std::function<bool()> stepFunction, std::function<void()> finished) {
    stepFn = std::move(stepFunction);
    finishedFn = std::move(finished);
    eng::addTraceSink([](const eng::TraceEvent& e) {
        if (e.event == "flush") flushed = true;
        // The page files its frame times under the scene that drew them, and
        // the bytes the allocator holds as it starts (the heap's size only
        // ever grows, so it cannot tell a leak from a bigger level).
        else if (e.event == "scene")
            EM_ASM({ if (Module.bbOnScene) Module.bbOnScene(UTF8ToString($0), $1); }, e.str("name").c_str(),
                   static_cast<double>(mallinfo().uordblks));
    });
    // The page (loader.js) fetches the packages; the game only asks.
    eng::Assets::setPackageSource({
        [](const std::string& package) {
            return EM_ASM_INT({ return Module.bbPackageReady(UTF8ToString($0)) ? 1 : 0; }, package.c_str()) != 0;
        },
        [](const std::string& package) {
            EM_ASM({ Module.bbPackageWant(UTF8ToString($0)); }, package.c_str());
        },
    });
    emscripten_set_main_loop(step, 0, 0);
}

}  // namespace host::web

// The page's back gesture (history) arrives here as the Back key.
extern "C" EMSCRIPTEN_KEEPALIVE void bb_web_back() {
    host::InputEvent e;
    e.kind = host::InputEvent::Kind::Back;
    host::queueLiveInput(e);
}

// A package the game asked for is in: the waiting goes on within a frame.
extern "C" EMSCRIPTEN_KEEPALIVE void bb_web_package_in(const char* package) {
    std::string name = package;
    eng::Director::get()->queueTask([name] { eng::Assets::packageArrived(name); });
}

// The page hidden or shown: background or foreground at once, since a
// hidden page's frame loop stops before it could take the window event in.
extern "C" EMSCRIPTEN_KEEPALIVE void bb_web_visibility(int hidden) {
    host::InputEvent e;
    e.kind = hidden ? host::InputEvent::Kind::Background : host::InputEvent::Kind::Foreground;
    host::applyLiveInputNow(e);
}
