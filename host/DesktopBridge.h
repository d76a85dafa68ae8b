// The game's calls to its host, on the desktop: every call is a log line and
// a trace event "host" ("method", "arg"); message boxes never block the game.
#pragma once

#include <string>

#include "HostBridge.h"

namespace host {

class DesktopBridge : public HostBridge {
public:
    // windowed: show message boxes on screen as well (on their own thread).
    explicit DesktopBridge(bool windowed) : windowed_(windowed) {}
    void callStaticMethod(const std::string& classPath, const std::string& method, const std::string& signature,
                          const std::string* arg) override;
    void showMessageBox(const std::string& title, const std::string& text) override;

private:
    bool windowed_;
};

}  // namespace host
