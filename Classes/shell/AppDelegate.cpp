/*
 * Starts the game and takes it into the background and back. Launch reads the frame size before
 * setting the design resolution, picks ScaleingRatio from the device table, settles LanguageID
 * from the saved choice or the environment, and only then runs the splash scene. The background
 * and foreground handlers share the isResumeOnLangChange flag in Settings and set both audio
 * volumes.
 */
#include "shell/AppDelegate.h"

#include <cctype>
#include <cstdlib>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Settings.h"

#include "services/AndroidJNI.h"
#include "services/DesignSpace.h"
#include "services/GameState.h"
#include "shell/SplashScreen.h"
#include "services/demoClass.h"

using namespace eng;

namespace {

const char* const kLanguageCodes[] = {
    "ad", "af", "ar", "be", "bg", "bn", "bs", "ca", "cs", "da", "de", "el", "em", "en",
    "eo", "es", "et", "fa", "fi", "fr", "he", "hi", "hr", "hu", "id", "it", "ja", "ka",
    "kn", "ko", "lt", "lv", "mk", "mr", "nl", "no", "pa", "pl", "pt", "px", "ro", "ru",
    "sk", "sl", "sq", "sr", "sv", "ta", "te", "th", "tr", "uk", "ur", "vi", "zh",
};
// languageIndex loops up to a literal 55, so a changed number of codes has to stop the build
// instead of reading past the array or missing entries.
static_assert(sizeof kLanguageCodes / sizeof kLanguageCodes[0] == 55, "the game knows 55 language codes");

struct DeviceRow {
    float w, h, ratio;
    const char* logLine;
};
// First matching row wins; sizes compared exactly.
const DeviceRow kDevices[] = {
    {1024, 600, 0.82f, nullptr},
    {960, 540, 0.8f, "S4 MINI"},
    {1776, 1080, 0.82f, nullptr},
    {1920, 1080, 0.8f, "TEst1 Done GALXY S4"},
    {1280, 720, 0.8f, "TEst1 Done GALXY S4"},
    {1280, 800, 0.85f, "TEst1 Done GALXY S4"},
};
const float kOtherDeviceRatio = 0.85f;

void setAndFlush(const char* key, bool v) {
    Settings::get()->setBool(key, v);
    Settings::get()->flush();
}
void setAndFlush(const char* key, float v) {
    Settings::get()->setFloat(key, v);
    Settings::get()->flush();
}

// "fr_FR.UTF-8" -> "fr"; "C", "POSIX" and anything not starting with two
// letters give "".
std::string codeOfLocale(const char* value) {
    if (!value) return "";
    std::string v(value);
    // LANGUAGE may hold a list ("de:en"); its first entry counts.
    v = v.substr(0, v.find(':'));
    if (v == "C" || v == "POSIX" || v.rfind("C.", 0) == 0) return "";
    // The casts matter because isalpha and tolower are undefined for negative char values, which
    // bytes outside ASCII can have.
    if (v.size() < 2 || !std::isalpha(static_cast<unsigned char>(v[0])) ||
        !std::isalpha(static_cast<unsigned char>(v[1])))
        return "";
    // "fil_PH" gives "" here instead of being cut to "fi", while "fr_FR" passes because its third
    // character is an underscore.
    if (v.size() > 2 && std::isalpha(static_cast<unsigned char>(v[2]))) return "";  // three-letter codes
    std::string code = v.substr(0, 2);
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code;
}

}  // namespace

std::string AppDelegate::deviceLanguageCode() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable with a value decides, even if no code comes out of it: LANGUAGE=C
        // with LANG=fr_FR gives "", not "fr".
        if (!value || !*value) continue;
        return codeOfLocale(value);
    }
    return "";
}

int AppDelegate::languageIndex(const std::string& code) {
    for (int i = 0; i < 55; ++i)
        if (code == kLanguageCodes[i]) return i;
    // 13 is the position of "en" in the list, so an unknown or empty code counts as English.
    return 13;
}

bool AppDelegate::applicationDidFinishLaunching() {
    Director* director = Director::get();
    // Step 1: the host has attached its surface (the frame size) already.
    setAndFlush("GameLaunch", true);

    const Size frame = director->getWinSize();
    director->setDesignResolution(1024, 768);
    log("SCREEN SIZE :: %f %f", frame.width, frame.height);

    // Starts with the ratio for unlisted sizes and replaces it only when width and height both
    // match: 1280x720 gives 0.8, 1281x720 keeps 0.85.
    ScaleingRatio = kOtherDeviceRatio;
    for (const DeviceRow& row : kDevices) {
        if (row.w == frame.width && row.h == frame.height) {
            ScaleingRatio = row.ratio;
            if (row.logLine) log("%s", row.logLine);
            break;
        }
    }

    if (Settings::get()->getBool("IsLocalAppLanguage"))
        LanguageID = Settings::get()->getInt("MyMultiLanguageID");
    else
        LanguageID = languageIndex(deviceLanguageCode());

    demoClass::My_LanguageCodeIs(10);
    setAndFlush("AdScaleRatio", 1.0f);
    setAndFlush("Scale_Ratio", 1.0f);
    setAndFlush("Ad_Gravity_Bottom", true);
    demoClass::My_LanguageCodeIs(LanguageID);

    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    installSceneSwitchRule();
    installFingerReach();
    director->runWithScene(SplashScreen::scene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director::get()->pause();
    setAndFlush("isResumeOnLangChange", false);
    AudioEngine::get()->setBackgroundMusicVolume(0);
    AudioEngine::get()->setEffectsVolume(0);
}

void AppDelegate::applicationWillEnterForeground() {
    // Going to the background stores false, so a plain return takes the else branch and only sets
    // the flag. The callback runs when the flag is already true on arrival, for instance on a
    // second call with no background in between.
    if (Settings::get()->getBool("isResumeOnLangChange")) {
        setAndFlush("isResumeOnLangChange", false);
        AndroidJNI::resumeCallback();
    } else {
        setAndFlush("isResumeOnLangChange", true);
    }
    Director::get()->resume();
    // The volumes are fixed values, not those from before the pause: music stays silent unless
    // isPlaySound is 1, and effects come back at full volume.
    AudioEngine::get()->setBackgroundMusicVolume(isPlaySound == 1 ? 0.3f : 0.0f);
    AudioEngine::get()->setEffectsVolume(1.0f);
}
