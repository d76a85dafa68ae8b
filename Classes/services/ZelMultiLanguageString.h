// Localised text from "MultiLanguage.plist" (key -> one string per language,
// by the language index: 0 Chinese (Simplified) .. 9 Hindi, 10 English).
#pragma once

#include <string>

// The text stored under `key` in the column of `LanguageID` when that is a
// language of the table (0..10) that can be drawn here and its cell is not
// empty, else the English one (column 10); read afresh from the table. Logs
// "String %s" with the text and "LanguageID %d" with the column used. A
// missing table, key or entry gives "" and one log line naming what was
// missing; the game then shows an empty panel instead of failing.
std::string ZelMultiLanguageString(const std::string& key);

// A text the game otherwise writes itself (equipment names, the warning):
// the chosen language's cell under `key` when a language other than English
// is chosen and has one, else `english`. Nothing is read or logged for
// English, so it stays exactly as it always was.
std::string localisedText(const std::string& key, const std::string& english);

// The two-letter code of a language index of the table ("zh" .. "hi",
// "en" for 10); null for any other index.
const char* languageCode(int index);
// The index of one of those codes; -1 for any other code.
int languageIndexOfCode(const std::string& code);
// Whether the texts of language `index` are shown: English, and every other
// language of the table whose letters can be drawn here.
bool showsLanguage(int index);
// Makes the narration clips and the fonts follow `index` (LanguageID): its
// own clips and fonts for a language that is shown, English otherwise.
void applyLanguage(int index);
