// The browser's side of the window host: the page drives the frame loop.
#pragma once

#include <functional>

namespace host::web {

// Calls `step` once per animation frame until it returns false, then
// `finished`. Returns at once, before the first step: the browser owns the
// loop, main() returns. Call it before the launch, so the page hears of
// everything the launch does.
// After every frame in which the settings were flushed, the page's
// persistent folder is stored to IndexedDB.
void runMainLoop(std::function<bool()> step, std::function<void()> finished);

}  // namespace host::web
