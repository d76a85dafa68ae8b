// What a frame draws: a list of textured, tinted quads in window coordinates.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Base.h"

namespace eng {

class Texture;

enum class Blend : uint8_t { Normal, Additive };

struct DrawVertex {
    float x, y;   // window coordinates (design space), y up
    float u, v;   // texture coordinates, v = 0 at the picture's top
};

struct DrawQuad {
    Texture* texture;   // null: solid colour
    DrawVertex v[4];    // lower-left, lower-right, upper-right, upper-left
    uint8_t r, g, b, a;
    Blend blend;
};

class DrawList {
public:
    void clear() { quads_.clear(); }
    void add(const DrawQuad& q) { quads_.push_back(q); }
    // A picture's content rectangle (0, 0, w, h) through a transform, with a
    // sub-rectangle of the picture in normalised coordinates.
    void addPicture(Texture* tex, const AffineTransform& t, float w, float h, const Color3B& c,
                    int opacity, Blend blend = Blend::Normal, bool flipX = false, bool flipY = false,
                    const Rect& sub = Rect(0, 0, 1, 1));
    const std::vector<DrawQuad>& quads() const { return quads_; }
    size_t size() const { return quads_.size(); }
    std::vector<DrawQuad>& mutableQuads() { return quads_; }

private:
    std::vector<DrawQuad> quads_;
};

// Turns a draw list into pixels. The design space (1024 x 768) is stretched
// exactly over the output size.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void render(const DrawList& list, float designW, float designH) = 0;
};

}  // namespace eng
