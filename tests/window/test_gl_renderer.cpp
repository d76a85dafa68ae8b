// The window's own renderer (OpenGL, under a virtual display): what it does
// that the software renderer does not must leave every pixel as it was.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/Base.h"
#include "engine/Renderer.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"

using namespace eng;

namespace {

constexpr int kW = 1024, kH = 768;

class GlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
        window_ = SDL_CreateWindow("gl test", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
        sdl_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        SDL_RendererInfo info{};
        if (!sdl_ || SDL_GetRendererInfo(sdl_, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE))
            GTEST_SKIP() << "no accelerated renderer here";
        renderer_ = std::make_unique<SdlRenderer>(sdl_);
    }
    void TearDown() override {
        renderer_.reset();
        AutoreleasePool::drain();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // The list drawn; its pixels (RGBA32), freed by the caller.
    SDL_Surface* draw(const DrawList& list) {
        renderer_->render(list, kW, kH);
        return renderer_->readPixels();
    }
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

SDL_Surface* rgba(int w, int h) { return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32); }

void put(SDL_Surface* s, int x, int y, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + 4 * x;
    p[0] = r, p[1] = g, p[2] = b, p[3] = a;
}

// A 96 x 64 picture: a patch of varied colour and alpha in a transparent
// frame. `framed` false marks the frame's two far corners with alpha 1, so
// that nothing of the picture counts as empty.
Texture* framedPatch(bool framed) {
    SDL_Surface* s = rgba(96, 64);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    for (int y = 14; y < 44; ++y)
        for (int x = 30; x < 71; ++x)
            put(s, x, y, static_cast<Uint8>(x * 3), static_cast<Uint8>(255 - y * 2), static_cast<Uint8>((x * y) % 256),
                static_cast<Uint8>(x % 5 == 0 ? 255 : 90 + (y * 7) % 160));
    if (!framed) {
        put(s, 0, 0, 0, 0, 0, 1);
        put(s, 95, 63, 0, 0, 0, 1);
    }
    return Texture::fromSurface(framed ? "framed patch" : "marked patch", s);
}

// Something under the picture for its blending to show on.
void background(DrawList& list, Texture* under) {
    list.addPicture(under, AffineTransform::identity(), kW, kH, Color3B(255, 255, 255), 255);
}

Texture* gradient() {
    SDL_Surface* s = rgba(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) put(s, x, y, static_cast<Uint8>(x * 4), static_cast<Uint8>(y * 5), 120, 255);
    return Texture::fromSurface("under", s);
}

AffineTransform placed(double x, double y, double scale, double degrees) {
    const double r = degrees * M_PI / 180, c = std::cos(r) * scale, s = std::sin(r) * scale;
    AffineTransform t;
    t.a = c, t.b = -s, t.c = s, t.d = c, t.tx = x, t.ty = y;
    return t;
}

}  // namespace

