// The game's calls to its host, on the desktop: every call is a log line and
// a trace event "host" ("method", "arg"); message boxes never block the game.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "services/HostBridge.h"

namespace host {

class DesktopBridge : public HostBridge {
public:
    // windowed: show message boxes on screen as well. Each box is its own
    // process (`boxCommand` with the title and the text added; by default
    // this program with --message-box), so it has a main thread of its own
    // and the game's frames go on while it waits for a click. One box at a
    // time: calls while one is open are dropped with a log line, and a box
    // still open when the bridge goes is closed.
    explicit DesktopBridge(bool windowed, std::vector<std::string> boxCommand = {});
    ~DesktopBridge() override;
    void callStaticMethod(const std::string& classPath, const std::string& method, const std::string& signature,
                          const std::string* arg) override;
    void showMessageBox(const std::string& title, const std::string& text) override;

private:
    void reap();
    bool windowed_;
    std::vector<std::string> boxCommand_;
    std::vector<pid_t> boxes_;
};

// The program's side of a box: `brightbeaker --message-box TITLE TEXT`
// shows it on its main thread and returns when it is closed.
int showMessageBoxProcess(const std::string& title, const std::string& text);

}  // namespace host
