// Bar-type progress display over a picture.
#pragma once

#include "engine/Sprite.h"

namespace eng {

// Per axis a the visible part, in normalised picture coordinates, is
// alpha = rate.a * p / 100 + (1 - rate.a), lower = mid.a * (1 - alpha),
// upper = lower + alpha. Content size = picture size; opacity applies to the
// picture.
class ProgressBar : public Node {
public:
    static ProgressBar* create(const std::string& file);
    void setMidpoint(const Vec2& m) { midpoint_ = m; }
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& r) { rate_ = r; }
    const Vec2& getBarChangeRate() const { return rate_; }
    void setPercentage(float p);  // clamped to 0..100
    float getPercentage() const { return percentage_; }
    Sprite* getSprite() const { return sprite_.get(); }
    // Visible rectangle in normalised picture coordinates (0..1).
    Rect visibleFraction() const;
    void draw(DrawList& list, const AffineTransform& nodeToWorld) const override;

private:
    RefPtr<Sprite> sprite_;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    float percentage_ = 0;
};

}  // namespace eng
