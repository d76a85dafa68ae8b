// Text through SDL_ttf: measuring, wrapping at spaces and rendering white
// RGBA pictures (the label tints them when drawn). The library is opened by
// the first text measured or drawn (RuntimeLibraries.h).
#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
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

// A language's font: for which of the game's two font names, and how its
// script is shaped (a HarfBuzz script tag, and right to left for Arabic).
struct LanguageFont {
    const char* code;
    const char* file;  // in fonts/lang/
    bool sans, serif;  // replaces "Arial", "Cambria"
    bool rightToLeft;
    const char* script;  // null: no shaping asked for
};
const LanguageFont kLanguageFonts[] = {
    {"zh", "zh.otf", true, true, false, nullptr},  {"ja", "ja.otf", true, true, false, nullptr},
    {"ko", "ko.otf", true, true, false, nullptr},  {"ar", "ar.ttf", true, true, true, "Arab"},
    {"hi", "hi.ttf", true, true, false, "Deva"},   {"ru", "ru-serif.ttf", false, true, false, nullptr},
};
const LanguageFont* languageFontOf(const std::string& code) {
    for (const LanguageFont& f : kLanguageFonts)
        if (code == f.code) return &f;
    return nullptr;
}
const LanguageFont*& currentLanguageFont() {
    static const LanguageFont* font = nullptr;
    return font;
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

namespace {
std::string languageFontFile(const LanguageFont& f) {
    if (!fontFolder().empty()) return fontFolder() + "/lang/" + f.file;
    return Assets::fullPath(std::string("fonts/lang/") + f.file);
}
}  // namespace

void setFontLanguage(const std::string& code) { currentLanguageFont() = languageFontOf(code); }

bool canDrawLanguage(const std::string& code) {
    const LanguageFont* f = languageFontOf(code);
    if (!f) return true;
    if (!readable(languageFontFile(*f))) return false;
    if (!f->script) return true;
    const TtfLibrary* ttf = ttfLibrary();
    int major = 0, minor = 0, patch = 0;
    if (ttf) ttf->GetHarfBuzzVersion(&major, &minor, &patch);
    return major > 0;
}

std::string fontFileFor(const std::string& name) {
    const LanguageFont* lang = currentLanguageFont();
    if (lang && ((name == "Arial" && lang->sans) || (name == "Cambria" && lang->serif))) {
        const std::string file = languageFontFile(*lang);
        if (readable(file)) return file;
    }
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

// Where a line may break: a piece of text and what joins it to the one
// before (a space, or nothing between two ideographs).
struct Piece {
    std::string text;
    std::string joint;
};

// The code point starting at s[i]; i moves past it. A broken sequence is
// taken byte by byte.
char32_t nextCodePoint(const std::string& s, size_t& i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (length == 1 || i + length > s.size()) {
        ++i;
        return c;
    }
    char32_t cp = c & (0x7F >> length);
    for (int k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += length;
    return cp;
}

// Chinese and Japanese characters: a line may break before or after each.
bool breaksAround(char32_t c) {
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}
// Marks that never start a line (closing punctuation, small kana, the long
// vowel mark), and those that never end one.
bool neverStartsALine(char32_t c) {
    static const char32_t marks[] = {0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF01, 0xFF1F, 0xFF1A, 0xFF1B, 0xFF09,
                                     0x300D, 0x300F, 0x3009, 0x300B, 0x3015, 0x30FC, 0x30FB, 0x3063, 0x30C3,
                                     0x3083, 0x3085, 0x3087, 0x30E3, 0x30E5, 0x30E7, 0x3041, 0x3043, 0x3045,
                                     0x3047, 0x3049, '!', '?', ',', '.', ':', ';', ')'};
    for (char32_t m : marks)
        if (c == m) return true;
    return false;
}
bool neverEndsALine(char32_t c) { return c == 0xFF08 || c == 0x300C || c == 0x300E || c == 0x3008 || c == 0x300A; }

// A word of text split where a line may break inside it: between Chinese
// and Japanese characters. The first piece keeps `joint`.
std::vector<Piece> splitWord(const std::string& word, const std::string& joint) {
    std::vector<Piece> pieces;
    std::string piece, glue = joint;
    char32_t before = 0;
    for (size_t i = 0; i < word.size();) {
        const size_t at = i;
        const char32_t c = nextCodePoint(word, i);
        if (!piece.empty() && (breaksAround(c) || breaksAround(before)) && !neverStartsALine(c) &&
            !neverEndsALine(before)) {
            pieces.push_back({piece, glue});
            piece.clear();
            glue.clear();
        }
        piece.append(word, at, i - at);
        before = c;
    }
    pieces.push_back({piece, glue});
    return pieces;
}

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
        // A right-to-left text starts at the right: "left" means its start.
        if (align == TextAlign::Left && rightToLeft_.count(f)) align = TextAlign::Right;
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
        if (f) shape(f, file);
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

    // A language font's script and direction, for HarfBuzz to shape with.
    void shape(TTF_Font* f, const std::string& file) {
        for (const LanguageFont& lang : kLanguageFonts) {
            if (file != languageFontFile(lang)) continue;
            if (lang.script) ttf_->SetFontScriptName(f, lang.script);
            if (lang.rightToLeft) {
                ttf_->SetFontDirection(f, TTF_DIRECTION_RTL);
                rightToLeft_.insert(f);
            }
        }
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

    // Lines of the text: its own line breaks, then greedy wrapping within
    // `width` (0: no wrapping). A piece wider than the width keeps a line of
    // its own.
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
                // Lines break at spaces; a word too wide for a line of its own
                // (Chinese has no spaces) breaks between its characters.
                std::vector<Piece> pieces;
                size_t p = 0;
                while (p <= para.size()) {
                    size_t q = para.find(' ', p);
                    if (q == std::string::npos) q = para.size();
                    const std::string word = para.substr(p, q - p);
                    const std::string joint = p == 0 ? "" : " ";
                    if (lineWidth(f, word, size) > width) {
                        for (Piece& piece : splitWord(word, joint)) pieces.push_back(std::move(piece));
                    } else {
                        pieces.push_back({word, joint});
                    }
                    p = q + 1;
                }
                std::string line;
                for (const Piece& piece : pieces) {
                    const std::string candidate = line.empty() ? piece.text : line + piece.joint + piece.text;
                    if (!line.empty() && lineWidth(f, candidate, size) > width) {
                        out.push_back(line);
                        line = piece.text;
                    } else {
                        line = candidate;
                    }
                }
                out.push_back(line);
            }
            start = end + 1;
        }
        return out;
    }

    const TtfLibrary* ttf_ = nullptr;  // set by open(); every font below came from it
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::set<TTF_Font*> rightToLeft_;
    bool initFailedLogged_ = false;
};

}  // namespace

FontBackend* ttfFontBackend() {
    // Never destroyed: fonts outlive every label, even in static destruction.
    static TtfFontBackend* backend = new TtfFontBackend();
    return backend;
}

}  // namespace eng
