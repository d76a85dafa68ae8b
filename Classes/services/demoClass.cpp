/*
 * Turns each call into one static method call on a Java class, sent through whichever HostBridge
 * is in use. The calls made through callActivity share a signature without parameters that returns
 * the activity class, while the language and ad calls spell out their own.
 */
#include "services/demoClass.h"

#include <string>

#include "services/HostBridge.h"

const char* const kHostActivityClass = "com/lumidex/brightbeakerplayroom/Marblefern";
const char* const kEngineActivityClass = "com/lumidex/brightbeakerplayroom/engine/EngineActivity";
const char* const kBridgeClass = "com/lumidex/brightbeakerplayroom/AndroidJNI";

namespace {
const char* const kReturnsActivity = "()Lcom/lumidex/brightbeakerplayroom/Marblefern;";

void callActivity(const char* method) {
    HostBridge::get()->callStaticMethod(kHostActivityClass, method, kReturnsActivity, nullptr);
}
}  // namespace

void demoClass::ZELPromotion_ShowMoreButton() { callActivity("showMore"); }

void demoClass::ZELPromotion_HideMoreButton() { callActivity("hideMore"); }

void demoClass::ZELPromotion_ShowHomeScreenPopup(bool show) {
    callActivity(show ? "mainScreenTrue" : "mainScreenFalse");
}

void demoClass::My_LanguageCodeIs(int index) {
    // The string needs a name because the bridge receives its address, which has to stay valid for
    // the whole call.
    const std::string arg = std::to_string(index);
    HostBridge::get()->callStaticMethod(kHostActivityClass, "call_multilang", "(Ljava/lang/String;)V", &arg);
}

void demoClass::ShowIadFullScreenAd() {
    HostBridge::get()->callStaticMethod(kEngineActivityClass, "showInterstitialAd", "()V", nullptr);
}

void demoClass::GetInstance() { callActivity("getInstance"); }
