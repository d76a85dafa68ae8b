// Real pixels through the software renderer: transforms, opacity, tint,
// blending, the exact stretch, screenshots and the GPU texture handles.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/Assets.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/SdlRenderer.h"
#include "engine/Sprite.h"
#include "support/TempFolder.h"

using namespace eng;

namespace {

struct Rgb {
    int r, g, b;
};

Rgb pixelAt(SDL_Surface* s, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2]};  // RGBA32
}

::testing::AssertionResult near(Rgb got, Rgb want, int tol = 6) {
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << got.r << ", " << got.g << ", " << got.b << "), wanted ("
                                         << want.r << ", " << want.g << ", " << want.b << ") +- " << tol;
}

// A solid picture; `alpha` false makes an RGB surface, as an opaque PNG is.
Texture* solid(int w, int h, Uint8 r, Uint8 g, Uint8 b, bool alpha = true, Uint8 texelAlpha = 255) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, alpha ? 32 : 24,
                                                    alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, texelAlpha));
    return Texture::fromSurface("test-solid", s);
}

// 8 x 8 texels in four quadrants: red top left, green top right, blue bottom
// left, white bottom right.
Texture* quadrants() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    auto fill = [&](int x, int y, Uint8 r, Uint8 g, Uint8 b) {
        SDL_Rect rc{x, y, 4, 4};
        SDL_FillRect(s, &rc, SDL_MapRGBA(s->format, r, g, b, 255));
    };
    fill(0, 0, 255, 0, 0);
    fill(4, 0, 0, 255, 0);
    fill(0, 4, 0, 0, 255);
    fill(4, 4, 255, 255, 255);
    return Texture::fromSurface("quadrants", s);
}

// An axis-aligned quad in design units.
DrawQuad quad(Texture* t, float x0, float y0, float x1, float y1, Uint8 r, Uint8 g, Uint8 b, Uint8 a,
              Blend blend = Blend::Normal) {
    DrawQuad q{};
    q.texture = t;
    q.v[0] = {x0, y0, 0, 1};
    q.v[1] = {x1, y0, 1, 1};
    q.v[2] = {x1, y1, 1, 0};
    q.v[3] = {x0, y1, 0, 0};
    q.r = r;
    q.g = g;
    q.b = b;
    q.a = a;
    q.blend = blend;
    return q;
}

class SdlRendererTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (shot_) SDL_FreeSurface(shot_);
        AutoreleasePool::drain();
    }
    // Renders the list on a w x h output and keeps the pixels.
    SDL_Surface* draw(const DrawList& list, int w = 256, int h = 192) {
        renderer_ = SdlRenderer::createOffscreen(w, h);
        EXPECT_TRUE(renderer_);
        if (!renderer_) return nullptr;
        renderer_->render(list, 1024, 768);
        if (shot_) SDL_FreeSurface(shot_);
        shot_ = renderer_->readPixels();
        return shot_;
    }
    std::unique_ptr<SdlRenderer> renderer_;
    SDL_Surface* shot_ = nullptr;
};

}  // namespace

// The whole road of a sprite: node transform (rotation with non-uniform
// scale), opacity and tint, through the draw list, into pixels.
TEST_F(SdlRendererTest, RotatedStretchedSpriteWithOpacityLandsOnTheRightPixels) {
    Director* d = Director::get();
    d->reset();
    d->setFrameSize(512, 384);
    d->setDesignResolution(1024, 768);
    Scene* scene = Scene::create();
    Sprite* s = Sprite::createWithTexture(solid(100, 20, 255, 255, 255));
    s->setPosition(512, 384);
    s->setScale(4, 2);       // 400 x 40 design units
    s->setRotation(90);      // clockwise: now 40 wide, 400 tall
    s->setOpacity(128);
    s->setColor(Color3B(255, 200, 0));
    scene->addChild(s);
    d->runWithScene(scene);
    d->mainLoop(1.0 / 60);

    DrawList list;
    d->buildDrawList(list);
    SDL_Surface* px = draw(list, 512, 384);
    ASSERT_TRUE(px);
    // Half-strength tint over black.
    const Rgb half{128, 100, 0};
    EXPECT_TRUE(near(pixelAt(px, 256, 192), half));
    // Inside the turned bar (design y 384 + 150), outside it unturned.
    EXPECT_TRUE(near(pixelAt(px, 256, 192 - 75), half));
    // Inside the bar as it would be unturned (design x 512 + 150), not now.
    EXPECT_TRUE(near(pixelAt(px, 256 + 75, 192), {0, 0, 0}));
    d->reset();
}

