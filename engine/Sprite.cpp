#include "engine/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace eng {

// ---- Texture ------------------------------------------------------------------

Texture::~Texture() {
    if (gpu && releaseGpu) releaseGpu(gpu);
    if (pixels_) SDL_FreeSurface(static_cast<SDL_Surface*>(pixels_));
}

Texture* Texture::fromSurface(const std::string& name, void* surface) {
    auto* s = static_cast<SDL_Surface*>(surface);
    if (!s) return nullptr;
    auto* t = new Texture();
    t->name_ = name;
    t->width_ = s->w;
    t->height_ = s->h;
    t->pixels_ = s;
    t->autorelease();
    return t;
}

// ---- TextureCache -------------------------------------------------------------

TextureCache* TextureCache::get() {
    static TextureCache cache;
    return &cache;
}

Texture* TextureCache::addImage(const std::string& file) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second.get();
    if (missing_.count(file)) return nullptr;

    const std::string path = Assets::fullPath(file);
    SDL_Surface* loaded = path.empty() ? nullptr : IMG_Load(path.c_str());
    SDL_Surface* rgba = nullptr;
    if (loaded) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    if (!rgba) {
        // Once per name: a missing frame inside a looping animation must not
        // flood the log.
        missing_[file] = true;
        log("Cannot load picture \"%s\"", file.c_str());
        return nullptr;
    }
    Texture* tex = Texture::fromSurface(file, rgba);
    textures_[file] = tex;
    return tex;
}

void TextureCache::add(const std::string& key, Texture* tex) {
    if (!tex) return;
    textures_[key] = tex;
    missing_.erase(key);
}

void TextureCache::dropGpuTextures() {
    for (auto& kv : textures_) {
        Texture* t = kv.second.get();
        if (t->gpu && t->releaseGpu) t->releaseGpu(t->gpu);
        t->gpu = nullptr;
    }
}

void TextureCache::clear() {
    textures_.clear();
    missing_.clear();
}

// ---- Sprite -------------------------------------------------------------------

Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    s->init();
    s->setTexture(file);
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture* tex) {
    auto* s = new Sprite();
    s->init();
    s->setTexture(tex);
    s->autorelease();
    return s;
}

void Sprite::setTexture(const std::string& file) {
    // A missing picture gives an empty sprite (0 x 0, name "").
    setTexture(TextureCache::get()->addImage(file));
}

void Sprite::setTexture(Texture* tex) {
    texture_ = tex;
    file_ = tex ? tex->name() : std::string();
    setContentSize(tex ? Size(static_cast<float>(tex->width()), static_cast<float>(tex->height())) : Size());
}

void Sprite::draw(DrawList& list, const AffineTransform& nodeToWorld) const {
    if (!texture_) return;
    const Size& cs = getContentSize();
    list.addPicture(texture_.get(), nodeToWorld, cs.width, cs.height, getColor(), getOpacity(),
                    additive_ ? Blend::Additive : Blend::Normal, flipX_, flipY_);
}

// ---- FrameAnimation -------------------------------------------------------------

FrameAnimation* FrameAnimation::create(const std::vector<std::string>& files, float delayPerFrame) {
    auto* a = new FrameAnimation();
    a->frames_ = files;
    a->delay_ = delayPerFrame < 0 ? 0 : delayPerFrame;
    a->autorelease();
    return a;
}

}  // namespace eng
