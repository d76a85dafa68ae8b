#include "services/HostBridge.h"

#include "engine/Log.h"
#include "engine/Trace.h"

namespace {

// The desktop host: no Java side, so every call is a log line and a trace
// event that replays and tests can read.
class LoggingBridge : public HostBridge {
public:
    void callStaticMethod(const std::string& classPath, const std::string& method,
                          const std::string& signature, const std::string* arg) override {
        const std::string a = arg ? *arg : std::string();
        eng::log("host call %s.%s %s (%s)", classPath.c_str(), method.c_str(), signature.c_str(), a.c_str());
        eng::trace("host", {{"method", method}, {"arg", a}});
    }
    void showMessageBox(const std::string& title, const std::string& text) override {
        eng::log("message box: %s: %s", title.c_str(), text.c_str());
        eng::trace("host", {{"method", "messageBox"}, {"arg", text}, {"title", title}});
    }
};

LoggingBridge& defaultBridge() {
    static LoggingBridge bridge;
    return bridge;
}

HostBridge* current = nullptr;

}  // namespace

HostBridge* HostBridge::get() { return current ? current : &defaultBridge(); }

void HostBridge::set(HostBridge* bridge) { current = bridge; }
