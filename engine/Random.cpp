#include "engine/Random.h"

#include <chrono>

namespace eng {

namespace {
uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

inline uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

Random* Random::get() {
    static Random* r = [] {
        auto* g = new Random();
        // Time-seeded so each run differs; tests and replays call seed().
        auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
        g->seed(static_cast<uint64_t>(now));
        return g;
    }();
    return r;
}

void Random::seed(uint64_t s) {
    seed_ = s;
    uint64_t x = s;
    for (auto& w : state_) w = splitmix64(x);
    // splitmix64 never yields four zero words in a row, but keep the
    // generator out of its one stuck state regardless.
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

uint32_t Random::next32() {
    // xoshiro256**: the high bits are the strongest, so take the top half.
    const uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return static_cast<uint32_t>(result >> 32);
}

uint32_t Random::below(uint32_t n) {
    if (n <= 1) return 0;
    // Reject the low values that would make some residues more likely.
    const uint32_t threshold = static_cast<uint32_t>(-n) % n;
    for (;;) {
        uint32_t r = next32();
        if (r >= threshold) return r % n;
    }
}

}  // namespace eng
