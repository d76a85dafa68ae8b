#include "engine/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/Log.h"
#include "engine/Sprite.h"

namespace eng {

// A texture's GPU copy. It belongs to the Texture (freed through
// releaseGpu); the renderer only tracks it so that it can let go of the SDL
// texture when the renderer goes first. An orphaned handle has no owner and
// is rebuilt on the next use.
struct SdlRenderer::Handle {
    SDL_Texture* tex = nullptr;
    SdlRenderer* owner = nullptr;
    bool opaque = false;   // every pixel's alpha is 255: drawn unblended at full opacity
    bool flat = false;     // one colour throughout: a whole-window copy is a fill
    SDL_Color colour{};    // that colour
    bool nearest = false;  // uploaded for 1:1 copies only
    // Where the picture has any alpha, a texel of margin around it, in
    // texture coordinates (u0, v0, u1, v1): what lies outside draws nothing.
    float content[4] = {0, 0, 1, 1};
    bool trimmed() const { return content[0] > 0 || content[1] > 0 || content[2] < 1 || content[3] < 1; }
};

namespace {

// One pass over the pixels when they are uploaded: are they all opaque, all
// one colour, and where is anything visible at all?
void scan(SDL_Surface* s, SdlRenderer::Handle& h) {
    h.opaque = !SDL_ISPIXELFORMAT_ALPHA(s->format->format);
    h.flat = false;
    if (s->format->format != SDL_PIXELFORMAT_RGBA32 || s->w <= 0 || s->h <= 0) return;
    const auto* first = static_cast<const Uint8*>(s->pixels);
    uint32_t want;
    memcpy(&want, first, 4);
    bool allOpaque = true, same = true;
    int x0 = s->w, x1 = -1, y0 = s->h, y1 = -1;
    // Each question in its own loop that stops once answered: a picture is
    // scanned as it is uploaded, the splash before the first frame.
    for (int y = 0; y < s->h; ++y) {
        const auto* row = first + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; allOpaque && x < s->w; ++x) allOpaque = row[4 * x + 3] == 255;
        for (int x = 0; same && x < s->w; ++x) same = memcmp(row + 4 * x, &want, 4) == 0;
        int left = 0, right = s->w - 1;
        while (left <= right && row[4 * left + 3] == 0) ++left;
        if (left > right) continue;  // an empty row
        while (row[4 * right + 3] == 0) --right;
        x0 = std::min(x0, left);
        x1 = std::max(x1, right);
        y0 = std::min(y0, y);
        y1 = y;
    }
    h.opaque = allOpaque;
    h.flat = same;
    h.colour = {first[0], first[1], first[2], first[3]};
    if (x1 < 0) return;  // nothing visible: left whole, the draw is cheap to keep
    // One texel of margin: a filtered sample reaches one texel beyond its own.
    const float w = static_cast<float>(s->w), hh = static_cast<float>(s->h);
    h.content[0] = static_cast<float>(std::max(0, x0 - 1)) / w;
    h.content[1] = static_cast<float>(std::max(0, y0 - 1)) / hh;
    h.content[2] = static_cast<float>(std::min(s->w, x1 + 2)) / w;
    h.content[3] = static_cast<float>(std::min(s->h, y1 + 2)) / hh;
}

bool whole(float v) { return std::fabs(v - std::round(v)) < 1e-3f; }

// The corners in pixels (LL, LR, UR, UL, x then y) form an upright rectangle.
bool axisAligned(const float* px) { return px[1] == px[3] && px[5] == px[7] && px[0] == px[6] && px[2] == px[4]; }

// The texture coordinates run along the quad's edges: u changes only from
// left to right, v only from bottom to top (as every picture's quad has them).
bool uvAlongEdges(const DrawVertex* v) {
    return v[0].u == v[3].u && v[1].u == v[2].u && v[0].v == v[1].v && v[2].v == v[3].v;
}

// Upright, unflipped, the picture's pixels landing exactly on the output's:
// such a copy needs no filtering.
bool oneToOne(const DrawQuad& q, const float* px) {
    const DrawVertex* v = q.v;
    const bool upright = v[0].u == 0 && v[1].u == 1 && v[0].v == 1 && v[3].v == 0 && uvAlongEdges(v);
    return upright && axisAligned(px) && whole(px[0]) && whole(px[5]) &&
           std::fabs(px[2] - px[0] - static_cast<float>(q.texture->width())) < 1e-3f &&
           std::fabs(px[1] - px[5] - static_cast<float>(q.texture->height())) < 1e-3f;
}

// An upright rectangle covering all of a w x h output.
bool coversOutput(const float* px, float w, float h) {
    return axisAligned(px) && std::min(px[0], px[2]) <= 0 && std::max(px[0], px[2]) >= w && std::min(px[1], px[5]) <= 0 &&
           std::max(px[1], px[5]) >= h;
}

// Cuts a picture's quad down to the part of the picture with anything
// visible (the rasteriser's time goes by the pixels it covers). The quad
// must map its texture coordinates along its edges, as every picture's
// does; px and uv are replaced. False: nothing of it is visible.
bool trimToContent(const DrawQuad& q, const float* content, float* px, float* uv) {
    const DrawVertex* v = q.v;
    if (!uvAlongEdges(v)) return true;
    const float uL = v[0].u, uR = v[1].u, vB = v[0].v, vT = v[3].v;
    if (uL == uR || vB == vT) return true;
    // Clamping an interval's ends clips it, whichever way it runs.
    const float nuL = std::clamp(uL, content[0], content[2]), nuR = std::clamp(uR, content[0], content[2]);
    const float nvB = std::clamp(vB, content[1], content[3]), nvT = std::clamp(vT, content[1], content[3]);
    if (nuL == nuR || nvB == nvT) return false;
    if (nuL == uL && nuR == uR && nvB == vB && nvT == vT) return true;
    const float fL = (nuL - uL) / (uR - uL), fR = (nuR - uL) / (uR - uL);
    const float fB = (nvB - vB) / (vT - vB), fT = (nvT - vB) / (vT - vB);
    const float x0 = px[0], y0 = px[1];
    const float e1x = px[2] - x0, e1y = px[3] - y0, e2x = px[6] - x0, e2y = px[7] - y0;
    const float f[4][2] = {{fL, fB}, {fR, fB}, {fR, fT}, {fL, fT}};
    for (int i = 0; i < 4; ++i) {
        px[2 * i] = x0 + f[i][0] * e1x + f[i][1] * e2x;
        px[2 * i + 1] = y0 + f[i][0] * e1y + f[i][1] * e2y;
    }
    const float nu[4] = {nuL, nuR, nuR, nuL}, nv[4] = {nvB, nvB, nvT, nvT};
    for (int i = 0; i < 4; ++i) {
        uv[2 * i] = nu[i];
        uv[2 * i + 1] = nv[i];
    }
    return true;
}

// A quad's corners against the output. Far beyond it (a picture stretched
// to billions of pixels) a rasteriser's integer arithmetic overflows; a
// software copy reaching over the output's edge asks for a surface of its
// whole size, so a big one is cut to the output first.
enum class Reach { Inside, Outside, Big, Far, NotANumber };

// Pixels beyond the output where a rasteriser's arithmetic is still sure.
constexpr float kFarBeyond = 1 << 20;

Reach reachOf(const float* px, float w, float h) {
    float x0 = px[0], x1 = px[0], y0 = px[1], y1 = px[1];
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(px[2 * i]) || !std::isfinite(px[2 * i + 1])) return Reach::NotANumber;
        x0 = std::min(x0, px[2 * i]);
        x1 = std::max(x1, px[2 * i]);
        y0 = std::min(y0, px[2 * i + 1]);
        y1 = std::max(y1, px[2 * i + 1]);
    }
    auto within = [&](float band) { return x0 >= -band && x1 <= w + band && y0 >= -band && y1 <= h + band; };
    // A band of the output's own size around it is drawn as it is, so
    // every ordinary frame stays exactly as it was.
    if (within(std::max(w, h))) return Reach::Inside;
    if (x1 <= 0 || x0 >= w || y1 <= 0 || y0 >= h) return Reach::Outside;
    return within(kFarBeyond) ? Reach::Big : Reach::Far;
}

