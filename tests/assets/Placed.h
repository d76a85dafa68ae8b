// A picture of the built assets read as RGBA, placed on the design screen
// (y up) at its sprite's anchor, so pictures drawn for different sprites can
// be lined up with each other and with the moves of their scene.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <string>
#include <utility>

namespace bbtest {

class Placed {
public:
    // (x, y) is where the sprite's anchor (ax, ay) stands.
    Placed(const std::string& file, float x, float y, float scale = 1, float ax = 0.5f, float ay = 0.5f)
        : file_(file), x_(x), y_(y), scale_(scale), ax_(ax), ay_(ay) {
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
    float designX(int x) const { return x_ + (x + 0.5f - ax_ * s_->w) * scale_; }
    float designY(int y) const { return y_ + ((1 - ay_) * s_->h - y - 0.5f) * scale_; }
    // The picture's box on the design screen.
    float left() const { return designX(0) - 0.5f * scale_; }
    float right() const { return designX(s_->w - 1) + 0.5f * scale_; }
    float bottom() const { return designY(s_->h - 1) - 0.5f * scale_; }
    float top() const { return designY(0) + 0.5f * scale_; }

    int width() const { return s_->w; }
    int height() const { return s_->h; }
    // The picture column under design x, and whether the pixel under a
    // design point is solid (false outside the picture).
    int column(float x) const { return static_cast<int>(std::floor((x - x_) / scale_ + ax_ * s_->w)); }
    bool solidAt(float x, float y) const {
        const int qx = column(x), py = static_cast<int>(std::floor((1 - ay_) * s_->h - (y - y_) / scale_));
        return qx >= 0 && py >= 0 && qx < s_->w && py < s_->h && solid(qx, py);
    }

    // Design height of the highest or lowest solid row, optionally within
    // the picture columns [x0, x1).
    float topY(int x0 = 0, int x1 = -1) const { return edge(true, x0, x1); }
    float bottomY(int x0 = 0, int x1 = -1) const { return edge(false, x0, x1); }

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

    // Design x of the leftmost solid column.
    float leftX() const {
        for (int qx = 0; qx < s_->w; ++qx)
            for (int py = 0; py < s_->h; ++py)
                if (solid(qx, py)) return designX(qx);
        return 1e9f;
    }
    // Design x of the rightmost solid column.
    float rightX() const {
        for (int qx = s_->w - 1; qx >= 0; --qx)
            for (int py = 0; py < s_->h; ++py)
                if (solid(qx, py)) return designX(qx);
        return -1e9f;
    }
    // The first solid pixel of the rightmost column that has any.
    std::pair<float, float> rightPoint() const {
        for (int qx = s_->w - 1; qx >= 0; --qx)
            for (int py = 0; py < s_->h; ++py)
                if (solid(qx, py)) return {designX(qx), designY(py)};
        return {0, 0};
    }

private:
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
    float x_, y_, scale_, ax_, ay_;
    SDL_Surface* s_ = nullptr;
};

}  // namespace bbtest
