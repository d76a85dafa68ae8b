// The application object: launch, background and foreground.
#pragma once

#include <string>

class AppDelegate {
public:
    // The host has set the director's frame size (its drawing surface)
    // before calling this. Runs the splash as the first scene.
    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

    // Two-letter lower-case code of the user's language, from LANGUAGE,
    // LC_ALL, LC_MESSAGES, LANG in that order ("" when none is set).
    static std::string deviceLanguageCode();
    // "fr_FR.UTF-8" -> "fr"; "C", "POSIX", null and anything not starting
    // with two letters give "".
    static std::string codeOfLocale(const char* value);
    // Position of the code in the game's list of 55 codes, 13 when absent.
    static int languageIndex(const std::string& code);
};