// A quad whose edges run along the output's (upright or a quarter turn) cut
// to the output, in its own terms: s along its bottom edge, t along its left
// one, texture coordinates following. A copy that takes whole texels (tw x th;
// 0: any coordinates) gets the texels reaching over the output, the edge
// ones pressed into what shows of them. False when the edges do not run so,
// or nothing of it is left.
bool cutAlongEdges(DrawQuad& q, float* px, float w, float h, int tw, int th) {
    const double x0 = px[0], y0 = px[1];
    const double e1x = px[2] - x0, e1y = px[3] - y0, e2x = px[6] - x0, e2y = px[7] - y0;
    auto flat = [](double along, double across) { return std::fabs(across) * 1000 <= std::fabs(along); };
    const bool upright = flat(e1x, e1y) && flat(e2y, e2x), turned = flat(e1y, e1x) && flat(e2x, e2y);
    if (!(upright || turned) || !uvAlongEdges(q.v)) return false;
    // One edge: the stretch of [0, 1] that shows (pos) and the one whose
    // texture coordinates it takes (tex).
    auto along = [](double c0, double e, double size, double ta, double tb, int texels, double* pos, double* tex) {
        double a = (0 - c0) / e, b = (size - c0) / e;
        if (a > b) std::swap(a, b);
        pos[0] = std::max(0.0, a);
        pos[1] = std::min(1.0, b);
        tex[0] = pos[0];
        tex[1] = pos[1];
        if (pos[0] >= pos[1] || texels <= 0 || ta == tb) return pos[0] < pos[1];
        for (int k = 0; k < 2; ++k) {
            const double t = (ta + tex[k] * (tb - ta)) * texels;
            const double snapped = ((k == 0) == (tb > ta) ? std::floor(t) : std::ceil(t)) / texels;
            tex[k] = std::clamp((snapped - ta) / (tb - ta), 0.0, 1.0);
        }
        return true;
    };
    const double ua = q.v[0].u, ub = q.v[1].u, va = q.v[0].v, vb = q.v[3].v;
    double sp[2], st[2], tp[2], tt[2];
    if (!along(upright ? x0 : y0, upright ? e1x : e1y, upright ? w : h, ua, ub, upright ? tw : th, sp, st)) return false;
    if (!along(upright ? y0 : x0, upright ? e2y : e2x, upright ? h : w, va, vb, upright ? th : tw, tp, tt)) return false;
    const int ss[4] = {0, 1, 1, 0}, ts[4] = {0, 0, 1, 1};  // LL, LR, UR, UL
    for (int i = 0; i < 4; ++i) {
        const double s = sp[ss[i]], t = tp[ts[i]];
        px[2 * i] = static_cast<float>(x0 + s * e1x + t * e2x);
        px[2 * i + 1] = static_cast<float>(y0 + s * e1y + t * e2y);
        q.v[i].u = static_cast<float>(ua + st[ss[i]] * (ub - ua));
        q.v[i].v = static_cast<float>(va + tt[ts[i]] * (vb - va));
    }
    return true;
}

