/*
 * Logs and traces the game's calls to its host, and in a windowed run starts a child process for a
 * message box. The children's pids are kept in boxes_: showMessageBox adds one, reap drops those
 * that have ended, and the destructor ends the rest.
 */
#include "host/DesktopBridge.h"

#include <SDL.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "engine/Log.h"
#include "engine/Trace.h"

extern char** environ;

namespace host {

namespace {
std::string thisProgram() {
    char path[PATH_MAX];
    // readlink adds no terminating null, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}
}  // namespace

DesktopBridge::DesktopBridge(bool windowed, std::vector<std::string> boxCommand)
    : windowed_(windowed), boxCommand_(std::move(boxCommand)) {
    // Keeps the command non-empty, which args[0] in showMessageBox relies on.
    if (boxCommand_.empty()) boxCommand_ = {thisProgram(), "--message-box"};
}

// A box still open at exit is closed with the game: none outlives it, nor
// stays behind as a zombie.
DesktopBridge::~DesktopBridge() {
    reap();
    for (pid_t pid : boxes_) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

void DesktopBridge::reap() {
    // With WNOHANG, waitpid gives 0 while the child runs, its pid once it has ended, and -1 on
    // error; the last two drop the entry.
    boxes_.erase(std::remove_if(boxes_.begin(), boxes_.end(),
                                [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
                 boxes_.end());
}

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
    // Without this, a box already closed would still count as open and block the next one.
    reap();
    // One at a time: a flood of ad messages would pile up boxes on screen.
    if (!boxes_.empty()) {
        eng::log("message box: one is already shown; \"%s\" is dropped", title.c_str());
        return;
    }
    std::vector<std::string> args = boxCommand_;
    args.push_back(title);
    args.push_back(text);
    // These pointers lead into the strings of args, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (args[0].empty() || posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        eng::log("message box: cannot be shown");
        return;
    }
    boxes_.push_back(pid);
}

// The bridge never sees this result, since reap discards the exit status.
int showMessageBoxProcess(const std::string& title, const std::string& text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) != 0) {
        fprintf(stderr, "brightbeaker: message box: %s\n", SDL_GetError());
        return 1;
    }
    return 0;
}

}  // namespace host
