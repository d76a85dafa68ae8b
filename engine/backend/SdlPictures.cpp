// Picture decoding and pixel memory for the core: SDL surfaces in RGBA32.
#include <SDL.h>
#include <SDL_image.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/Pictures.h"
#include "engine/Sprite.h"

namespace eng {

namespace {

// Every chunk (length, type, data, checksum) must lie within the file: the
// PNG library otherwise spins for minutes over a chunk claiming megabytes
// that a few hundred bytes cannot hold.
bool chunksFit(const std::string& bytes) {
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        const uint64_t length = (uint64_t{p[0]} << 24) | (uint64_t{p[1]} << 16) | (uint64_t{p[2]} << 8) | p[3];
        if (length > bytes.size() - at - 12) return false;
        if (memcmp(p + 4, "IEND", 4) == 0) return true;
        at += 12 + static_cast<size_t>(length);
    }
    return false;
}

}  // namespace

void* decodePng(const std::string& path, std::string& error) {
    error.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    std::string bytes(kPngHeadBytes, '\0');
    auto* head = reinterpret_cast<unsigned char*>(&bytes[0]);
    unsigned w = 0, h = 0;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              ::read(fd, head, kPngHeadBytes) == kPngHeadBytes && checkPngHead(head, st.st_size, w, h, error);
    if (ok) {
        // Decoded from what was read, so the header checked is the one used.
        // fstat gave the size; a file that grows meanwhile stops there.
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t at = kPngHeadBytes;
        while (at < bytes.size()) {
            const ssize_t r = ::read(fd, &bytes[at], bytes.size() - at);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            at += static_cast<size_t>(r);
        }
        bytes.resize(at);
    }
    ::close(fd);
    if (!ok) return nullptr;
    if (!chunksFit(bytes)) {
        error = "its chunks run past the end of the file";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = rw ? IMG_LoadPNG_RW(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!loaded) return nullptr;
    // A picture with alpha comes in as RGBA32 already: a copy would cost as
    // much as a third of decoding it.
    if (loaded->format->format == SDL_PIXELFORMAT_RGBA32) return loaded;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

void* makePixels(int w, int h, const uint8_t* rgba) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y)
        memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, rgba + static_cast<size_t>(y) * w * 4,
               static_cast<size_t>(w) * 4);
    return s;
}

void freePixels(void* pixels) { SDL_FreeSurface(static_cast<SDL_Surface*>(pixels)); }

Texture* Texture::fromSurface(const std::string& name, void* surface) {
    auto* s = static_cast<SDL_Surface*>(surface);
    return s ? fromPixels(name, s, s->w, s->h) : nullptr;
}

}  // namespace eng
