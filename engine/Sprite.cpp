#include "engine/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cerrno>
#include <cstring>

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

// ---- decoding -----------------------------------------------------------------

namespace {

bool readFully(int fd, unsigned char* to, size_t n) {
    while (n > 0) {
        const ssize_t r = ::read(fd, to, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        to += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

uint32_t bigEndian(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Far more than any picture within the side bound compresses to.
constexpr off_t kMaxPictureFileBytes = 256 << 20;

}  // namespace

void* decodePng(const std::string& path, std::string& error) {
    error.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    std::string bytes;
    // Signature, then the IHDR chunk, which must come first: its length,
    // type, width and height.
    unsigned char head[24];
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && readFully(fd, head, sizeof head) &&
              memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0 && memcmp(head + 12, "IHDR", 4) == 0;
    if (ok) {
        const uint32_t w = bigEndian(head + 16), h = bigEndian(head + 20);
        if (w > kMaxPictureSide || h > kMaxPictureSide) {
            error = "it claims " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than the " +
                    std::to_string(kMaxPictureSide) + " x " + std::to_string(kMaxPictureSide) + " a picture may have";
            ok = false;
        } else if (st.st_size > kMaxPictureFileBytes) {
            error = "the file is " + std::to_string(st.st_size) + " bytes, far more than such a picture needs";
            ok = false;
        }
    }
    if (ok) {
        // Decoded from what was read, so the header checked is the one used.
        bytes.assign(reinterpret_cast<const char*>(head), sizeof head);
        unsigned char buf[65536];
        for (;;) {
            const ssize_t r = ::read(fd, buf, sizeof buf);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) {
                ok = r == 0;
                break;
            }
            bytes.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(r));
            if (static_cast<off_t>(bytes.size()) > kMaxPictureFileBytes) {
                ok = false;
                break;
            }
        }
    }
    ::close(fd);
    if (!ok) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = rw ? IMG_LoadPNG_RW(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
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
    std::string why;
    auto* rgba = path.empty() ? nullptr : static_cast<SDL_Surface*>(decodePng(path, why));
    if (!rgba) {
        // Once per name: a missing frame inside a looping animation must not
        // flood the log.
        missing_[file] = true;
        if (why.empty()) log("Cannot load picture \"%s\"", file.c_str());
        else log("Cannot load picture \"%s\": %s", file.c_str(), why.c_str());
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
