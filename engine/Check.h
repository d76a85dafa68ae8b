// One policy for coding mistakes (a slot number out of range, a table row
// naming a thing that does not exist): report file and line, then bail out
// of the function. Tests install a handler that fails them loudly; a
// release build logs the line and the game carries on. Bad data from
// outside (a missing picture, a broken file) never comes here: it has its
// own quieter path.
#pragma once

#include <functional>
#include <string>

namespace eng {

void codingError(const char* file, int line, const char* what);
// nullptr restores the default (one log line).
void setCodingErrorHandler(std::function<void(const std::string&)> handler);

}  // namespace eng

// ENG_CHECK(cond) in a void function, ENG_CHECK(cond, value) elsewhere.
#define ENG_CHECK(cond, ...)                                   \
    do {                                                       \
        if (!(cond)) {                                         \
            ::eng::codingError(__FILE__, __LINE__, #cond);     \
            return __VA_ARGS__;                                \
        }                                                      \
    } while (0)
