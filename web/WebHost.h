// The browser's side of the window host: the page drives the frame loop.
#pragma once

#include <functional>

namespace host::web {

// Calls `step` once per animation frame until it returns false, then
// `finished`. Returns at once: the browser owns the loop, main() returns.
// After every frame in which the settings were flushed, the page's
// persistent folder is stored to IndexedDB.
void runMainLoop(std::function<bool()> step, std::function<void()> finished);

}  // namespace host::web
