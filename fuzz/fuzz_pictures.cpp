// Any byte string as a picture file through the texture cache: refused from
// its header with one line, or sized within the bound, then decoded when
// drawn as a sprite and rasterised by the software renderer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"
#include "fuzz/fuzz_scratch.h"

namespace {
std::unique_ptr<eng::SdlRenderer> g_renderer;
int g_lines = 0;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    eng::setLogCapture([](const std::string&) { ++g_lines; });
    eng::Assets::setRoot(fuzzing::scratchFolder());
    g_renderer = eng::SdlRenderer::createOffscreen(64, 48);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::writeAsset("picture.png", data, size);
    g_lines = 0;
    eng::TextureCache::get()->clear();
    eng::Sprite* s = eng::Sprite::create("picture.png");
    eng::Texture* t = s->getTexture();
    if (t) {
        if (g_lines != 0) __builtin_trap();
        if (t->width() <= 0 || t->height() <= 0 || t->width() > static_cast<int>(eng::kMaxPictureSide) ||
            t->height() > static_cast<int>(eng::kMaxPictureSide))
            __builtin_trap();
        s->setPosition(512, 384);
        s->setRotation(30);
        eng::DrawList list;
        s->visit(list, eng::AffineTransform::identity());
        if (g_renderer) g_renderer->render(list, 1024, 768);
        // Decoded when drawn: a body that fails says so in one line.
        if (g_lines > 1) __builtin_trap();
    } else if (g_lines != 1) {
        __builtin_trap();  // a picture refused is said in one line
    }
    eng::TextureCache::get()->clear();
    eng::AutoreleasePool::drain();
    return 0;
}