TEST_F(SdlRendererTest, DesignSpaceIsStretchedExactlyOverAnyOutput) {
    Texture* t = solid(4, 4, 255, 0, 0);
    DrawList list;
    list.add(quad(t, 0, 0, 512, 384, 255, 255, 255, 255));  // the lower-left quarter of the design
    SDL_Surface* px = draw(list, 300, 100);
    ASSERT_TRUE(px);
    EXPECT_TRUE(near(pixelAt(px, 2, 98), {255, 0, 0}));     // bottom left corner
    EXPECT_TRUE(near(pixelAt(px, 147, 52), {255, 0, 0}));   // just inside the quarter
    EXPECT_TRUE(near(pixelAt(px, 153, 52), {0, 0, 0}));     // right of it
    EXPECT_TRUE(near(pixelAt(px, 147, 47), {0, 0, 0}));     // above it
}

TEST_F(SdlRendererTest, BlendingCases) {
    struct Case {
        const char* what;
        bool alphaChannel;
        Blend second;
        Uint8 opacity;
        Rgb want;
        Uint8 texelAlpha = 255;
    };
    // A red quad under a half-transparent blue one (texture or solid).
    // Opaque pictures at full opacity are copied unblended: pixels that are
    // not opaque must still blend.
    const Case cases[] = {
        {"opaque picture at full opacity covers", false, Blend::Normal, 255, {0, 0, 255}},
        {"translucent pixels blend at full opacity", true, Blend::Normal, 255, {127, 0, 128}, 128},
        {"normal blend mixes", true, Blend::Normal, 128, {127, 0, 128}},
        {"additive adds", true, Blend::Additive, 255, {255, 0, 255}},
        {"opaque picture still fades", false, Blend::Normal, 128, {127, 0, 128}},
        {"fully transparent draws nothing", true, Blend::Normal, 0, {255, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Texture* red = solid(8, 8, 255, 0, 0);
        Texture* blue = solid(8, 8, 0, 0, 255, c.alphaChannel, c.texelAlpha);
        DrawList list;
        list.add(quad(red, 0, 0, 1024, 768, 255, 255, 255, 255));
        list.add(quad(blue, 0, 0, 1024, 768, 255, 255, 255, c.opacity, c.second));
        SDL_Surface* px = draw(list, 64, 48);
        ASSERT_TRUE(px);
        EXPECT_TRUE(near(pixelAt(px, 32, 24), c.want));
    }
}

TEST_F(SdlRendererTest, SolidQuadIsTheFadeAndTintMultipliesThePicture) {
    Texture* white = solid(8, 8, 255, 255, 255);
    DrawList list;
    list.add(quad(white, 0, 0, 1024, 768, 0, 255, 255, 255));       // tinted cyan
    list.add(quad(nullptr, 512, 0, 1024, 768, 0, 0, 0, 191));        // fade: three quarters black
    SDL_Surface* px = draw(list, 64, 48);
    ASSERT_TRUE(px);
    EXPECT_TRUE(near(pixelAt(px, 10, 24), {0, 255, 255}));
    EXPECT_TRUE(near(pixelAt(px, 50, 24), {0, 64, 64}));
}

TEST_F(SdlRendererTest, PictureThatCannotBeUploadedIsSkippedNotDrawnSolid) {
    DrawList list;
    list.add(quad(solid(8, 8, 0, 0, 255), 0, 0, 1024, 768, 255, 255, 255, 255));
    // SDL refuses a 0 x 0 texture; the quad must not fall back to a solid block.
    SDL_Surface* empty = SDL_CreateRGBSurfaceWithFormat(0, 0, 0, 32, SDL_PIXELFORMAT_RGBA32);
    list.add(quad(Texture::fromSurface("empty", empty), 0, 0, 1024, 768, 255, 255, 255, 255));
    int lines = 0;
    setLogCapture([&](const std::string&) { ++lines; });
    SDL_Surface* px = draw(list, 64, 48);
    renderer_->render(list, 1024, 768);  // a second frame says nothing more
    setLogCapture(nullptr);
    ASSERT_TRUE(px);
    EXPECT_TRUE(near(pixelAt(px, 32, 24), {0, 0, 255}));
    EXPECT_EQ(lines, 1);
}

TEST_F(SdlRendererTest, ScreenshotPngReadsBackTheSamePixels) {
    DrawList list;
    list.add(quad(solid(4, 4, 10, 200, 30), 0, 384, 1024, 768, 255, 255, 255, 255));  // upper half
    ASSERT_TRUE(draw(list, 80, 60));
    char dir[] = "/tmp/bbshotXXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string path = std::string(dir) + "/shot.png";
    ASSERT_TRUE(renderer_->savePng(path));
    std::string why;
    auto* rgba = static_cast<SDL_Surface*>(eng::decodePng(path, why));  // bounded, as the game reads pictures
    ASSERT_TRUE(rgba) << why;
    EXPECT_EQ(rgba->w, 80);
    EXPECT_EQ(rgba->h, 60);
    EXPECT_TRUE(near(pixelAt(rgba, 40, 10), {10, 200, 30}, 0));
    EXPECT_TRUE(near(pixelAt(rgba, 40, 50), {0, 0, 0}, 0));
    SDL_FreeSurface(rgba);
    EXPECT_FALSE(renderer_->savePng(std::string(dir) + "/no/such/folder/x.png"));
    unlink(path.c_str());
    rmdir(dir);
}

// A texture outlives renderers (the cache keeps pictures for the process)
// and renderers outlive textures (labels re-render): neither order may
// leave a dangling SDL texture.
TEST_F(SdlRendererTest, TextureHandlesSurviveEitherOneGoingFirst) {
    RefPtr<Texture> kept(solid(8, 8, 0, 255, 0));
    DrawList list;
    list.add(quad(kept.get(), 0, 0, 1024, 768, 255, 255, 255, 255));
    {
        auto a = SdlRenderer::createOffscreen(32, 24);
        a->render(list, 1024, 768);
        EXPECT_EQ(a->liveTextures(), 1u);
        EXPECT_NE(kept->gpu, nullptr);
        // Another renderer takes the texture over, the first one lets go.
        auto b = SdlRenderer::createOffscreen(32, 24);
        b->render(list, 1024, 768);
        EXPECT_EQ(a->liveTextures(), 0u);
        EXPECT_EQ(b->liveTextures(), 1u);
    }
    // Both renderers gone: a new one draws the picture again.
    SDL_Surface* px = draw(list, 32, 24);
    ASSERT_TRUE(px);
    EXPECT_TRUE(near(pixelAt(px, 16, 12), {0, 255, 0}));
    EXPECT_EQ(renderer_->liveTextures(), 1u);
    // The texture dies first: the renderer forgets it.
    kept.reset();
    AutoreleasePool::drain();
    EXPECT_EQ(renderer_->liveTextures(), 0u);
}

// A full-screen picture (every background is one) must map every texel to
// its place in both triangles of its quad.
TEST_F(SdlRendererTest, FullScreenPictureLandsTexelForTexel) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = SDL_MapRGBA(s->format, x / 4, y / 3, 0, 255);
    DrawList list;
    list.add(quad(Texture::fromSurface("gradient", s), 0, 0, 1024, 768, 255, 255, 255, 255));
    SDL_Surface* px = draw(list, 1024, 768);
    ASSERT_TRUE(px);
    const int points[][2] = {{10, 10}, {200, 200}, {440, 550}, {800, 600}, {900, 100}, {1000, 700}, {512, 384}};
    for (const auto& p : points) {
        SCOPED_TRACE(::testing::Message() << "at " << p[0] << ", " << p[1]);
        EXPECT_TRUE(near(pixelAt(px, p[0], p[1]), {p[0] / 4, p[1] / 3, 0}, 2));
    }
}

// Upright quads go through the rectangle copy: flips, half-turns and
// sub-pictures (bars) must keep every texel where the triangles put it.
TEST_F(SdlRendererTest, UprightQuadsKeepFlipsTurnsAndSubPictures) {
    RefPtr<Texture> tex(quadrants());
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
    struct Case {
        const char* what;
        DrawVertex v[4];  // LL, LR, UR, UL in design units over the whole output
        Rgb topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {"as it is", {{0, 0, 0, 1}, {1024, 0, 1, 1}, {1024, 768, 1, 0}, {0, 768, 0, 0}}, red, green, blue, white},
        {"flipped in x", {{0, 0, 1, 1}, {1024, 0, 0, 1}, {1024, 768, 0, 0}, {0, 768, 1, 0}}, green, red, white, blue},
        {"flipped in y", {{0, 0, 0, 0}, {1024, 0, 1, 0}, {1024, 768, 1, 1}, {0, 768, 0, 1}}, blue, white, red, green},
        {"half a turn", {{1024, 768, 0, 1}, {0, 768, 1, 1}, {0, 0, 1, 0}, {1024, 0, 0, 0}}, white, blue, green, red},
        {"a quarter turn clockwise", {{0, 768, 0, 1}, {0, 0, 1, 1}, {1024, 0, 1, 0}, {1024, 768, 0, 0}}, blue, red, white, green},
        {"a quarter turn of the picture flipped in x", {{0, 768, 1, 1}, {0, 0, 0, 1}, {1024, 0, 0, 0}, {1024, 768, 1, 0}}, white, green, blue, red},
        {"a quarter turn back", {{1024, 0, 0, 1}, {1024, 768, 1, 1}, {0, 768, 1, 0}, {0, 0, 0, 0}}, green, white, red, blue},
        {"left half only", {{0, 0, 0, 1}, {1024, 0, 0.5f, 1}, {1024, 768, 0.5f, 0}, {0, 768, 0, 0}}, red, red, blue, blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList list;
        DrawQuad q = quad(tex.get(), 0, 0, 1, 1, 255, 255, 255, 255);
        for (int i = 0; i < 4; ++i) q.v[i] = c.v[i];
        list.add(q);
        SDL_Surface* px = draw(list, 64, 48);
        ASSERT_TRUE(px);
        EXPECT_TRUE(near(pixelAt(px, 8, 8), c.topLeft));
        EXPECT_TRUE(near(pixelAt(px, 56, 8), c.topRight));
        EXPECT_TRUE(near(pixelAt(px, 8, 40), c.bottomLeft));
        EXPECT_TRUE(near(pixelAt(px, 56, 40), c.bottomRight));
    }
}

// A picture file is sized from its header and decoded only when drawn; the
// renderer's copy then holds it, and a renderer that needs it again gets it
// decoded again. A file whose body is broken says so once, when drawn; one
// whose chunk claims more than the file holds is refused at once (the PNG
// library would spin on it for minutes).
TEST_F(SdlRendererTest, PictureFilesAreDecodedWhenDrawnAndFreedAfterUpload) {
    bbtest::TempFolder dir("lazy");
    Assets::setRoot(dir.path().string());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 6, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 250, 120, 0, 255));
    ASSERT_EQ(IMG_SavePNG(s, (dir / "orange.png").c_str()), 0);
    SDL_FreeSurface(s);
    // Whole-looking (signature, header, closing chunk) but garbage for data.
    {
        std::string png;
        FILE* f = fopen((dir / "orange.png").c_str(), "rb");
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) png.append(buf, n);
        fclose(f);
        const std::string whole = png;
        png.replace(33, png.size() - 33 - 12, std::string("\0\0\0\x06" "IDAT" "broken" "\0\0\0\0", 18));
        f = fopen((dir / "hollow.png").c_str(), "wb");
        fwrite(png.data(), 1, png.size(), f);
        fclose(f);
        png = whole;
        png.insert(33, std::string("\x00\x6a\x00\x06" "bKGD\x00\xff\x00\xff", 12));
        f = fopen((dir / "claims.png").c_str(), "wb");
        fwrite(png.data(), 1, png.size(), f);
        fclose(f);
    }
    std::vector<std::string> lines;
    setLogCapture([&](const std::string& l) { lines.push_back(l); });
    Texture* orange = TextureCache::get()->addImage("orange.png");
    Texture* hollow = TextureCache::get()->addImage("hollow.png");
    Texture* claims = TextureCache::get()->addImage("claims.png");
    ASSERT_TRUE(orange && hollow && claims);
    EXPECT_EQ(orange->width(), 6);
    EXPECT_EQ(orange->height(), 4);
    EXPECT_EQ(hollow->width(), 6);
    EXPECT_FALSE(orange->decoded());
    EXPECT_TRUE(lines.empty());

    DrawList list;
    list.add(quad(orange, 0, 0, 1024, 768, 255, 255, 255, 255));
    list.add(quad(hollow, 0, 0, 512, 768, 255, 255, 255, 255));
    list.add(quad(claims, 0, 0, 512, 768, 255, 255, 255, 255));
    SDL_Surface* px = draw(list, 32, 24);
    ASSERT_TRUE(px);
    EXPECT_TRUE(near(pixelAt(px, 4, 12), {250, 120, 0}, 0)) << "the broken ones draw nothing";
    EXPECT_FALSE(orange->decoded());
    renderer_->render(list, 1024, 768);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Cannot load picture \"hollow.png\"");
    EXPECT_EQ(lines[1], "Cannot load picture \"claims.png\": its chunks run past the end of the file");

    px = draw(list, 32, 24);  // a new renderer
    ASSERT_TRUE(px);
    EXPECT_TRUE(near(pixelAt(px, 28, 12), {250, 120, 0}, 0));
    EXPECT_EQ(lines.size(), 2u);
    setLogCapture(nullptr);
    TextureCache::get()->clear();
}

