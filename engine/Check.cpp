/*
 * Builds one line of text for a failed check and passes it to the installed handler, or to the log
 * when none is set.
 */
#include "Check.h"

#include <cstring>

#include "Log.h"

namespace eng {
namespace {
std::function<void(const std::string&)>& handler() {
    static std::function<void(const std::string&)> h;
    return h;
}
}  // namespace

void codingError(const char* file, int line, const char* what) {
    // Keeps only the file name: "game/Foo.cpp" is reported as "Foo.cpp".
    const char* base = std::strrchr(file, '/');
    const std::string text =
        std::string("coding error at ") + (base ? base + 1 : file) + ":" + std::to_string(line) + ": " + what;
    if (handler()) handler()(text);
    else log("%s", text.c_str());
}

void setCodingErrorHandler(std::function<void(const std::string&)> h) { handler() = std::move(h); }

}  // namespace eng
