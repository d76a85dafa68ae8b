#include "services/ZelMultiLanguageString.h"

#include "engine/Log.h"
#include "engine/Plist.h"

using namespace eng;

namespace {
constexpr int kEnglish = 10;  // the game shows English whatever language is chosen
}

std::string ZelMultiLanguageString(const std::string& key) {
    // Read afresh each time: the table is small and only read when a panel opens.
    PlistValue root;
    std::string error;
    if (!loadPlistAsset("MultiLanguage.plist", root, error)) {
        log("MultiLanguage.plist unreadable (%s); no text for %s", error.c_str(), key.c_str());
        return "";
    }
    if (root.type != PlistValue::Type::Dict) {
        log("MultiLanguage.plist is not a dictionary; no text for %s", key.c_str());
        return "";
    }
    const PlistValue* entry = root.get(key);
    if (!entry) {
        log("MultiLanguage.plist has no key %s", key.c_str());
        return "";
    }
    if (entry->type != PlistValue::Type::Array || entry->array.size() <= static_cast<size_t>(kEnglish)) {
        log("MultiLanguage.plist key %s has no entry %d", key.c_str(), kEnglish);
        return "";
    }
    std::string text = entry->array[kEnglish].text();
    log("String %s", text.c_str());
    log("LanguageID %d", kEnglish);
    return text;
}
