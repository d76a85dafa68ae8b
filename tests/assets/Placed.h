// A picture of the built asset folder read as RGBA, with its placement on
// the design screen (y up), so pictures drawn for different sprites can be
// lined up with each other and with the scene's moves.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <string>
#include <utility>

namespace bbtest {

class Placed {
public:
    Placed(const std::string& file, float x, float y, float scale = 1)
        : file_(file), x_(x), y_(y), scale_(scale) {
        std::string path = std::string(BB_TEST_ASSET_DIR) + "/" + file;
        if (SDL_Surface* raw = IMG_Load(path.c_str())) {
            s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Placed() { SDL_FreeSurface(s_); }
    Placed(const Placed&) = delete;
    Placed& operator=(const Placed&) = delete;

    bool ok() const { return s_ != nullptr; }
    const Uint8* px(int x, int y) const { return static_cast<const Uint8*>(s_->pixels) + y * s_->pitch + x * 4; }
    bool solid(int x, int y) const { return px(x, y)[3] > 128; }
    float designX(int x) const { return x_ + (x + 0.5f - s_->w / 2.f) * scale_; }
    float designY(int y) const { return y_ + (s_->h / 2.f - y - 0.5f) * scale_; }

    // Design height of the highest or lowest solid row, optionally within
    // the picture columns [x0, x1).
    float topY(int x0 = 0, int x1 = -1) const { return edge(true, x0, x1); }
    float bottomY(int x0 = 0, int x1 = -1) const { return edge(false, x0, x1); }

    // Design x of the leftmost or rightmost solid column.
    float leftX() const { return side(true); }
    float rightX() const { return side(false); }

    // Whether a solid pixel lies within `reach` design units of (x, y).
    bool solidNear(float x, float y, float reach) const {
        for (int py = 0; py < s_->h; ++py)
            for (int qx = 0; qx < s_->w; ++qx)
                if (solid(qx, py) && std::hypot(designX(qx) - x, designY(py) - y) <= reach) return true;
        return false;
    }
    // The first solid pixel of the top row that has any, in design units.
    std::pair<float, float> topPoint() const {
        for (int py = 0; py < s_->h; ++py)
            for (int qx = 0; qx < s_->w; ++qx)
                if (solid(qx, py)) return {designX(qx), designY(py)};
        return {0, 0};
    }

private:
    float side(bool left) const {
        for (int i = 0; i < s_->w; ++i) {
            const int qx = left ? i : s_->w - 1 - i;
            for (int py = 0; py < s_->h; ++py)
                if (solid(qx, py)) return designX(qx);
        }
        return left ? 1e9f : -1e9f;
    }
    float edge(bool top, int x0, int x1) const {
        if (x1 < 0) x1 = s_->w;
        for (int i = 0; i < s_->h; ++i) {
            const int py = top ? i : s_->h - 1 - i;
            for (int qx = x0; qx < x1; ++qx)
                if (solid(qx, py)) return designY(py);
        }
        return top ? -1e9f : 1e9f;
    }

    std::string file_;
    float x_, y_, scale_;
    SDL_Surface* s_ = nullptr;
};

}  // namespace bbtest
