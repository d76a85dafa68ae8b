// One tick of ten particle systems holding 300 live particles each.
// Target: at most 50 ns per particle per tick (Release build), and no
// allocation inside the tick.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/Base.h"
#include "engine/Particles.h"
#include "engine/Renderer.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

// A shower like the full-screen celebration: gravity mode with every
// acceleration in play, so the tick does its full work per particle.
eng::ParticleConfig shower() {
    eng::ParticleConfig c;
    c.maxParticles = 300;
    c.duration = -1;
    c.life = 3.2f;
    c.angle = 270;
    c.angleVar = 25;
    c.speed = 140;
    c.speedVar = 70;
    c.gravityY = -120;
    c.radialAccel = 10;
    c.tangentialAccelVar = 30;
    c.posVarX = 512;
    c.posVarY = 16;
    c.startSize = 34;
    c.startSizeVar = 16;
    c.endSize = 18;
    c.endSizeVar = 8;
    c.startSpinVar = 180;
    c.endSpin = 360;
    c.endSpinVar = 180;
    c.startColor = {0.75f, 0.6f, 0.6f, 1};
    c.startColorVar = {0.25f, 0.4f, 0.4f, 0};
    c.endColor = {1, 0.85f, 0.5f, 0.15f};
    c.blendDst = 1;
    return c;
}

struct Systems {
    std::vector<eng::RefPtr<eng::ParticleSystem>> list;
    Systems() {
        for (int i = 0; i < 10; ++i) {
            eng::ParticleSystem* p = eng::ParticleSystem::createWithConfig(shower(), "bench");
            p->setPosition(512, 768);
            list.emplace_back(p);
            // Run into the steady state: births replace deaths at the cap.
            for (int f = 0; f < 60 * 5; ++f) p->simulate(1.0 / 60);
        }
        eng::AutoreleasePool::drain();
    }
    int live() const {
        int n = 0;
        for (auto& p : list) n += p->getParticleCount();
        return n;
    }
};

void BM_ParticleTick(benchmark::State& state) {
    Systems s;
    if (s.live() < 10 * 295) {
        state.SkipWithError("systems did not fill up");
        return;
    }
    long particleTicks = 0;
    g_allocations = 0;
    g_counting = true;
    for (auto _ : state) {
        for (auto& p : s.list) p->simulate(1.0 / 60);
        particleTicks += s.live();
    }
    g_counting = false;
    state.counters["live"] = s.live();
    state.counters["per_particle"] = benchmark::Counter(static_cast<double>(particleTicks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_tick"] = static_cast<double>(g_allocations) / static_cast<double>(state.iterations());
    if (g_allocations != 0) state.SkipWithError("the tick allocated memory");
}
BENCHMARK(BM_ParticleTick)->Unit(benchmark::kMicrosecond);

// For comparison: turning the same particles into quads for a frame.
void BM_ParticleDraw(benchmark::State& state) {
    Systems s;
    eng::DrawList list;
    long particles = 0;
    for (auto _ : state) {
        list.clear();
        for (auto& p : s.list) p->draw(list, eng::AffineTransform::identity());
        benchmark::DoNotOptimize(list.size());
        particles += s.live();
    }
    state.counters["per_particle"] = benchmark::Counter(static_cast<double>(particles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParticleDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

// Counts allocations made while the tick is being measured.
void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
