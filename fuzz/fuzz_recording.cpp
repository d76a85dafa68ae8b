// Any byte string through the recording reader: it accepts it or names the
// line in one line of text, and every event it accepts is written back the
// way the program records it and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    host::InputScript script;
    std::string error;
    if (!host::parseInputScript(text, "fuzz.txt", script, error)) {
        if (error.rfind("fuzz.txt:", 0) != 0 || error.find('\n') != std::string::npos) __builtin_trap();
        return 0;
    }
    std::string written;
    if (script.hasSeed) written += "seed " + std::to_string(script.seed) + "\n";
    if (script.hasSize) written += "size " + std::to_string(script.width) + "x" + std::to_string(script.height) + "\n";
    for (const host::InputEvent& e : script.events) {
        if (e.frame < 0 || e.frame > host::kMaxFrame) __builtin_trap();
        written += host::formatEvent(e) + "\n";
    }
    host::InputScript again;
    if (!host::parseInputScript(written, "again.txt", again, error)) __builtin_trap();
    if (again.hasSeed != script.hasSeed || again.seed != script.seed || again.hasSize != script.hasSize ||
        again.width != script.width || again.height != script.height || again.events.size() != script.events.size())
        __builtin_trap();
    for (size_t i = 0; i < script.events.size(); ++i)
        if (!(again.events[i] == script.events[i])) __builtin_trap();
    return 0;
}
