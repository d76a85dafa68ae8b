// Native-to-host calls: each reaches one static method of the host activity
// through the HostBridge. Fire and forget.
#pragma once

class demoClass {
public:
    static void ZELPromotion_ShowMoreButton();               // "showMore"
    static void ZELPromotion_HideMoreButton();               // "hideMore"
    static void ZELPromotion_ShowHomeScreenPopup(bool show); // "mainScreenTrue" / "mainScreenFalse"
    static void My_LanguageCodeIs(int index);                // "call_multilang" with "%d"
    static void ShowIadFullScreenAd();                       // "showInterstitialAd"
    static void GetInstance();                               // "getInstance" (main screen Back key)
};

// Class paths the calls address.
extern const char* const kHostActivityClass;   // "com/lumidex/brightbeakerplayroom/Marblefern"
extern const char* const kEngineActivityClass; // the engine's activity base class
extern const char* const kBridgeClass;         // the bridge class AndroidJNI
