#include "services/AndroidJNI.h"

#include "engine/Log.h"
#include "engine/Settings.h"

#include "services/DesignSpace.h"
#include "services/GameState.h"
#include "services/HostBridge.h"
#include "services/demoClass.h"

namespace {
// A squeeze fits the view into the screen: a y scale from 0 (the text -1) to
// 1. Beyond that a screen shows nothing of it, and the int range's ends
// would stretch pictures to billions of pixels.
constexpr int kLeastSqueeze = -1, kMostSqueeze = 99;
}  // namespace

void AndroidJNI::ScaleMyView(const std::string& text) {
    const int n = parseHostInteger(text.c_str());
    eng::log("%d View Scale", n);
    const int bounded = n < kLeastSqueeze ? kLeastSqueeze : n > kMostSqueeze ? kMostSqueeze : n;
    if (bounded != n) eng::log("ScaleMyView: %d is beyond what a screen can show; %d used", n, bounded);
    ScalePixels = static_cast<float>(bounded) + 1.0f;
    IsScaleWithAnimation = true;
}

void AndroidJNI::isAdColonyAdAvailable() {
    HostBridge::get()->showMessageBox("AdColony ad Available", "AdColony ad Available");
    eng::Settings::get()->setBool("isAdColonyAdAvailable", true);
    eng::Settings::get()->flush();
}

void AndroidJNI::AdColonyVideoShown() {
    HostBridge::get()->showMessageBox("AdColony Video Compelte", "AdColony Video Compelte");
    eng::Settings::get()->setBool("isAdColonyAdAvailable", false);
    eng::Settings::get()->flush();
}

void AndroidJNI::resumeCallback() {
    HostBridge::get()->callStaticMethod(kBridgeClass, "resumeCallback", "()V", nullptr);
}
