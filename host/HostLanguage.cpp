/*
 * Picks a language index from a given code or, on a first run, from the locale variables, and
 * stores it through the settings object. An index that comes from the locale is vetted first, and
 * -1 means nothing is written.
 */
#include "host/HostLanguage.h"

#include <cstdlib>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "services/ZelMultiLanguageString.h"
#include "shell/AppDelegate.h"

namespace host {

namespace {
constexpr int kEnglish = 10;

void write(int index) {
    eng::Settings* s = eng::Settings::get();
    s->setBool("IsLocalAppLanguage", true);
    s->setInt("MyMultiLanguageID", index);
    s->flush();
}
}  // namespace

int localeLanguage(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (!value || !*value) continue;
        const int index = languageIndexOfCode(AppDelegate::codeOfLocale(value));
        // The first non-empty value settles it, even with -1: an English LC_ALL hides a French
        // LANG behind it.
        return index >= 0 && index != kEnglish && showsLanguage(index) ? index : -1;
    }
    return -1;
}

void chooseLanguage(const std::string& code, bool firstRun) {
    if (!code.empty()) {
        write(languageIndexOfCode(code));
        return;
    }
    if (!firstRun) return;
    const int index = localeLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    if (index < 0) return;
    eng::log("language: %s, from the locale", languageCode(index));
    write(index);
}

}  // namespace host
