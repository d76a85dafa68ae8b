/*
 * Turns property-list XML into a tree of PlistValue nodes and reads numbers and text back out of
 * it with lenient conversions. loadPlistAsset finds and reads the file, parsePlist lets pugixml
 * build a DOM and unwraps <plist>, and Converter then walks the elements recursively, carrying a
 * key path so that an error can name its place. The result is reset first and filled only after
 * the whole conversion succeeds, so a failed load leaves an empty value, not half a tree.
 */
#include "engine/Plist.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "engine/Assets.h"

namespace eng {

namespace {

// Deeper nesting than any real file needs; the fuzzer would otherwise find
// a stack overflow in the recursive conversion.
constexpr int kMaxDepth = 64;

// strtoll and strtod skip leading blanks but not trailing ones, and the parsers below demand that
// the whole text is used, so "12\n" would fail untrimmed. All-blank text becomes empty, which they
// refuse.
std::string trimmed(const char* s) {
    const char* b = s;
    while (*b == ' ' || *b == '\t' || *b == '\n' || *b == '\r') ++b;
    const char* e = b + strlen(b);
    while (e > b && (e[-1] == ' ' || e[-1] == '\t' || e[-1] == '\n' || e[-1] == '\r')) --e;
    return std::string(b, e);
}

// Base 10 and nothing left over: "3.5" stops at the dot and "0x10" at the x, so both fail. errno
// is cleared first because strtoll sets it on overflow but never resets it.
bool parseInteger(const std::string& t, long long& v) {
    if (t.empty()) return false;
    errno = 0;
    char* end = nullptr;
    v = strtoll(t.c_str(), &end, 10);
    return errno == 0 && end && *end == 0;
}

// `v` may be overwritten even when this returns false, so callers need their own fallback.
bool parseReal(const std::string& t, double& v) {
    if (t.empty()) return false;
    errno = 0;
    char* end = nullptr;
    v = strtod(t.c_str(), &end);
    // Overflow to infinity is an error; underflow to a tiny value is fine.
    if (errno == ERANGE && std::isinf(v)) return false;
    return end && *end == 0;
}

std::string childPath(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

// Zero-based, as in "frames[2]"; an unnamed top-level array gives "root[0]".
std::string indexPath(const std::string& path, size_t i) {
    return (path.empty() ? std::string("root") : path) + "[" + std::to_string(i) + "]";
}

struct Converter {
    const std::string& name;
    std::string& error;

    bool fail(const std::string& path, const std::string& what) {
        error = name + ": " + (path.empty() ? std::string("root") : path) + ": " + what;
        return false;
    }

    // `out` must be fresh, since dicts and arrays append to it. The root has depth 1, so 64 levels
    // pass and the 65th is refused.
    bool convert(const pugi::xml_node& n, const std::string& path, int depth, PlistValue& out) {
        if (depth > kMaxDepth) return fail(path, "nested too deeply");
        const char* tag = n.name();
        if (!strcmp(tag, "dict")) {
            out.type = PlistValue::Type::Dict;
            pugi::xml_node c = n.first_child();
            while (c) {
                // Stray text between elements is skipped, not refused.
                if (c.type() != pugi::node_element) { c = c.next_sibling(); continue; }
                if (strcmp(c.name(), "key") != 0)
                    return fail(path, std::string("expected <key>, found <") + c.name() + ">");
                std::string key = c.text().get();
                pugi::xml_node v = c.next_sibling();
                while (v && v.type() != pugi::node_element) v = v.next_sibling();
                if (!v) return fail(childPath(path, key), "key without a value");
                PlistValue value;
                if (!convert(v, childPath(path, key), depth + 1, value)) return false;
                // A repeated key replaces the earlier value, keeping its place.
                bool replaced = false;
                // Keeps keys unique, so get(), which stops at the first match, finds the last
                // value written in the file.
                for (auto& kv : out.dict) {
                    if (kv.first == key) { kv.second = std::move(value); replaced = true; break; }
                }
                if (!replaced) out.dict.emplace_back(std::move(key), std::move(value));
                c = v.next_sibling();
            }
            return true;
        }
        if (!strcmp(tag, "array")) {
            out.type = PlistValue::Type::Array;
            for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element) continue;
                PlistValue value;
                // The index counts elements already stored, so skipped text does not shift it.
                if (!convert(c, indexPath(path, out.array.size()), depth + 1, value)) return false;
                out.array.push_back(std::move(value));
            }
            return true;
        }
        if (!strcmp(tag, "string") || !strcmp(tag, "data") || !strcmp(tag, "date")) {
            out.type = PlistValue::Type::String;
            // Not trimmed, unlike numbers.
            out.string = n.text().get();
            return true;
        }
        if (!strcmp(tag, "integer")) {
            out.type = PlistValue::Type::Integer;
            std::string t = trimmed(n.text().get());
            if (!parseInteger(t, out.integer)) return fail(path, "bad integer \"" + t + "\"");
            // Rounded once the integer passes 2^53; `integer` stays exact.
            out.real = static_cast<double>(out.integer);
            return true;
        }
        if (!strcmp(tag, "real")) {
            out.type = PlistValue::Type::Real;
            std::string t = trimmed(n.text().get());
            if (!parseReal(t, out.real)) return fail(path, "bad real \"" + t + "\"");
            return true;
        }
        if (!strcmp(tag, "true") || !strcmp(tag, "false")) {
            out.type = PlistValue::Type::Bool;
            out.boolean = tag[0] == 't';
            return true;
        }
        return fail(path, std::string("unknown element <") + tag + ">");
    }
};

}  // namespace

