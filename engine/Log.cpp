#include "engine/Log.h"

#include <signal.h>

#include <cstdarg>
#include <cstdio>

#include "engine/Trace.h"

namespace eng {

namespace {
std::function<void(const std::string&)>& capture() {
    static std::function<void(const std::string&)> c;
    return c;
}
}  // namespace

void ignoreFileSizeSignal() {
    static const bool done = [] {
        struct sigaction old {};
        if (sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)done;
}

void setLogCapture(std::function<void(const std::string&)> c) { capture() = std::move(c); }

void log(const char* fmt, ...) {
    char buf[4096];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n < 0) return;
    std::string line(buf);
    // One line per call: a trailing newline in the format is not doubled.
    while (!line.empty() && line.back() == '\n') line.pop_back();
    if (capture()) {
        capture()(line);
    } else {
        ignoreFileSizeSignal();  // standard error may be a file
        fprintf(stderr, "%s\n", line.c_str());
    }
    trace("log", {{"text", line}});
}

}  // namespace eng
