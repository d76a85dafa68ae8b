// The engine's one log function: printf-style, no levels, one line each.
#pragma once

#include <functional>
#include <string>

namespace eng {

// Writes one line (a newline is added) to standard error, or to the
// capture function when one is installed. Lines longer than 4 KiB are
// truncated, never fatal.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Writing beyond a file-size limit then fails with EFBIG, to be reported,
// instead of SIGXFSZ killing the process. Done before the first write of any
// kind (the host's, the log's, the settings store's); a handler someone
// installed is left alone.
void ignoreFileSizeSignal();

// Tests and the host install a capture; pass nullptr to restore stderr.
// The trace sink (Trace.h) also receives every line as a "log" event.
void setLogCapture(std::function<void(const std::string&)> capture);

}  // namespace eng
