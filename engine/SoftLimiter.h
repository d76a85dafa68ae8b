// The last stage of the sound: however many sounds start together, the sum
// stays under full scale. Quiet passages go through untouched; above a knee
// the level is bent smoothly towards a ceiling it never passes, and the
// gain comes back over a fraction of a second, so a bang is rounded off
// instead of clipped. Used by the sound device, the page and the mix file.
#pragma once

#include <cstddef>

namespace eng {

class SoftLimiter {
public:
    static constexpr float kKnee = 0.6f;      // -4.4 dBFS: a single clip at its -3 dBTP passes almost untouched
    static constexpr float kCeiling = 0.89f;  // -1 dBFS
    explicit SoftLimiter(int rate = 44100);

    // Interleaved float frames, in place; every channel of a frame gets the
    // same gain, so the picture of the sound does not move.
    void process(float* samples, size_t frames, int channels);

private:
    float gainFor(float peak);
    float envelope_ = 0;
    float release_;  // per-sample decay of the envelope
};

}  // namespace eng
