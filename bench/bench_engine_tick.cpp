// One engine tick over a busy scene: 5,000 sprites, each running a
// repeat-forever sequence of eased moves, scales and fades.
// The figure that matters is per_node of BM_EngineTick/5000 (target: at most
// 100 ns in Release).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Headless.h"
#include "engine/Log.h"

using namespace eng;

namespace {

constexpr int kNodes = 5000;

Texture* benchPicture() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    Texture* t = Texture::fromSurface("bench_sprite.png", s);
    TextureCache::get()->add("bench_sprite.png", t);
    return t;
}

Action* busyLoop(int i) {
    const float d = 0.4f + 0.01f * static_cast<float>(i % 17);  // spread the step ends over many ticks
    return RepeatForever::create(Sequence::create({
        EaseBackInOut::create(MoveBy::create(d, Vec2(40, 10))),
        EaseBackOut::create(ScaleTo::create(d, 1.2f, 0.8f)),
        FadeTo::create(d, 120),
        Spawn::create({EaseBackIn::create(MoveBy::create(d, Vec2(-40, -10))), ScaleTo::create(d, 1.0f),
                       FadeTo::create(d, 255)}),
    }));
}

// A running scene of sprites, warmed up so every step has started once.
struct BusyScene {
    HeadlessRuntime rt{1024, 768, 1.0 / 60};
    explicit BusyScene(int nodes) {
        Texture* tex = benchPicture();
        Scene* scene = rt.runLayer(nullptr);
        for (int i = 0; i < nodes; ++i) {
            Sprite* s = Sprite::createWithTexture(tex);
            s->setPosition(static_cast<float>(i % 100) * 10, static_cast<float>(i / 100) * 10);
            scene->addChild(s);
            s->runAction(busyLoop(i));
        }
        rt.step(240);
    }
};

// Shown with an SI prefix: "85n" is 85 ns per node per tick.
void setCounters(benchmark::State& state) {
    state.counters["per_node"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

// The action manager and the scheduler: what a frame spends on animation.
void BM_EngineTick(benchmark::State& state) {
    BusyScene busy(static_cast<int>(state.range(0)));
    ActionManager* actions = Director::get()->getActionManager();
    Scheduler* timers = Director::get()->getScheduler();
    for (auto _ : state) {
        actions->update(1.0 / 60);
        timers->update(1.0 / 60);
    }
    setCounters(state);
}
BENCHMARK(BM_EngineTick)->Arg(kNodes)->Arg(500)->Unit(benchmark::kMicrosecond);

// A whole headless frame (input, tick, pool), for comparison.
void BM_DirectorFrame(benchmark::State& state) {
    BusyScene busy(static_cast<int>(state.range(0)));
    for (auto _ : state) busy.rt.step();
    setCounters(state);
}
BENCHMARK(BM_DirectorFrame)->Arg(kNodes)->Unit(benchmark::kMicrosecond);

}  // namespace
