// Reader for XML property lists (dict, array, string, integer, real, true,
// false, plus data and date read as strings).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class PlistValue {
public:
    enum class Type { Dict, Array, String, Integer, Real, Bool };
    // Out of line, where the type is complete: under C++20 clang otherwise
    // checks the dict's pairs while PlistValue is still incomplete, and fails.
    PlistValue();
    Type type = Type::String;
    std::string string;
    long long integer = 0;
    double real = 0;
    bool boolean = false;
    std::vector<PlistValue> array;
    std::vector<std::pair<std::string, PlistValue>> dict;  // in file order

    const PlistValue* get(const std::string& key) const;  // dict lookup, null when absent
    // Numbers from integer, real, bool or numeric strings; `def` otherwise.
    double number(double def = 0) const;
    std::string text() const;  // strings; numbers formatted
};

// Parses a whole document. On failure returns false and `error` names the
// place ("<name>: offset 123: ..." or "<name>: <key path>: ...").
bool parsePlist(const std::string& text, const std::string& name, PlistValue& out, std::string& error);
// Loads an asset by exact file name through Assets.
bool loadPlistAsset(const std::string& file, PlistValue& out, std::string& error);

}  // namespace eng
