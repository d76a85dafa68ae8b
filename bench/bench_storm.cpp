// A storm of 5,000 moving sprites drawn in a window (OpenGL under Xvfb):
// the program's own CPU work per frame for our engine (actions, draw list,
// the backend's batch) beside a raw SDL peer that moves the same sprites in
// a plain array and draws them in one SDL_RenderGeometry batch. Both run in
// this process, frame by frame in turn; the clock is this thread's CPU time,
// so the rasteriser's threads and the presenting count for neither.
//
//   xvfb-run -a build/bench/bench_storm
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <memory>
#include <vector>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Random.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"
#include "bench/BenchScene.h"

using namespace eng;

namespace {

constexpr int kSprites = 5000;
constexpr int kSide = 16;
constexpr float kLeg = 1.5f;  // seconds one way; then back
constexpr double kDt = 1.0 / 60;

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Start {
    float x, y, dx, dy;  // where, and the way of one leg
};

std::vector<Start> starts() {
    std::vector<Start> v;
    Random rnd(5);
    auto unit = [&] { return static_cast<float>(rnd.next32()) / 4294967296.0f; };
    for (int i = 0; i < kSprites; ++i) v.push_back({unit() * 1024, unit() * 768, unit() * 300 - 150, unit() * 300 - 150});
    return v;
}

SDL_Surface* picture() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
    if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 240, 160, 40, 200));
    return s;
}

// The peer: what a hand-written SDL program does with the same sprites.
struct RawStorm {
    explicit RawStorm(SDL_Renderer* r) : renderer(r) {
        SDL_Surface* s = picture();
        tex = SDL_CreateTextureFromSurface(r, s);
        SDL_FreeSurface(s);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        for (const Start& s0 : starts()) sprites.push_back({s0.x, s0.y, s0.dx / kLeg, s0.dy / kLeg});
        xy.resize(kSprites * 8);
        uv.resize(kSprites * 8);
        colours.assign(kSprites * 4, SDL_Color{255, 255, 255, 255});
        for (int i = 0; i < kSprites; ++i) {
            const float u[8] = {0, 1, 1, 1, 1, 0, 0, 0};
            std::copy(u, u + 8, uv.begin() + i * 8);
            const int b = i * 4;
            indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
    }
    ~RawStorm() { SDL_DestroyTexture(tex); }
    void frame() {
        elapsed += kDt;
        if (elapsed >= kLeg) {
            elapsed -= kLeg;
            for (Sprite& s : sprites) s.vx = -s.vx, s.vy = -s.vy;
        }
        const float h = kSide / 2.0f;
        for (int i = 0; i < kSprites; ++i) {
            Sprite& s = sprites[i];
            s.x += s.vx * static_cast<float>(kDt);
            s.y += s.vy * static_cast<float>(kDt);
            const float px = s.x, py = 768 - s.y;
            float* v = &xy[i * 8];
            v[0] = px - h, v[1] = py + h, v[2] = px + h, v[3] = py + h;
            v[4] = px + h, v[5] = py - h, v[6] = px - h, v[7] = py - h;
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderGeometryRaw(renderer, tex, xy.data(), 8, colours.data(), 4, uv.data(), 8, kSprites * 4,
                              indices.data(), static_cast<int>(indices.size()), 4);
    }
    struct Sprite {
        float x, y, vx, vy;
    };
    SDL_Renderer* renderer;
    SDL_Texture* tex = nullptr;
    std::vector<Sprite> sprites;
    std::vector<float> xy, uv;
    std::vector<SDL_Color> colours;
    std::vector<int> indices;
    double elapsed = 0;
};

// Ours: sprites under a layer, each moved by its own actions.
struct EngineStorm {
    explicit EngineStorm(SDL_Renderer* r) : renderer(r) {
        Layer* layer = benchscene::freshLayer();
        RefPtr<Texture> tex(Texture::fromSurface("storm", picture()));
        for (const Start& s0 : starts()) {
            Sprite* s = Sprite::createWithTexture(tex.get());
            s->setPosition(s0.x, s0.y);
            const Vec2 leg(s0.dx, s0.dy);
            s->runAction(RepeatForever::create(
                Sequence::create({MoveBy::create(kLeg, leg), MoveBy::create(kLeg, leg * -1)})));
            layer->addChild(s);
        }
        Director::get()->mainLoop(kDt);  // the scene switch
    }
    ~EngineStorm() {
        Director::get()->reset();
        AutoreleasePool::drain();
    }
    void frame() {
        Director* d = Director::get();
        const double t0 = threadSeconds();
        d->mainLoop(kDt);
        const double t1 = threadSeconds();
        d->buildDrawList(list);
        const double t2 = threadSeconds();
        renderer.render(list, 1024, 768);
        parts[0] += t1 - t0;
        parts[1] += t2 - t1;
        parts[2] += threadSeconds() - t2;
    }
    SdlRenderer renderer;
    DrawList list;
    double parts[3] = {0, 0, 0};  // actions and the frame; the draw list; the backend
};

void BM_Storm5000(benchmark::State& state) {
    if (!getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run -a");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* w = SDL_CreateWindow("storm", 0, 0, 1024, 768, SDL_WINDOW_HIDDEN);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!r) {
        state.SkipWithError(SDL_GetError());
        if (w) SDL_DestroyWindow(w);
        return;
    }
    {
        auto ours = std::make_unique<EngineStorm>(r);
        RawStorm peer(r);
        double oursSeconds = 0, peerSeconds = 0;
        for (auto _ : state) {
            double t0 = threadSeconds();
            ours->frame();
            const double t1 = threadSeconds();
            SDL_RenderPresent(r);
            const double t2 = threadSeconds();
            peer.frame();
            const double t3 = threadSeconds();
            SDL_RenderPresent(r);
            oursSeconds += t1 - t0;
            peerSeconds += t3 - t2;
            state.SetIterationTime(t1 - t0);
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["ours_us"] = oursSeconds / n * 1e6;
        state.counters["raw_sdl_us"] = peerSeconds / n * 1e6;
        state.counters["ours_over_raw"] = oursSeconds / peerSeconds;
        state.counters["ours_update_us"] = ours->parts[0] / n * 1e6;
        state.counters["ours_drawlist_us"] = ours->parts[1] / n * 1e6;
        state.counters["ours_backend_us"] = ours->parts[2] / n * 1e6;
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

BENCHMARK(BM_Storm5000)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);
