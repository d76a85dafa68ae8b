// Any byte string as the text table "MultiLanguage.plist": the game's own
// lookups for the instruction and conclusion texts, and whatever text comes
// out laid out and drawn by the real font backend into a label's box.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Assets.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Renderer.h"
#include "fuzz/fuzz_scratch.h"
#include "services/ZelMultiLanguageString.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::setLogCapture([](const std::string&) {});
    eng::Assets::setRoot(fuzzing::scratchFolder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::writeAsset("MultiLanguage.plist", data, size);
    std::string keys[] = {"View1", "Conclusion - 1", ""};
    // And the first key the table has, so texts are found at all.
    eng::PlistValue root;
    std::string error;
    if (eng::parsePlist(std::string(reinterpret_cast<const char*>(data), size), "t", root, error) &&
        !root.dict.empty())
        keys[2] = root.dict.front().first;
    for (const std::string& key : keys) {
        const std::string text = ZelMultiLanguageString(key);
        if (text.empty()) continue;
        // The panel's label: a fixed width, wrapped, hanging from the top.
        eng::Label* label = eng::Label::create(text, "Cambria", 24, eng::Size(300, 0), eng::TextAlign::Left);
        eng::DrawList list;
        label->draw(list, eng::AffineTransform::identity());
    }
    eng::AutoreleasePool::drain();
    return 0;
}
