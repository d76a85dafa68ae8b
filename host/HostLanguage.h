// The language the desktop host gives the game, written into the settings
// the way the Java host does ("IsLocalAppLanguage", "MyMultiLanguageID").
#pragma once

#include <string>

namespace host {

// The game's language index for a locale: the first of LC_ALL, LC_MESSAGES
// and LANG that is set decides, as the C library's message lookup does; -1
// when that is not one of the languages the game has texts in and can draw
// here, or is English (the game's own default).
int localeLanguage(const char* lcAll, const char* lcMessages, const char* lang);

// `code` (from --language) chosen, or else, at a first run (no settings
// file before this one), the locale's language: writes the two keys and
// flushes. Nothing is written otherwise, so the game starts as it always did.
void chooseLanguage(const std::string& code, bool firstRun);

}  // namespace host
