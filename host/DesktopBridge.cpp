#include "host/DesktopBridge.h"

#include <SDL.h>

#include <thread>

#include "engine/Log.h"
#include "engine/Trace.h"

namespace host {

void DesktopBridge::callStaticMethod(const std::string& classPath, const std::string& method,
                                     const std::string& signature, const std::string* arg) {
    const std::string a = arg ? *arg : std::string();
    eng::log("host call %s.%s %s (%s)", classPath.c_str(), method.c_str(), signature.c_str(), a.c_str());
    eng::trace("host", {{"method", method}, {"arg", a}});
}

void DesktopBridge::showMessageBox(const std::string& title, const std::string& text) {
    eng::log("message box: %s: %s", title.c_str(), text.c_str());
    eng::trace("host", {{"method", "messageBox"}, {"arg", text}, {"title", title}});
    if (!windowed_) return;
    // The box waits for a click; the game clock must not. Its own thread,
    // never joined: a box still open at exit simply goes with the process.
    std::thread([title, text] {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr);
    }).detach();
}

}  // namespace host