// A corner of a polygon being cut, with its texture coordinates.
struct Corner {
    double x, y, u, v;
};

// One cut of a convex polygon by an output edge (Sutherland-Hodgman): keeps
// the side where sign * (coordinate - at) <= 0.
int cutBy(const Corner* in, int n, Corner* out, bool alongX, double at, double sign) {
    auto side = [&](const Corner& c) { return sign * ((alongX ? c.x : c.y) - at); };
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Corner& a = in[i];
        const Corner& b = in[(i + 1) % n];
        const double sa = side(a), sb = side(b);
        if (sa <= 0) out[m++] = a;
        if ((sa < 0 && sb > 0) || (sa > 0 && sb < 0)) {
            const double t = sa / (sa - sb);
            out[m++] = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.u + t * (b.u - a.u), a.v + t * (b.v - a.v)};
        }
    }
    return m;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int w, int h) {
    // The pictures' own format: screenshots need no conversion.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("renderer: cannot make a %d x %d surface: %s", w, h, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        log("renderer: no software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> out(new SdlRenderer());
    out->renderer_ = r;
    out->surface_ = surface;
    out->owns_ = true;
    out->software_ = true;
    return out;
}

SdlRenderer::~SdlRenderer() {
    for (Handle* h : live_) {
        if (h->tex) SDL_DestroyTexture(h->tex);
        h->tex = nullptr;
        h->owner = nullptr;
    }
    live_.clear();
    if (owns_) {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
}

void SdlRenderer::releaseHandle(void* p) {
    auto* h = static_cast<Handle*>(p);
    if (h->owner) {
        h->owner->live_.erase(h);
        if (h->tex) SDL_DestroyTexture(h->tex);
    }
    delete h;
}

SdlRenderer::Handle* SdlRenderer::textureFor(Texture* tex, const DrawQuad& q, const float* px) {
    // The software renderer copies 1:1 exactly either way.
    const bool oneToOne = !software_ && eng::oneToOne(q, px);
    if (tex->gpu && tex->releaseGpu == &SdlRenderer::releaseHandle) {
        auto* h = static_cast<Handle*>(tex->gpu);
        // A 1:1 upload drawn scaled is made again, filtered, for good.
        if (h->owner == this && (!h->nearest || oneToOne)) return h;
    }
    // Made by another renderer, orphaned or refiltered: start over here.
    if (tex->gpu && tex->releaseGpu) tex->releaseGpu(tex->gpu);
    tex->gpu = nullptr;
    tex->releaseGpu = nullptr;

    auto* surface = static_cast<SDL_Surface*>(tex->pixels());
    if (!surface) return nullptr;
    auto* h = new Handle{nullptr, this};
    h->tex = SDL_CreateTextureFromSurface(renderer_, surface);
    if (h->tex) {
        scan(surface, *h);
        // Opaque pictures come in as blend mode NONE, which would ignore
        // opacity; the mode is set per draw.
        SDL_SetTextureBlendMode(h->tex, SDL_BLENDMODE_BLEND);
        h->nearest = oneToOne;
        SDL_SetTextureScaleMode(h->tex, h->nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        // The renderer holds the pixels now; a picture file can be read again.
        tex->dropPixels();
    } else {
        // Kept as an empty handle so the log says it once, not every frame.
        log("renderer: cannot upload \"%s\": %s", tex->name().c_str(), SDL_GetError());
    }
    live_.insert(h);
    tex->gpu = h;
    tex->releaseGpu = &SdlRenderer::releaseHandle;
    return h;
}

SdlRenderer::Handle* SdlRenderer::cachedHandle(const Texture* tex) const {
    if (!tex->gpu || tex->releaseGpu != &SdlRenderer::releaseHandle) return nullptr;
    auto* h = static_cast<Handle*>(tex->gpu);
    return h->owner == this ? h : nullptr;
}

void SdlRenderer::flush() {
    if (used_ == 0) return;
    const auto mode = static_cast<SDL_BlendMode>(batchBlend_);
    if (batchTex_) SDL_SetTextureBlendMode(batchTex_, mode);
    else SDL_SetRenderDrawBlendMode(renderer_, mode);
    // Every quad is two triangles over its own four corners: one index
    // pattern, grown once, serves every batch.
    const size_t quads = used_ / 4;
    for (size_t k = indices_.size() / 6; k < quads; ++k) {
        const int b = static_cast<int>(4 * k);
        indices_.insert(indices_.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    SDL_RenderGeometry(renderer_, batchTex_, vertices_.data(), static_cast<int>(used_), indices_.data(),
                       static_cast<int>(6 * quads));
    used_ = 0;
}

bool SdlRenderer::drawAsRect(const DrawQuad& q, SDL_Texture* t, int mode, const float* px) {
    // px: the four corners in pixels (LL, LR, UR, UL), x then y.
    const DrawVertex* v = q.v;
    const bool uvUpright = uvAlongEdges(v);
    const bool aligned = axisAligned(px);
    // A quarter turn leaves the picture's rows running up or down the
    // screen; cos 90 is not exactly 0, so its corners agree only nearly.
    auto same = [](float a, float b) { return std::fabs(a - b) < 0.05f; };
    const bool turned = !aligned && same(px[0], px[2]) && same(px[4], px[6]) && same(px[1], px[7]) && same(px[3], px[5]);
    if (!uvUpright || !(aligned || turned)) return false;
    flush();
    // The picture's own width and height on screen, and its turn.
    const float e1x = px[2] - px[0], e1y = px[3] - px[1], e2x = px[6] - px[0], e2y = px[7] - px[1];
    SDL_FRect dst;
    double angle = 0;
    int flip = SDL_FLIP_NONE;
    if (aligned) {
        dst = {std::min(px[0], px[2]), std::min(px[1], px[7]), std::fabs(e1x), std::fabs(e2y)};
        if ((e1x > 0) != (v[1].u - v[0].u > 0)) flip |= SDL_FLIP_HORIZONTAL;
        // Pixels grow downwards and so does v: the top corner has the smaller v.
        if ((e2y < 0) != (v[3].v - v[0].v < 0)) flip |= SDL_FLIP_VERTICAL;
    } else {
        const float w = std::fabs(e1y), h = std::fabs(e2x);
        const float cx = (px[0] + px[4]) / 2, cy = (px[1] + px[5]) / 2;
        dst = {cx - w / 2, cy - h / 2, w, h};
        angle = e1y > 0 ? 90 : -90;  // clockwise on screen, as the picture's bottom edge now runs down
        // Turning keeps the corners' order; a mirror reverses it.
        if (e1x * e2y - e1y * e2x > 0) flip ^= SDL_FLIP_VERTICAL;
        if (v[1].u < v[0].u) flip ^= SDL_FLIP_HORIZONTAL;
        if (v[3].v > v[0].v) flip ^= SDL_FLIP_VERTICAL;
    }
    if (dst.w <= 0 || dst.h <= 0) return true;  // nothing to cover
    if (!t) {
        if (turned) dst = {std::min(px[0], px[4]), std::min(px[1], px[5]), std::fabs(e2x), std::fabs(e1y)};
        SDL_SetRenderDrawBlendMode(renderer_, static_cast<SDL_BlendMode>(mode));
        SDL_SetRenderDrawColor(renderer_, q.r, q.g, q.b, q.a);
        SDL_RenderFillRectF(renderer_, &dst);
        return true;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    const float u0 = std::min(v[0].u, v[1].u), u1 = std::max(v[0].u, v[1].u);
    const float v0 = std::min(v[0].v, v[3].v), v1 = std::max(v[0].v, v[3].v);
    SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
                 static_cast<int>(std::lround((u1 - u0) * tw)), static_cast<int>(std::lround((v1 - v0) * th))};
    if (src.w <= 0 || src.h <= 0) return true;
    SDL_SetTextureBlendMode(t, static_cast<SDL_BlendMode>(mode));
    SDL_SetTextureColorMod(t, q.r, q.g, q.b);
    SDL_SetTextureAlphaMod(t, q.a);
    // The plain copy is the blitter's fast path; flips and turns need the slower one.
    if (flip == SDL_FLIP_NONE && angle == 0) SDL_RenderCopyF(renderer_, t, &src, &dst);
    else SDL_RenderCopyExF(renderer_, t, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    return true;
}

// A quad reaching far beyond the output, drawn as the part of it over the
// output: a polygon of up to eight corners, in a call of its own.
void SdlRenderer::drawCut(const DrawQuad& q, SDL_Texture* t, int mode, const float* px, float w, float h) {
    Corner a[8], b[8];
    for (int i = 0; i < 4; ++i) a[i] = {px[2 * i], px[2 * i + 1], q.v[i].u, q.v[i].v};
    int n = cutBy(a, 4, b, true, 0, -1);
    n = cutBy(b, n, a, true, w, 1);
    n = cutBy(a, n, b, false, 0, -1);
    n = cutBy(b, n, a, false, h, 1);
    if (n < 3) return;
    flush();
    const SDL_Color c{q.r, q.g, q.b, q.a};
    SDL_Vertex vs[8];
    int idx[18];
    for (int i = 0; i < n; ++i)
        vs[i] = SDL_Vertex{{static_cast<float>(a[i].x), static_cast<float>(a[i].y)}, c,
                           {static_cast<float>(a[i].u), static_cast<float>(a[i].v)}};
    for (int i = 1; i + 1 < n; ++i) {
        idx[3 * (i - 1)] = 0;
        idx[3 * (i - 1) + 1] = i;
        idx[3 * (i - 1) + 2] = i + 1;
    }
    if (t) SDL_SetTextureBlendMode(t, static_cast<SDL_BlendMode>(mode));
    else SDL_SetRenderDrawBlendMode(renderer_, static_cast<SDL_BlendMode>(mode));
    // One triangle a call: the software renderer takes two triangles that
    // make an upright rectangle for a copy, which it gets wrong.
    for (int i = 0; i + 2 < n; ++i) SDL_RenderGeometry(renderer_, t, vs, n, idx + 3 * i, 3);
}

void SdlRenderer::render(const DrawList& list, float designW, float designH) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderClear(renderer_);
    covered_ = 0;
    if (designW <= 0 || designH <= 0) return;

    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const float outW = static_cast<float>(ow), outH = static_cast<float>(oh);
    const float sx = outW / designW, sy = outH / designH;
    batchTex_ = nullptr;
    batchBlend_ = SDL_BLENDMODE_BLEND;
    const std::vector<DrawQuad>& quads = list.quads();
    if (vertices_.size() < 4 * quads.size()) vertices_.resize(4 * quads.size());
    used_ = 0;
    // Neighbours mostly share a picture: one look-up serves the run.
    const Texture* runTex = nullptr;
    Handle* runHandle = nullptr;
    for (const DrawQuad& listed : quads) {
        if (listed.a == 0) continue;
        DrawQuad q = listed;  // cut to the output where it reaches far beyond it
        float px[8];
        for (int i = 0; i < 4; ++i) {
            // Design space is y up; pixels are y down.
            px[2 * i] = q.v[i].x * sx;
            px[2 * i + 1] = (designH - q.v[i].y) * sy;
        }
        const Reach reach = reachOf(px, outW, outH);
        bool cut = false;
        if (reach != Reach::Inside) {
            if (reach == Reach::Outside) continue;
            if (reach == Reach::NotANumber) {
                if (!saidNotANumber_) log("renderer: a picture with corners that are not numbers is not drawn");
                saidNotANumber_ = true;
                continue;
            }
            if (reach == Reach::Far && !saidCut_) {
                log("renderer: a picture reaching far beyond the %d x %d output is drawn cut to it", ow, oh);
                saidCut_ = true;
            }
            // The software renderer copies these by whole texels. Others
            // that reach far are cut as polygons once their picture is
            // known (drawCut); big ones are drawn as they are.
            const bool texels = software_ && q.texture;
            const DrawQuad before = q;
            if (!cutAlongEdges(q, px, outW, outH, texels ? q.texture->width() : 0, texels ? q.texture->height() : 0)) {
                q = before;
                cut = reach == Reach::Far;
            }
        }
        Handle* h = nullptr;
        if (q.texture) {
            if (q.texture == runTex && runHandle && !runHandle->nearest) {
                h = runHandle;
            } else {
                h = cachedHandle(q.texture);
                if (!h || h->nearest) h = textureFor(q.texture, q, px);
                runTex = q.texture;
                runHandle = h;
            }
            if (!h || !h->tex) continue;  // an undrawable picture shows nothing, not a solid block
        }
        SDL_Texture* t = h ? h->tex : nullptr;
        int mode = q.blend == Blend::Additive       ? SDL_BLENDMODE_ADD
                   : q.a == 255 && (!h || h->opaque) ? SDL_BLENDMODE_NONE
                                                     : SDL_BLENDMODE_BLEND;
        if (cut) {
            drawCut(q, t, mode, px, outW, outH);
            continue;
        }
        float uv[8];
        for (int i = 0; i < 4; ++i) {
            uv[2 * i] = q.v[i].u;
            uv[2 * i + 1] = q.v[i].v;
        }
        // The software renderer copies rectangles, whose cost is not the
        // covered pixels'; its screenshots stay as they are.
        if (!software_ && h && h->trimmed() && !trimToContent(q, h->content, px, uv)) continue;
        // A parallelogram's area: the cross product of two of its edges.
        covered_ += std::fabs((px[2] - px[0]) * (px[7] - px[1]) - (px[3] - px[1]) * (px[6] - px[0]));
        // The software renderer's own triangle code mishandles (and can
        // crash on) textured triangles that form an upright rectangle; its
        // rectangle copy is exact and faster.
        if (software_ && drawAsRect(q, t, mode, px)) continue;
        DrawQuad fill;
        if (h && h->flat && q.blend == Blend::Normal && coversOutput(px, outW, outH)) {
            // A flat picture over the whole window is just its colour.
            fill = q;
            fill.r = static_cast<uint8_t>(h->colour.r * q.r / 255);
            fill.g = static_cast<uint8_t>(h->colour.g * q.g / 255);
            fill.b = static_cast<uint8_t>(h->colour.b * q.b / 255);
            fill.a = static_cast<uint8_t>(h->colour.a * q.a / 255);
            mode = fill.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            t = nullptr;
        }
        const DrawQuad& src = t || !h ? q : fill;
        if (t != batchTex_ || mode != batchBlend_) {
            flush();
            batchTex_ = t;
            batchBlend_ = mode;
        }
        const SDL_Color c{src.r, src.g, src.b, src.a};
        SDL_Vertex* out = &vertices_[used_];
        used_ += 4;
        for (int i = 0; i < 4; ++i) out[i] = SDL_Vertex{{px[2 * i], px[2 * i + 1]}, c, {uv[2 * i], uv[2 * i + 1]}};
    }
    flush();
}

void SdlRenderer::present() { SDL_RenderPresent(renderer_); }

int SdlRenderer::outputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlRenderer::outputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

SDL_Surface* SdlRenderer::readPixels() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out->pixels, out->pitch) != 0) {
        log("renderer: cannot read pixels: %s", SDL_GetError());
        SDL_FreeSurface(out);
        return nullptr;
    }
    return out;
}

namespace {

// The PNG made in memory: SDL_image does not say when writing the file
// fails (a full disk gave a 0-byte file and success), so the file is
// written here, every call checked.
Sint64 appendTo(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    return static_cast<Sint64>(count);
}

bool encodePng(SDL_Surface* s, std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return false;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = [](SDL_RWops* r) { return static_cast<Sint64>(static_cast<std::string*>(r->hidden.unknown.data1)->size()); };
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return SDL_SetError("a PNG is written straight through"); };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* r, const void* data, size_t size, size_t count) -> size_t {
        return static_cast<size_t>(appendTo(r, data, size, count));
    };
    rw->close = [](SDL_RWops* r) {
        SDL_FreeRW(r);
        return 0;
    };
    rw->hidden.unknown.data1 = &out;
    return IMG_SavePNG_RW(s, rw, 1) == 0;
}

}  // namespace

bool SdlRenderer::savePng(const std::string& path) const {
    SDL_Surface* s = readPixels();
    if (!s) {
        log("screenshot: nothing to write to \"%s\"", path.c_str());
        return false;
    }
    std::string png;
    const bool encoded = encodePng(s, png);
    SDL_FreeSurface(s);
    if (!encoded) {
        log("screenshot: cannot make the PNG for \"%s\": %s", path.c_str(), SDL_GetError());
        return false;
    }
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        log("screenshot: cannot write \"%s\": %s", path.c_str(), strerror(errno));
        return false;
    }
    bool ok = fwrite(png.data(), 1, png.size(), f) == png.size() && fflush(f) == 0;
    int err = ok ? 0 : errno;
    if (fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) log("screenshot: cannot write \"%s\": %s", path.c_str(), strerror(err ? err : EIO));
    return ok;
}

}  // namespace eng