PlistValue::PlistValue() = default;

// The pointer is into this value's own dict and dies when that dict changes.
const PlistValue* PlistValue::get(const std::string& key) const {
    if (type != Type::Dict) return nullptr;
    for (const auto& kv : dict)
        if (kv.first == key) return &kv.second;
    return nullptr;
}

double PlistValue::number(double def) const {
    switch (type) {
        case Type::Integer: return static_cast<double>(integer);
        case Type::Real: return real;
        case Type::Bool: return boolean ? 1 : 0;
        case Type::String: {
            // " 12 " gives 12, "12px" gives `def`.
            double v = 0;
            return parseReal(trimmed(string.c_str()), v) ? v : def;
        }
        default: return def;
    }
}

std::string PlistValue::text() const {
    switch (type) {
        case Type::String: return string;
        case Type::Integer: return std::to_string(integer);
        case Type::Real: {
            char b[64];
            // Takes the fewest digits that read back equal: 0.1 stops at one digit, but 100 also
            // does, as "1e+02". Seventeen digits suffice for any finite double; NaN never compares
            // equal and simply runs to the end.
            for (int prec = 1; prec <= 17; ++prec) {
                snprintf(b, sizeof b, "%.*g", prec, real);
                if (strtod(b, nullptr) == real) break;
            }
            return b;
        }
        case Type::Bool: return boolean ? "true" : "false";
        default: return "";
    }
}

bool parsePlist(const std::string& text, const std::string& name, PlistValue& out, std::string& error) {
    // `text` must not be a string inside `out`, as this would wipe it before parsing.
    out = PlistValue();
    pugi::xml_document doc;
    // Default parsing drops blank-only text, so a <string> of spaces reads as "".
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!r) {
        error = name + ": offset " + std::to_string(r.offset) + ": " + r.description();
        return false;
    }
    pugi::xml_node root = doc.document_element();
    Converter conv{name, error};
    // The wrapper is optional: a bare <dict> root is converted directly.
    if (!strcmp(root.name(), "plist")) {
        pugi::xml_node value;
        for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            if (value) return conv.fail("", "more than one value under <plist>");
            value = c;
        }
        if (!value) return conv.fail("", "empty <plist>");
        root = value;
    }
    PlistValue v;
    if (!conv.convert(root, "", 1, v)) return false;
    out = std::move(v);
    return true;
}

bool loadPlistAsset(const std::string& file, PlistValue& out, std::string& error) {
    out = PlistValue();
    std::string path = Assets::fullPath(file);
    if (path.empty()) {
        error = file + ": no such asset";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = file + ": cannot be read";
        return false;
    }
    std::ostringstream ss;
    // An empty file yields "", which the parser then reports as an error.
    ss << in.rdbuf();
    return parsePlist(ss.str(), file, out, error);
}

}  // namespace eng
