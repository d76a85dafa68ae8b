// A small scene of the engine alone (--demo, or while no game is linked):
// pictures made in code, so it needs no asset folder. It logs every touch,
// Back key and host message, which makes record and replay visible in a
// trace.
#pragma once

#include <string>

#include "engine/Layer.h"

namespace host {

eng::Scene* makeDemoScene();
// Host messages while the demo runs (there is no game to receive them).
void demoHostMessage(const std::string& method, const std::string& arg);

// Known content for screenshot checks, in design units (y up).
struct DemoLayout {
    static constexpr float kGreenX = 200, kGreenY = 600, kGreenSize = 100;  // centre, side
    static constexpr float kBlueX = 800, kBlueY = 150, kBlueW = 160, kBlueH = 80;
};

}  // namespace host
