#include "engine/Renderer.h"

#include <algorithm>

namespace eng {

void DrawList::addPicture(Texture* tex, const AffineTransform& t, float w, float h, const Color3B& c,
                          int opacity, Blend blend, bool flipX, bool flipY, const Rect& sub) {
    DrawQuad& q = quads_.emplace_back();
    q.texture = tex;
    q.r = c.r;
    q.g = c.g;
    q.b = c.b;
    q.a = static_cast<uint8_t>(std::clamp(opacity, 0, 255));
    q.blend = blend;
    if (!flipX && !flipY && sub.origin.x == 0 && sub.origin.y == 0 && sub.size.width == 1 && sub.size.height == 1) {
        // The whole picture, unflipped: most quads of a frame. The sums are
        // the general case's with its zero terms left out, so the corners
        // come out the same to the last bit.
        const double aw = t.a * w, bw = t.b * w, ch = t.c * h, dh = t.d * h;
        q.v[0] = {static_cast<float>(t.tx), static_cast<float>(t.ty), 0, 1};
        q.v[1] = {static_cast<float>(aw + t.tx), static_cast<float>(bw + t.ty), 1, 1};
        q.v[2] = {static_cast<float>(aw + ch + t.tx), static_cast<float>(bw + dh + t.ty), 1, 0};
        q.v[3] = {static_cast<float>(ch + t.tx), static_cast<float>(dh + t.ty), 0, 0};
        return;
    }
    // Geometry of the sub-rectangle in the content rectangle (y up) and its
    // texture coordinates (v = 0 at the picture's top).
    const double x0 = static_cast<double>(sub.getMinX()) * w, x1 = static_cast<double>(sub.getMaxX()) * w;
    const double y0 = static_cast<double>(sub.getMinY()) * h, y1 = static_cast<double>(sub.getMaxY()) * h;
    float u0 = sub.getMinX(), u1 = sub.getMaxX();
    float vBottom = 1 - sub.getMinY(), vTop = 1 - sub.getMaxY();
    if (flipX) {
        u0 = 1 - u0;
        u1 = 1 - u1;
    }
    if (flipY) {
        vBottom = 1 - vBottom;
        vTop = 1 - vTop;
    }
    auto corner = [&t](double x, double y, float u, float v) {
        return DrawVertex{static_cast<float>(t.a * x + t.c * y + t.tx), static_cast<float>(t.b * x + t.d * y + t.ty), u, v};
    };
    q.v[0] = corner(x0, y0, u0, vBottom);
    q.v[1] = corner(x1, y0, u1, vBottom);
    q.v[2] = corner(x1, y1, u1, vTop);
    q.v[3] = corner(x0, y1, u0, vTop);
}

}  // namespace eng
