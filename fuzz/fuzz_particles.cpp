// Any byte string as a particle description: read, simulated over frames
// of every length the game sees (and a long stall), drawn through a plain
// and a squeezed transform, and rasterised by the software renderer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Assets.h"
#include "engine/Base.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Plist.h"
#include "engine/Renderer.h"
#include "engine/SdlRenderer.h"

namespace {
std::unique_ptr<eng::SdlRenderer> g_renderer;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    eng::setLogCapture([](const std::string&) {});
    eng::Assets::setRoot("/nonexistent-fuzz-assets");  // textures fall back to the generated dot
    g_renderer = eng::SdlRenderer::createOffscreen(64, 48);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::PlistValue root;
    std::string error;
    eng::ParticleConfig config;
    if (!eng::parsePlist(text, "fuzz.plist", root, error) ||
        !eng::ParticleConfig::fromPlist(root, "fuzz.plist", config, error))
        return 0;
    eng::ParticleSystem* p = eng::ParticleSystem::createWithConfig(config, "fuzz.plist");
    p->setPosition(512, 384);
    const double steps[] = {1.0 / 60, 1.0 / 60, 1.0 / 30, 0.5, 1.0 / 60, 5.0, 1.0 / 60};
    eng::DrawList list;
    for (double dt : steps) {
        p->simulate(dt);
        list.clear();
        p->draw(list, eng::AffineTransform::identity());
        eng::AffineTransform squeezed = eng::AffineTransform::identity();
        squeezed.d = 1e-30;
        squeezed.a = 3.0;
        p->draw(list, squeezed);
        if (p->getParticleCount() < 0 || p->getParticleCount() > config.maxParticles) __builtin_trap();
    }
    if (g_renderer) g_renderer->render(list, 1024, 768);
    p->resetSystem();
    p->simulate(0.1);
    eng::AutoreleasePool::drain();
    return 0;
}