// A picture with an empty frame is drawn cut to its visible part: fewer
// pixels for the rasteriser, and the same picture on screen however it is
// placed, filtered, blended or mirrored. At 1:1 the same to the bit; filtered,
// the cut triangles' interpolation may round a rare pixel a level apart.
TEST_F(GlRendererTest, PicturesCutToWhatTheyShowLookTheSame) {
    struct Case {
        const char* what;
        double x, y, scale, degrees;
        int opacity;
        Blend blend;
        bool flipX, flipY;
        int tolerance;  // levels a filtered pixel may be off by
    } const cases[] = {
        {"1:1 on whole pixels", 300, 200, 1, 0, 255, Blend::Normal, false, false, 0},
        {"1:1 mirrored both ways", 612, 340, 1, 0, 160, Blend::Normal, true, true, 0},
        {"enlarged and turned", 400, 300, 3.3, 27, 200, Blend::Normal, false, false, 2},
        {"shrunk, mirrored, additive", 150, 500, 0.63, -75, 255, Blend::Additive, true, false, 2},
        {"upside down, half faded", 700, 100, 1.7, 180, 128, Blend::Normal, false, true, 2},
    };
    RefPtr<Texture> under(gradient()), framed(framedPatch(true)), marked(framedPatch(false));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AffineTransform t = placed(c.x, c.y, c.scale, c.degrees);
        SDL_Surface* shot[2];
        double covered[2];
        for (int k = 0; k < 2; ++k) {
            DrawList list;
            background(list, under.get());
            list.addPicture(k == 0 ? framed.get() : marked.get(), t, 96, 64, Color3B(255, 230, 200), c.opacity, c.blend,
                            c.flipX, c.flipY);
            shot[k] = draw(list);
            covered[k] = renderer_->coveredPixels();
            ASSERT_TRUE(shot[k]);
        }
        // The picture alone covers 96 x 64 x scale^2 pixels whole; cut, its
        // 43 x 32 texels (patch and margin) of it.
        const double screen = static_cast<double>(kW) * kH, whole = 96 * 64 * c.scale * c.scale;
        EXPECT_NEAR(covered[1] - screen, whole, whole * 1e-3);
        EXPECT_NEAR(covered[0] - screen, 43 * 32 * c.scale * c.scale, whole * 1e-3);
        // Pixels compared everywhere but near the marked corners, where the
        // marks themselves may tint a pixel.
        const Vec2 marks[2] = {t.apply(Vec2(c.flipX ? 96 : 0, c.flipY ? 0 : 64)),
                               t.apply(Vec2(c.flipX ? 0 : 96, c.flipY ? 64 : 0))};
        int differing = 0, offByALevel = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                bool nearMark = false;
                for (const Vec2& m : marks)
                    nearMark = nearMark || std::hypot(x + 0.5 - m.x, (kH - y - 0.5) - m.y) < 2 + 2 * c.scale;
                if (nearMark) continue;
                const auto* a = static_cast<const Uint8*>(shot[0]->pixels) + y * shot[0]->pitch + 4 * x;
                const auto* b = static_cast<const Uint8*>(shot[1]->pixels) + y * shot[1]->pitch + 4 * x;
                int off = 0;
                for (int ch = 0; ch < 3; ++ch) off = std::max(off, std::abs(a[ch] - b[ch]));
                if (off > 0 && off <= c.tolerance) {
                    ++offByALevel;
                } else if (off > 0) {
                    if (differing++ < 5)
                        ADD_FAILURE() << "pixel " << x << ", " << y << ": (" << int(a[0]) << ", " << int(a[1]) << ", "
                                      << int(a[2]) << ") cut, (" << int(b[0]) << ", " << int(b[1]) << ", " << int(b[2])
                                      << ") whole";
                }
            }
        EXPECT_EQ(differing, 0);
        // Rare: a few in a thousand of the patch's pixels.
        EXPECT_LE(offByALevel, 41 * 30 * c.scale * c.scale * 0.005);
        SDL_FreeSurface(shot[0]);
        SDL_FreeSurface(shot[1]);
    }
}

// Nothing visible at all: the picture is drawn whole (and shows nothing),
// a quad that shows only the empty frame is not drawn.
TEST_F(GlRendererTest, EmptyPicturesAndEmptyPartsCoverNothingExtra) {
    SDL_Surface* s = rgba(40, 40);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    RefPtr<Texture> empty(Texture::fromSurface("empty", s));
    RefPtr<Texture> framed(framedPatch(true));
    DrawList list;
    list.addPicture(empty.get(), placed(100, 100, 1, 0), 40, 40, Color3B(255, 255, 255), 255);
    // Only the frame's left strip (u up to 0.25): no visible texel in it.
    list.addPicture(framed.get(), placed(500, 300, 1, 0), 96, 64, Color3B(255, 255, 255), 255, Blend::Normal, false,
                    false, Rect(0, 0, 0.25f, 1));
    SDL_Surface* shot = draw(list);
    ASSERT_TRUE(shot);
    EXPECT_DOUBLE_EQ(renderer_->coveredPixels(), 40.0 * 40);
    SDL_FreeSurface(shot);
}