// A picture stretched to billions of pixels (a squeeze at the int range's
// end did it) reaches the rasteriser cut to the output: the same colours
// where it shows, no overflowing corners, no surface of its whole size. Said
// once; corners that are not numbers draw nothing.
TEST_F(SdlRendererTest, QuadsReachingFarBeyondTheOutputAreCutToIt) {
    RefPtr<Texture> tex(quadrants());
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255}, black{0, 0, 0};
    const Rgb any{-1, -1, -1};  // anything but black
    // The picture's centre on the output's, reaching e design units each way.
    auto around = [](float e, bool turned) {
        const float l = 512 - e, r = 512 + e, b = 384 - e, t = 384 + e;
        if (turned) return std::array<DrawVertex, 4>{{{l, t, 0, 1}, {l, b, 1, 1}, {r, b, 1, 0}, {r, t, 0, 0}}};
        return std::array<DrawVertex, 4>{{{l, b, 0, 1}, {r, b, 1, 1}, {r, t, 1, 0}, {l, t, 0, 0}}};
    };
    struct Case {
        const char* what;
        std::array<DrawVertex, 4> v;
        bool textured;
        Rgb topLeft, topRight, bottomLeft, bottomRight;
        int lines;  // log lines
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"upright, 1e9 each way", around(1e9f, false), true, red, green, blue, white, 1},
        {"upright, 3.7e8 up only", {{{0, 0, 0, 1}, {1024, 0, 1, 1}, {1024, 3.7e8f, 1, 0}, {0, 3.7e8f, 0, 0}}}, true,
         blue, white, blue, white, 1},
        // Big, not far: cut silently where the software copy needs it, else as it is.
        {"a quarter turn, 2000 each way", around(2000, true), true, blue, red, white, green, 0},
        {"an eighth of a turn, 2000 each way", {{{512, 384 - 2800, 0, 1}, {512 + 2800, 384, 1, 1}, {512, 384 + 2800, 1, 0},
                                                 {512 - 2800, 384, 0, 0}}}, true, any, any, any, any, 0},
        {"a quarter turn, 1e9 each way", around(1e9f, true), true, blue, red, white, green, 1},
        // Cut as a polygon (the software renderer's own triangles are not
        // exact): it covers the output.
        {"an eighth of a turn, 1e9 each way", {{{512, 384 - 1.4e9f, 0, 1}, {512 + 1.4e9f, 384, 1, 1}, {512, 384 + 1.4e9f, 1, 0},
                                               {512 - 1.4e9f, 384, 0, 0}}}, true, any, any, any, any, 1},
        {"solid, 2e9 each way", around(2e9f, false), false, white, white, white, white, 1},
        {"off to the side", {{{3e9f, 0, 0, 1}, {4e9f, 0, 1, 1}, {4e9f, 768, 1, 0}, {3e9f, 768, 0, 0}}}, true, black,
         black, black, black, 0},
        {"not a number", {{{nan, 0, 0, 1}, {1024, 0, 1, 1}, {1024, 768, 1, 0}, {0, 768, 0, 0}}}, true, black, black,
         black, black, 1},
        {"just beyond the band: as it is", around(1200, false), true, red, green, blue, white, 0},
    };
    std::vector<std::string> logs;
    eng::setLogCapture([&](const std::string& line) { logs.push_back(line); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logs.clear();
        DrawList list;
        DrawQuad q = quad(c.textured ? tex.get() : nullptr, 0, 0, 1, 1, 255, 255, 255, 255);
        for (int i = 0; i < 4; ++i) q.v[i] = c.v[i];
        list.add(q);
        list.add(q);  // said once a renderer
        SDL_Surface* px = draw(list, 64, 48);
        ASSERT_TRUE(px);
        auto is = [&](int x, int y, Rgb want) {
            const Rgb got = pixelAt(px, x, y);
            return want.r >= 0 ? near(got, want) : !near(got, black) ? ::testing::AssertionSuccess() : near(got, want);
        };
        EXPECT_TRUE(is(8, 8, c.topLeft));
        EXPECT_TRUE(is(56, 8, c.topRight));
        EXPECT_TRUE(is(8, 40, c.bottomLeft));
        EXPECT_TRUE(is(56, 40, c.bottomRight));
        EXPECT_EQ(logs.size(), static_cast<size_t>(c.lines));
    }
    eng::setLogCapture(nullptr);
}
