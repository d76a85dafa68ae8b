#include "services/AndroidJNI.h"

#include "engine/Log.h"
#include "engine/Settings.h"

#include "services/DesignSpace.h"
#include "services/GameState.h"
#include "services/HostBridge.h"
#include "services/demoClass.h"

void AndroidJNI::ScaleMyView(const std::string& text) {
    const int n = parseHostInteger(text.c_str());
    // In float so the largest int cannot overflow on the + 1.
    ScalePixels = static_cast<float>(n) + 1.0f;
    IsScaleWithAnimation = true;
    eng::log("%d View Scale", n);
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
