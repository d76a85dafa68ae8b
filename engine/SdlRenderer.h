// The SDL2 drawing backend: a draw list turned into pixels through an
// SDL_Renderer (a window's, or a software one on an offscreen surface).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

namespace eng {

class SdlRenderer : public RenderBackend {
public:
    // Draws through an existing renderer (a window's); not owned.
    explicit SdlRenderer(SDL_Renderer* renderer);
    // A software renderer on its own surface of w x h pixels; needs no video
    // subsystem. Null (and one log line) when SDL cannot make one.
    static std::unique_ptr<SdlRenderer> createOffscreen(int w, int h);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears to black and draws the list, the design rectangle stretched
    // exactly over the whole output. Does not present.
    void render(const DrawList& list, float designW, float designH) override;
    void present();

    int outputWidth() const;
    int outputHeight() const;
    // The output as drawn so far (call before present): a new RGBA32
    // surface the caller frees, or null.
    SDL_Surface* readPixels() const;
    // readPixels written as PNG; false (and one log line) on failure.
    bool savePng(const std::string& path) const;

    SDL_Renderer* sdl() const { return renderer_; }
    // GPU-side textures this renderer holds now (tests).
    size_t liveTextures() const { return live_.size(); }
    // Output pixels the last render's quads covered, overlaps counted each
    // time: the rasteriser's work.
    double coveredPixels() const { return covered_; }

    struct Handle;  // what Texture::gpu points to

private:
    SdlRenderer() = default;
    // The picture's GPU copy, uploaded on first use: unfiltered when that
    // first draw is a 1:1 copy, filtered again once it is drawn otherwise.
    Handle* textureFor(Texture* tex, const DrawQuad& q, const float* px);
    Handle* cachedHandle(const Texture* tex) const;  // this renderer's copy, if any
    void flush();
    bool drawAsRect(const DrawQuad& q, SDL_Texture* t, int blendMode, const float* px);
    void drawCut(const DrawQuad& q, SDL_Texture* t, int blendMode, const float* px, float w, float h);
    static void releaseHandle(void* h);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen target, owned with the renderer
    bool owns_ = false;
    bool software_ = false;
    std::unordered_set<Handle*> live_;

    // The batch being built: triangles sharing one texture and blend mode.
    // Opaque pictures at full opacity are copied unblended.
    SDL_Texture* batchTex_ = nullptr;
    int batchBlend_ = 0;  // an SDL_BlendMode
    std::vector<SDL_Vertex> vertices_;  // room for the whole list; the batch is the first used_
    size_t used_ = 0;
    double covered_ = 0;
    bool saidCut_ = false, saidNotANumber_ = false;  // each said once
    std::vector<int> indices_;
};

}  // namespace eng
