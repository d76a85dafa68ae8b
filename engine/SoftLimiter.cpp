#include "engine/SoftLimiter.h"

#include <cmath>

namespace eng {

namespace {
constexpr float kReleaseSeconds = 0.12f;
}

SoftLimiter::SoftLimiter(int rate)
    : release_(std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(rate > 0 ? rate : 44100)))) {}

// The envelope jumps up to a peak at once and decays after it, never below
// the frame in hand; the gain maps it onto a curve that meets the knee
// smoothly and approaches the ceiling. Since the envelope is never below
// the frame's peak, the frame leaves at or under the curve.
float SoftLimiter::gainFor(float peak) {
    envelope_ = std::fmax(peak, envelope_ * release_);
    if (envelope_ <= kKnee) return 1.0f;
    const float room = kCeiling - kKnee;
    return (kKnee + room * std::tanh((envelope_ - kKnee) / room)) / envelope_;
}

void SoftLimiter::process(float* samples, size_t frames, int channels) {
    if (channels < 1) return;
    for (size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * static_cast<size_t>(channels);
        float peak = 0;
        for (int c = 0; c < channels; ++c) {
            // A decoder's NaN or infinity would stay in the envelope for good.
            if (!std::isfinite(frame[c])) frame[c] = 0;
            peak = std::fmax(peak, std::fabs(frame[c]));
        }
        const float g = gainFor(peak);
        if (g == 1.0f) continue;
        // the curve only approaches the ceiling; the clamp takes the rounding
        for (int c = 0; c < channels; ++c) frame[c] = std::fmax(-kCeiling, std::fmin(kCeiling, frame[c] * g));
    }
}

}  // namespace eng
