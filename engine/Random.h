// The game's one random source: uniform 32-bit numbers, seedable.
#pragma once

#include <cstdint>

namespace eng {

class Random {
public:
    static Random* get();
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
