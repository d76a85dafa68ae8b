/*
 * Works out which part of a picture a percentage leaves visible and queues that part as one quad,
 * recomputing it at each draw.
 */
#include "engine/ProgressBar.h"

#include <algorithm>

#include "engine/Renderer.h"

namespace eng {

ProgressBar* ProgressBar::create(const std::string& file) {
    auto* bar = new ProgressBar();
    bar->init();
    bar->sprite_ = Sprite::create(file);
    bar->setContentSize(bar->sprite_->getContentSize());
    bar->autorelease();
    return bar;
}

void ProgressBar::setPercentage(float p) { percentage_ = std::clamp(p, 0.0f, 100.0f); }

Rect ProgressBar::visibleFraction() const {
    // With rate 1 and midpoint 0.5, 25 percent gives extent 0.25 starting at 0.375; rate 0 keeps
    // the axis at full extent.
    const float ax = rate_.x * percentage_ / 100 + (1 - rate_.x);
    const float ay = rate_.y * percentage_ / 100 + (1 - rate_.y);
    const float lx = midpoint_.x * (1 - ax);
    const float ly = midpoint_.y * (1 - ay);
    return Rect(lx, ly, ax, ay);
}

void ProgressBar::draw(DrawList& list, const AffineTransform& nodeToWorld) const {
    Texture* tex = sprite_ ? sprite_->getTexture() : nullptr;
    if (!tex) return;
    const Rect sub = visibleFraction();
    // At 0 percent an axis with rate 1 has no extent, so no quad is queued.
    if (sub.size.width <= 0 || sub.size.height <= 0) return;
    const Size& cs = getContentSize();
    list.addPicture(tex, nodeToWorld, cs.width, cs.height, getColor(), getOpacity(), Blend::Normal, false, false, sub);
}

}  // namespace eng
