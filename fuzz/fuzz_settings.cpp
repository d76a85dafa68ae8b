// Any byte string through the settings loader. What it accepts must survive
// a write and a second read unchanged, floats bit for bit.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/Settings.h"

namespace {

bool same(const eng::Settings::Value& a, const eng::Settings::Value& b) {
    if (a.index() != b.index()) return false;
    if (auto* fa = std::get_if<float>(&a)) {
        float fb = std::get<float>(b);
        if (*fa != *fa) return fb != fb;  // NaN payloads need not survive text
        uint32_t x, y;
        memcpy(&x, fa, 4);
        memcpy(&y, &fb, 4);
        return x == y;
    }
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using eng::Settings;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, Settings::Value> values;
    std::string error;
    if (!Settings::parse(text, values, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    std::map<std::string, Settings::Value> again;
    if (!Settings::parse(Settings::serialize(values), again, error)) __builtin_trap();
    if (again.size() != values.size()) __builtin_trap();
    for (const auto& [key, value] : values) {
        auto it = again.find(key);
        if (it == again.end() || !same(value, it->second)) __builtin_trap();
    }
    return 0;
}
