/*
 * Turns picture names into shared textures and puts them into the draw list as sprites. The cache
 * reads only the head and the closing bytes of a PNG, then makes a texture that knows its size and
 * path; decoding waits until the pixels are first asked for. Pixels that came from a file can
 * therefore be dropped and decoded again, while those handed over in memory are the only copy and
 * stay. Names that failed to load are remembered beside the loaded ones.
 */
#include "engine/Sprite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace eng {

// ---- Texture ------------------------------------------------------------------

Texture::~Texture() {
    // dropGpuTextures() nulls the handle after releasing it, which keeps this from releasing it
    // twice.
    if (gpu && releaseGpu) releaseGpu(gpu);
    if (pixels_) freePixels(pixels_);
}

Texture* Texture::fromPixels(const std::string& name, void* pixels, int w, int h) {
    // On success the texture owns the pixels and its destructor frees them with freePixels(), so
    // the caller must not free them too.
    if (!pixels) return nullptr;
    Texture* t = fromFile(name, "", w, h);  // no file: the pixels stay
    t->pixels_ = pixels;
    return t;
}

Texture* Texture::fromFile(const std::string& name, const std::string& path, int w, int h) {
    auto* t = new Texture();
    t->name_ = name;
    t->path_ = path;
    t->width_ = w;
    t->height_ = h;
    t->autorelease();
    return t;
}

void* Texture::pixels() {
    if (pixels_ || path_.empty() || undecodable_) return pixels_;
    std::string why;
    pixels_ = decodePng(path_, why);
    if (!pixels_) {
        // Once: a broken picture in a looping animation must not flood the log.
        undecodable_ = true;
        if (why.empty()) log("Cannot load picture \"%s\"", name_.c_str());
        else log("Cannot load picture \"%s\": %s", name_.c_str(), why.c_str());
    }
    return pixels_;
}

void Texture::dropPixels() {
    // Without a path there is nothing to decode again from. Pointers got earlier from pixels()
    // dangle after this.
    if (path_.empty() || !pixels_) return;
    freePixels(pixels_);
    pixels_ = nullptr;
}

// ---- picture headers ------------------------------------------------------------

namespace {

bool readFully(int fd, unsigned char* to, size_t n) {
    while (n > 0) {
        // A read may return fewer bytes than asked, so the loop goes on from where it stopped; the
        // end of the file before n bytes is a failure.
        const ssize_t r = ::read(fd, to, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        to += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

uint32_t bigEndian(const unsigned char* p) {
    // Each high byte is widened before its shift, as 0x80 << 24 would not fit an int. Bytes 00 00
    // 02 80 give 2 * 256 + 128 = 640.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Far more than any picture within the side bound compresses to.
constexpr long long kMaxPictureFileBytes = 256 << 20;

}  // namespace

// Reads bytes 0 to 23 of head, so the caller must have filled at least those. An empty error with
// false means not a PNG, or a side of zero.
bool checkPngHead(const unsigned char* head, long long fileBytes, unsigned& w, unsigned& h, std::string& error) {
    error.clear();
    if (memcmp(head, "\x89PNG\r\n\x1a\n", 8) != 0 || memcmp(head + 12, "IHDR", 4) != 0) return false;
    w = bigEndian(head + 16);
    h = bigEndian(head + 20);
    // Compared while unsigned: a header can claim up to 4294967295, more than an int holds.
    if (w > kMaxPictureSide || h > kMaxPictureSide) {
        error = "it claims " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than the " +
                std::to_string(kMaxPictureSide) + " x " + std::to_string(kMaxPictureSide) + " a picture may have";
        return false;
    }
    if (fileBytes > kMaxPictureFileBytes) {
        error = "the file is " + std::to_string(fileBytes) + " bytes, far more than such a picture needs";
        return false;
    }
    return w > 0 && h > 0;
}

bool readPngSize(const std::string& path, int& w, int& h, std::string& error) {
    error.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    unsigned char head[kPngHeadBytes], tail[12];
    unsigned pw = 0, ph = 0;
    // The chain stops at the first failure but still reaches the close. A file of 1000 bytes has
    // its tail read from offset 988; a file cut short, or with bytes after the closing chunk, is
    // refused.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && readFully(fd, head, sizeof head) &&
              checkPngHead(head, st.st_size, pw, ph, error);
    // The closing chunk: empty, "IEND", its fixed checksum.
    ok = ok && st.st_size >= kPngHeadBytes + static_cast<off_t>(sizeof tail) &&
         ::pread(fd, tail, sizeof tail, st.st_size - static_cast<off_t>(sizeof tail)) == static_cast<ssize_t>(sizeof tail) &&
         memcmp(tail, "\0\0\0\0IEND\xae\x42\x60\x82", sizeof tail) == 0;
    ::close(fd);
    if (!ok) return false;
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    return true;
}

// ---- TextureCache -------------------------------------------------------------

TextureCache* TextureCache::get() {
    static TextureCache cache;
    return &cache;
}

Texture* TextureCache::addImage(const std::string& file) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second.get();
    // A name that failed is not looked up on disk again until add() supplies it or clear() forgets
    // it.
    if (missing_.count(file)) return nullptr;

    const std::string path = Assets::fullPath(file);
    std::string why;
    int w = 0, h = 0;
    if (path.empty() || !readPngSize(path, w, h, why)) {
        // Once per name: a missing frame inside a looping animation must not
        // flood the log.
        missing_[file] = true;
        if (why.empty()) log("Cannot load picture \"%s\"", file.c_str());
        else log("Cannot load picture \"%s\": %s", file.c_str(), why.c_str());
        return nullptr;
    }
    Texture* tex = Texture::fromFile(file, path, w, h);
    textures_[file] = tex;
    return tex;
}

void TextureCache::add(const std::string& key, Texture* tex) {
    if (!tex) return;
    textures_[key] = tex;
    // Otherwise the name would still count as missing if its texture later left the cache.
    missing_.erase(key);
}

void TextureCache::dropGpuTextures() {
    for (auto& kv : textures_) {
        Texture* t = kv.second.get();
        if (t->gpu && t->releaseGpu) t->releaseGpu(t->gpu);
        t->gpu = nullptr;
    }
}

size_t TextureCache::releaseUnused() {
    size_t gone = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 means that only the cache holds the texture. Those without a file stay,
        // since addImage() could not bring them back.
        if (it->second->referenceCount() == 1 && it->second->fromFile()) {
            it = textures_.erase(it);
            ++gone;
        } else {
            ++it;
        }
    }
    return gone;
}

void TextureCache::clear() {
    // Sprites keep the textures they hold; the next addImage() of the same name makes a second
    // one.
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
    // A null texture empties the name and the size as well, so nothing of the previous picture
    // remains.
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
    // Only names are kept here, so a missing frame does not show yet; a negative delay counts as
    // 0.
    a->delay_ = delayPerFrame < 0 ? 0 : delayPerFrame;
    a->autorelease();
    return a;
}

}  // namespace eng
