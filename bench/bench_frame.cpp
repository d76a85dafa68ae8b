// One frame of a busy scene at 1024 x 768: 2,000 sprites of 24 pictures
// running eased actions and five particle systems of 300 live particles each.
// Target: update + draw list at most 1 ms a frame (Release build).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Particles.h"
#include "engine/Random.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"
#include "bench/BenchScene.h"

using namespace eng;

namespace {

constexpr int kSprites = 2000;
// 2000 = 83 * 24 + 8, so the first 8 pictures get 84 sprites each and the others 83.
constexpr int kPictures = 24;
constexpr int kSystems = 5;
constexpr int kParticles = 300;
// A fixed step: the animation advances equally per iteration however long the iteration really
// takes.
constexpr double kDt = 1.0 / 60;

Texture* picture(int i) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    // Green runs from 120 to 143, which fits a Uint8 and makes each picture's colour different.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, static_cast<Uint8>(120 + i), 40, 255));
    return Texture::fromSurface("bench-sprite " + std::to_string(i), s);
}

ParticleConfig shower() {
    ParticleConfig c;
    c.maxParticles = kParticles;
    // No end, so the particle load holds however many iterations the benchmark library chooses.
    c.duration = -1;
    c.life = 1.0f;  // 300 a second for a second: 300 alive at any time
    c.angle = 90;
    c.angleVar = 40;
    c.speed = 200;
    c.speedVar = 50;
    c.gravityY = -300;
    c.posVarX = 100;
    c.startSize = 24;
    c.startSizeVar = 8;
    c.endSize = 8;
    c.startColor = {1, 0.8f, 0.2f, 1};
    c.endColor = {1, 0.2f, 0.1f, 0};
    c.blendDst = 1;  // additive
    return c;
}

// The scene, built once and kept running between benchmarks.
struct BusyScene {
    BusyScene() {
        Layer* layer = benchscene::freshLayer();
        // Many pictures, as the game draws: batches break between them.
        std::vector<RefPtr<Texture>> pictures;
        for (int i = 0; i < kPictures; ++i) pictures.emplace_back(picture(i));
        // The fixed seed gives the same scene on every run, so timings can be compared.
        Random rnd(1);
        // Scales 32 random bits to 0..1. The very largest values round up to exactly 1 as a float,
        // so callers must accept 1: opacity then reaches 255, still in range.
        auto unit = [&] { return static_cast<float>(rnd.next32()) / 4294967296.0f; };
        for (int i = 0; i < kSprites; ++i) {
            Sprite* s = Sprite::createWithTexture(pictures[i % kPictures].get());
            s->setPosition(unit() * 1024, unit() * 768);
            s->setRotation(unit() * 360);
            s->setOpacity(128 + static_cast<int>(unit() * 127));
            const Vec2 delta(unit() * 200 - 100, unit() * 200 - 100);
            const float t = 1 + unit();
            // Each move is followed by its opposite, so a sprite returns to its place every 2t
            // seconds and the scene doesn't drift apart over a long run.
            s->runAction(RepeatForever::create(Sequence::create(
                {EaseBackInOut::create(MoveBy::create(t, delta)), EaseBackInOut::create(MoveBy::create(t, delta * -1))})));
            // Runs beside the move with the same period, 2t, and ends at scale 1, where the next
            // round begins.
            s->runAction(RepeatForever::create(
                Sequence::create({EaseBackOut::create(ScaleTo::create(t, 1.5f, 0.75f)), EaseBackIn::create(ScaleTo::create(t, 1))})));
            // Neighbours in one z-order are 7 sprites apart, and 7 is no multiple of 24, so they
            // never share a picture: z-order 0 draws pictures 0, 7, 14, 21, 4 and so on.
            layer->addChild(s, i % 7);
            sprites.push_back(s);
        }
        for (int i = 0; i < kSystems; ++i) {
            ParticleSystem* p = ParticleSystem::createWithConfig(shower(), "bench-shower");
            // The systems stand at x 100, 300, 500, 700 and 900, and z-order 10 puts them above
            // the sprites, which end at 6.
            p->setPosition(100 + i * 200.0f, 200);
            layer->addChild(p, 10);
            systems.push_back(p);
        }
        // Until every system is at its steady count.
        for (int i = 0; i < 150; ++i) Director::get()->mainLoop(kDt);
    }
    int liveParticles() const {
        int n = 0;
        for (ParticleSystem* p : systems) n += p->getParticleCount();
        return n;
    }
    // Plain pointers, valid only while the director keeps this scene; resetting it with another
    // freshLayer() would leave them dangling.
    std::vector<ParticleSystem*> systems;  // owned by the scene
    std::vector<Sprite*> sprites;
};

