// Pictures: textures through a shared cache, sprites, frame animations data.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Pictures.h"

namespace eng {

// A picture. Its size is known from the start; `pixels` (backend data, an
// SDL_Surface in RGBA) of a picture file are decoded when first asked for,
// normally when it is first drawn. `gpu` is whatever the renderer made of
// it, created lazily.
class Texture : public Ref {
public:
    ~Texture() override;
    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Null when a picture file cannot be decoded (said once in the log).
    void* pixels();
    // Frees a picture file's CPU copy once a renderer holds its own; pixels()
    // decodes it again if ever needed. Generated pixels are kept.
    void dropPixels();
    bool decoded() const { return pixels_ != nullptr; }
    // A picture file's: it can be read again, unlike generated pixels.
    bool fromFile() const { return !path_.empty(); }
    void* gpu = nullptr;
    void (*releaseGpu)(void*) = nullptr;

    // Takes ownership of backend pixels of w x h.
    static Texture* fromPixels(const std::string& name, void* pixels, int w, int h);
    // Takes ownership of an SDL_Surface* given as void* (defined by the backend).
    static Texture* fromSurface(const std::string& name, void* surface);
    // A picture file of a known size, decoded on demand.
    static Texture* fromFile(const std::string& name, const std::string& path, int w, int h);

private:
    std::string name_, path_;  // path_: "" for generated pixels
    int width_ = 0, height_ = 0;
    void* pixels_ = nullptr;
    bool undecodable_ = false;
};

// One texture per file name, made on first use from the file's header and
// kept while anything uses it: releaseUnused() (the director's, after a
// scene switch) lets go of the picture files no node holds any more, so the
// pictures of the scenes before do not pile up. A picture whose header is
// missing, foreign or too large logs one line naming it (once) and gives
// nullptr.
class TextureCache {
public:
    static TextureCache* get();
    Texture* addImage(const std::string& file);
    void add(const std::string& key, Texture* tex);  // generated textures (particles)
    void dropGpuTextures();  // renderer gone: forget every gpu handle
    void clear();
    // Drops the picture files only the cache holds; their names are read
    // again (header now, pixels when drawn) if ever asked for. Generated
    // textures stay: nothing could make them again. Returns how many went.
    size_t releaseUnused();
    size_t size() const { return textures_.size(); }  // pictures held

private:
    std::map<std::string, RefPtr<Texture>> textures_;
    std::map<std::string, bool> missing_;
};

class Sprite : public Node {
public:
    // Never null: a missing picture gives an empty sprite of size 0 x 0.
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture* tex);

    // Replaces the picture; the content size follows the new one. Every other
    // property, the children and the running actions are kept.
    void setTexture(const std::string& file);
    void setTexture(Texture* tex);
    Texture* getTexture() const { return texture_.get(); }
    // File name of the picture shown now ("" for an empty sprite).
    const std::string& getFileName() const { return file_; }

    // Drawing flags only: no effect on scale, box or anchor.
    void setFlipX(bool f) { flipX_ = f; }
    void setFlipY(bool f) { flipY_ = f; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    // Additive blending (particle-like glows).
    void setAdditive(bool a) { additive_ = a; }

    void draw(DrawList& list, const AffineTransform& nodeToWorld) const override;

private:
    RefPtr<Texture> texture_;
    std::string file_;
    bool flipX_ = false, flipY_ = false, additive_ = false;
};

// Ordered picture files (a file may repeat) with one delay per frame.
class FrameAnimation : public Ref {
public:
    static FrameAnimation* create(const std::vector<std::string>& files, float delayPerFrame);
    const std::vector<std::string>& frames() const { return frames_; }
    float delayPerFrame() const { return delay_; }
    double duration() const { return frames_.size() * static_cast<double>(delay_); }

private:
    std::vector<std::string> frames_;
    float delay_ = 0;
};

}  // namespace eng
