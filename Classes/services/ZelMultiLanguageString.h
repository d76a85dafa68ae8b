// Localised text from "MultiLanguage.plist" (key -> one string per language).
#pragma once

#include <string>

// The English text (element 10) stored under `key`, read afresh from the
// table. A missing table, key or element gives "" and one log line naming
// what was missing; the game then shows an empty panel instead of failing.
std::string ZelMultiLanguageString(const std::string& key);
