// The desktop program: launch, the frame loop (window or headless), input,
// record, replay, trace, screenshots, teardown.
#pragma once

#include "host/InputScript.h"
#include "host/Options.h"

namespace host {

// Runs the whole program; returns the process exit code (0 fine, 1 a
// failure during the run, 2 bad input before it started).
int runHost(const Options& options);

// Feeds an event to the running window host with the next frame's input
// (the page's back gesture); nothing when no window run is going.
void queueLiveInput(const InputEvent& ev);
// Applies it at once, between frames: for a page that is hidden, which gets
// no more animation frames (the sound would play on).
void applyLiveInputNow(const InputEvent& ev);

}  // namespace host
