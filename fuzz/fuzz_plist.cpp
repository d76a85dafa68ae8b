// Any byte string through the property-list reader: it must return an
// answer (a value or an error naming the place) and never crash or recurse
// without bound.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Plist.h"

namespace {

// Touches every value so the accessors run on whatever the reader built.
size_t walk(const eng::PlistValue& v) {
    size_t n = v.text().size() + static_cast<size_t>(v.number(0) != 0);
    for (const auto& e : v.array) n += walk(e);
    for (const auto& kv : v.dict) {
        if (v.get(kv.first) == nullptr) __builtin_trap();  // every key is found again
        n += walk(kv.second);
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::PlistValue v;
    std::string error;
    if (eng::parsePlist(text, "fuzz.plist", v, error)) {
        walk(v);
    } else if (error.rfind("fuzz.plist: ", 0) != 0) {
        __builtin_trap();  // errors always name the file
    }
    return 0;
}
