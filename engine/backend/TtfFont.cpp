// Text through SDL_ttf: measuring, wrapping at spaces and rendering white
// RGBA pictures (the label tints them when drawn). The library is opened by
// the first text measured or drawn (RuntimeLibraries.h).
#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/Assets.h"
#include "engine/FontMap.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/backend/RuntimeLibraries.h"

namespace eng {

namespace {
bool readable(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A folder named by setFontFolder, the only place looked in when set.
std::string& fontFolder() {
    static std::string dir;
    return dir;
}
bool& noFontSaid() {
    static bool said = false;
    return said;
}

// The game's fonts travel in the asset folder's fonts/; the Debian font
// packages' copies serve a folder without them (a test's scratch folder).
std::string gameFont(const char* file, const char* packageDir) {
    if (!fontFolder().empty()) return fontFolder() + "/" + packageDir + file;
    std::string path = Assets::fullPath(std::string("fonts/") + file);
    if (!path.empty()) return path;
    path = std::string("/usr/share/fonts/truetype/") + packageDir + file;
    return readable(path) ? path : "";
}
}  // namespace

void setFontFolder(const std::string& dir) {
    fontFolder() = dir;
    noFontSaid() = false;
}

std::string fontFileFor(const std::string& name) {
    if (name == "Arial") return gameFont("LiberationSans-Regular.ttf", "liberation/");
    if (name == "Cambria") return gameFont("Caladea-Regular.ttf", "crosextra/");
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ttf") == 0 && readable(name)) return name;
    return "";
}

std::string defaultFontFile() { return fontFileFor("Arial"); }

bool checkFonts() {
    for (const char* name : {"Arial", "Cambria"})
        if (readable(fontFileFor(name))) return true;
    if (!noFontSaid())
        log("fonts: no font file can be read (%s, %s); every text is missing, the safety warning included",
            fontFileFor("Arial").c_str(), fontFileFor("Cambria").c_str());
    noFontSaid() = true;
    return false;
}

namespace {

class TtfFontBackend : public FontBackend {
public:
    ~TtfFontBackend() override {
        for (auto& kv : fonts_)
            if (kv.second && ttf_) ttf_->CloseFont(kv.second);
    }

    Size measure(const std::string& text, const std::string& font, float size, const Size& dims,
                 TextAlign) override {
        if (dims.width > 0 && dims.height > 0) return dims;
        TTF_Font* f = open(font, size);
        const std::vector<std::string> lines = layout(f, text, size, dims.width);
        if (lines.empty()) return Size(dims.width > 0 ? dims.width : 0, 0);
        float w = 0;
        for (const std::string& l : lines) w = std::max(w, static_cast<float>(lineWidth(f, l, size)));
        const float h = static_cast<float>(lines.size() * lineHeight(f, size));
        return Size(dims.width > 0 ? dims.width : w, dims.height > 0 ? dims.height : h);
    }

    Texture* render(const std::string& text, const std::string& font, float size, const Size& dims,
                    TextAlign align) override {
        TTF_Font* f = open(font, size);
        if (!f) return nullptr;
        const Size box = measure(text, font, size, dims, align);
        const int w = static_cast<int>(std::ceil(box.width)), h = static_cast<int>(std::ceil(box.height));
        if (w <= 0 || h <= 0) return nullptr;
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!out) return nullptr;
        SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
        const std::vector<std::string> lines = layout(f, text, size, dims.width);
        const int skip = lineHeight(f, size);
        int y = 0;
        for (const std::string& line : lines) {
            if (y >= h) break;  // overflow below the box is clipped
            if (!line.empty()) {
                SDL_Surface* glyphs = ttf_->RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
                if (glyphs) {
                    SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
                    int x = 0;
                    if (align == TextAlign::Center) x = (w - glyphs->w) / 2;
                    else if (align == TextAlign::Right) x = w - glyphs->w;
                    SDL_Rect dst{x, y, glyphs->w, glyphs->h};
                    SDL_BlitSurface(glyphs, nullptr, out, &dst);
                    SDL_FreeSurface(glyphs);
                }
            }
            y += skip;
        }
        return Texture::fromSurface("", out);
    }

private:
    // Null without a font: the text is then measured roughly and not drawn.
    TTF_Font* open(const std::string& font, float size) {
        ttf_ = ttfLibrary();  // says its one line when it cannot
        if (!ttf_) return nullptr;
        if (!ttf_->WasInit() && ttf_->Init() != 0) {
            if (!initFailedLogged_) log("Font system unavailable: %s", TTF_GetError());
            initFailedLogged_ = true;
            return nullptr;
        }
        const int pt = std::max(1, static_cast<int>(std::lround(size)));
        std::string file = fontFileFor(font);
        if (file.empty()) file = defaultFontFile();
        const auto key = std::make_pair(file, pt);
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        TTF_Font* f = file.empty() ? nullptr : ttf_->OpenFont(file.c_str(), pt);
        if (!f) {
            // Unknown or unreadable: the default font at the same size.
            const std::string fallback = defaultFontFile();
            f = fallback.empty() || fallback == file ? nullptr : ttf_->OpenFont(fallback.c_str(), pt);
            // No font at all is said once (at start, by checkFonts), not at every size.
            if (!f && checkFonts()) log("Cannot open font \"%s\" nor the default font", font.c_str());
        }
        fonts_[key] = f;
        return f;
    }

    int lineWidth(TTF_Font* f, const std::string& s, float size) {
        if (s.empty()) return 0;
        int w = 0, h = 0;
        if (f && ttf_->SizeUTF8(f, s.c_str(), &w, &h) == 0) return w;
        return static_cast<int>(std::ceil(s.size() * size * 0.5f));  // no font: a rough guess
    }

    int lineHeight(TTF_Font* f, float size) {
        if (f) return ttf_->FontLineSkip(f);
        return static_cast<int>(std::ceil(size * 1.2f));
    }

    // Lines of the text: its own line breaks, then greedy wrapping at spaces
    // within `width` (0: no wrapping). A word wider than the width keeps a
    // line of its own.
    std::vector<std::string> layout(TTF_Font* f, const std::string& text, float size, float width) {
        std::vector<std::string> out;
        if (text.empty()) return out;
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const std::string para = text.substr(start, end - start);
            if (width <= 0) {
                out.push_back(para);
            } else {
                std::string line;
                size_t p = 0;
                while (p <= para.size()) {
                    size_t q = para.find(' ', p);
                    if (q == std::string::npos) q = para.size();
                    const std::string word = para.substr(p, q - p);
                    const std::string candidate = line.empty() ? word : line + " " + word;
                    if (!line.empty() && lineWidth(f, candidate, size) > width) {
                        out.push_back(line);
                        line = word;
                    } else {
                        line = candidate;
                    }
                    p = q + 1;
                }
                out.push_back(line);
            }
            start = end + 1;
        }
        return out;
    }

    const TtfLibrary* ttf_ = nullptr;  // set by open(); every font below came from it
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    bool initFailedLogged_ = false;
};

}  // namespace

FontBackend* ttfFontBackend() {
    // Never destroyed: fonts outlive every label, even in static destruction.
    static TtfFontBackend* backend = new TtfFontBackend();
    return backend;
}

}  // namespace eng