BusyScene& busy() {
    // Built on the first call and shared from then on. Each benchmark calls busy() before its
    // loop, so the building is never timed.
    static BusyScene scene;
    return scene;
}

void counters(benchmark::State& state, const DrawList& list) {
    state.counters["quads"] = static_cast<double>(list.size());
    state.counters["particles"] = busy().liveParticles();
}

}  // namespace

// The CPU side of a frame: actions, timers, particles, and the draw list.
static void BM_UpdateAndDrawList(benchmark::State& state) {
    busy();
    Director* d = Director::get();
    DrawList list;
    for (auto _ : state) {
        d->mainLoop(kDt);
        d->buildDrawList(list);
        // Keeps the compiler from treating the list as unused and dropping work.
        benchmark::DoNotOptimize(list.quads().data());
    }
    counters(state, list);
}
BENCHMARK(BM_UpdateAndDrawList)->Unit(benchmark::kMicrosecond);

static void BM_UpdateOnly(benchmark::State& state) {
    // The scene carries on from wherever the previous benchmark left it.
    busy();
    Director* d = Director::get();
    for (auto _ : state) d->mainLoop(kDt);
    state.counters["particles"] = busy().liveParticles();
}
BENCHMARK(BM_UpdateOnly)->Unit(benchmark::kMicrosecond);

static void BM_DrawListOnly(benchmark::State& state) {
    busy();
    DrawList list;
    // Time stands still here: without mainLoop() each iteration builds the list from the same
    // sprite positions.
    for (auto _ : state) {
        Director::get()->buildDrawList(list);
        benchmark::DoNotOptimize(list.quads().data());
    }
    counters(state, list);
}
BENCHMARK(BM_DrawListOnly)->Unit(benchmark::kMicrosecond);

// The same frame drawn by the software renderer into 1024 x 768 pixels.
static void BM_SoftwareDraw(benchmark::State& state) {
    busy();
    std::unique_ptr<SdlRenderer> r = SdlRenderer::createOffscreen(1024, 768);
    if (!r) {
        state.SkipWithError("no software renderer");
        // SkipWithError() doesn't leave the function; without the return, the null renderer would
        // be used below.
        return;
    }
    DrawList list;
    // Built once outside the loop, so only the drawing is timed.
    Director::get()->buildDrawList(list);
    for (auto _ : state) r->render(list, 1024, 768);
    counters(state, list);
}
BENCHMARK(BM_SoftwareDraw)->Unit(benchmark::kMillisecond);

static void BM_WholeFrameSoftware(benchmark::State& state) {
    busy();
    std::unique_ptr<SdlRenderer> r = SdlRenderer::createOffscreen(1024, 768);
    if (!r) {
        state.SkipWithError("no software renderer");
        return;
    }
    Director* d = Director::get();
    DrawList list;
    for (auto _ : state) {
        // The tick must come before the list, so that each frame draws the positions it has just
        // computed.
        d->mainLoop(kDt);
        d->buildDrawList(list);
        r->render(list, 1024, 768);
    }
    counters(state, list);
}
BENCHMARK(BM_WholeFrameSoftware)->Unit(benchmark::kMillisecond);

// Most of the game's pictures stand upright; those take the rectangle copy.
static void BM_SoftwareDrawUpright(benchmark::State& state) {
    BusyScene& b = busy();
    std::unique_ptr<SdlRenderer> r = SdlRenderer::createOffscreen(1024, 768);
    if (!r) {
        state.SkipWithError("no software renderer");
        return;
    }
    std::vector<float> turns;
    for (Sprite* s : b.sprites) {
        // The scene is shared, so the angles are saved here and put back after the loop; otherwise
        // later benchmarks would draw upright sprites too.
        turns.push_back(s->getRotation());
        s->setRotation(0);
    }
    DrawList list;
    // Built after the angles are cleared, as the list is what render() draws. No tick runs, so
    // scales stay where the animation had them.
    Director::get()->buildDrawList(list);
    for (auto _ : state) r->render(list, 1024, 768);
    for (size_t i = 0; i < b.sprites.size(); ++i) b.sprites[i]->setRotation(turns[i]);
    counters(state, list);
}
BENCHMARK(BM_SoftwareDrawUpright)->Unit(benchmark::kMillisecond);
