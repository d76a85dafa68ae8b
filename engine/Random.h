// The game's one random source: uniform 32-bit numbers, seedable.
#pragma once

#include <cstdint>

namespace eng {

class Random {
public:
    static Random* get();
    // A private generator (e.g. one per particle system) with a fixed seed,
    // so it never draws from the game's stream.
    Random() { seed(0); }
    explicit Random(uint64_t s) { seed(s); }
    void seed(uint64_t s);
    uint32_t next32();
    // Unbiased integer in [0, n), n > 0.
    uint32_t below(uint32_t n);
    uint64_t seedUsed() const { return seed_; }

private:
    uint64_t state_[4] = {};
    uint64_t seed_ = 0;
};

}  // namespace eng
