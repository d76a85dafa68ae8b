// The desktop program: launch, the frame loop (window or headless), input,
// record, replay, trace, screenshots, teardown.
#pragma once

#include "host/Options.h"

namespace host {

// Runs the whole program; returns the process exit code (0 fine, 1 a
// failure during the run, 2 bad input before it started).
int runHost(const Options& options);

}  // namespace host
