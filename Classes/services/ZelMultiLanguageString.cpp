/*
 * Looks up texts in MultiLanguage.plist by key and LanguageID, and converts between language
 * indexes and codes. Both lookups take the same path: loadTable reads the asset, entryOf checks
 * the array under the key and columnOf picks the column. A failure in the first two steps is
 * logged once and ends in the caller's fallback. The order of kCodes is also the column order of
 * the table, which ties the index functions to the lookups.
 */
#include "services/ZelMultiLanguageString.h"

#include "engine/Assets.h"
#include "engine/FontMap.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "services/GameState.h"

using namespace eng;

namespace {
constexpr int kEnglish = 10;
// The position in this array is the language index, and kEnglish has to stay the last position
// because the loops and range checks here run up to it.
const char* const kCodes[] = {"zh", "fr", "de", "es", "ru", "ko", "ja", "nl", "ar", "hi", "en"};

// The array of texts under `key`, with at least the English entry; null
// after one log line naming what is missing.
const PlistValue* entryOf(const PlistValue& root, const std::string& key) {
    if (root.type != PlistValue::Type::Dict) {
        log("MultiLanguage.plist is not a dictionary; no text for %s", key.c_str());
        return nullptr;
    }
    const PlistValue* entry = root.get(key);
    if (!entry) {
        log("MultiLanguage.plist has no key %s", key.c_str());
        return nullptr;
    }
    // An array of 10 texts is refused and one of 11 passes, so callers can read column 10 without
    // checking the size again.
    if (entry->type != PlistValue::Type::Array || entry->array.size() <= static_cast<size_t>(kEnglish)) {
        log("MultiLanguage.plist key %s has no entry %d", key.c_str(), kEnglish);
        return nullptr;
    }
    return entry;
}

bool loadTable(PlistValue& root, const std::string& key) {
    std::string error;
    if (loadPlistAsset("MultiLanguage.plist", root, error)) return true;
    log("MultiLanguage.plist unreadable (%s); no text for %s", error.c_str(), key.c_str());
    return false;
}

// The column to read for LanguageID in `entry`: its own when it is shown
// and has a text there, else English.
int columnOf(const PlistValue& entry) {
    const int id = LanguageID;
    // The size test has to precede the indexing, as a language's column is read only after it. A
    // LanguageID of 13 fails the range test and reads column 10.
    if (id >= 0 && id < kEnglish && showsLanguage(id) && static_cast<size_t>(id) < entry.array.size() &&
        !entry.array[id].text().empty())
        return id;
    return kEnglish;
}
}  // namespace

const char* languageCode(int index) { return index >= 0 && index <= kEnglish ? kCodes[index] : nullptr; }

int languageIndexOfCode(const std::string& code) {
    for (int i = 0; i <= kEnglish; ++i)
        if (code == kCodes[i]) return i;
    return -1;
}

bool showsLanguage(int index) {
    if (index == kEnglish) return true;
    return index >= 0 && index < kEnglish && canDrawLanguage(kCodes[index]);
}

void applyLanguage(int index) {
    const bool own = index >= 0 && index < kEnglish;
    if (own && !showsLanguage(index))
        log("language %s: its letters cannot be drawn here; the game stays in English", kCodes[index]);
    const std::string code = own && showsLanguage(index) ? kCodes[index] : "";
    Assets::setLanguage(code);
    setFontLanguage(code);
}

std::string ZelMultiLanguageString(const std::string& key) {
    // Read afresh each time: the table is small and only read when a panel opens.
    PlistValue root;
    if (!loadTable(root, key)) return "";
    const PlistValue* entry = entryOf(root, key);
    if (!entry) return "";
    const int column = columnOf(*entry);
    std::string text = entry->array[column].text();
    log("String %s", text.c_str());
    log("LanguageID %d", column);
    return text;
}

std::string localisedText(const std::string& key, const std::string& english) {
    if (LanguageID < 0 || LanguageID >= kEnglish) return english;
    PlistValue root;
    if (!loadTable(root, key)) return english;
    const PlistValue* entry = entryOf(root, key);
    if (!entry) return english;
    const int column = columnOf(*entry);
    // Getting the English column here means the chosen language has no usable cell, and then the
    // caller's wording wins over the table's English text.
    return column == kEnglish ? english : entry->array[column].text();
}
