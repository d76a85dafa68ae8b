#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/Random.h"

using eng::Random;

namespace {

std::vector<uint32_t> draw(Random& r, int n) {
    std::vector<uint32_t> v;
    for (int i = 0; i < n; ++i) v.push_back(r.next32());
    return v;
}

}  // namespace

TEST(Random, SameSeedGivesSameStreamAndDifferentSeedsDiffer) {
    Random a(42), b(42), c(43);
    auto va = draw(a, 100);
    EXPECT_EQ(va, draw(b, 100));
    EXPECT_NE(va, draw(c, 100));
    // Reseeding restarts the stream: a replay gets the same numbers again.
    a.seed(42);
    EXPECT_EQ(va, draw(a, 100));
    EXPECT_EQ(a.seedUsed(), 42u);
}

TEST(Random, ZeroSeedIsNotAStuckGenerator) {
    Random r(0);
    std::set<uint32_t> seen;
    for (uint32_t x : draw(r, 1000)) seen.insert(x);
    EXPECT_GT(seen.size(), 990u);
}

TEST(Random, BitsAreBalanced) {
    // Each of the 32 bits should be set about half the time; the leaf
    // picture choice uses the lowest bit (odd / even).
    Random r(7);
    const int n = 20000;
    int ones[32] = {};
    for (int i = 0; i < n; ++i) {
        uint32_t x = r.next32();
        for (int b = 0; b < 32; ++b) ones[b] += (x >> b) & 1;
    }
    for (int b = 0; b < 32; ++b) {
        EXPECT_GT(ones[b], n * 0.47) << "bit " << b;
        EXPECT_LT(ones[b], n * 0.53) << "bit " << b;
    }
}

TEST(Random, BelowStaysInRangeAndCoversIt) {
    Random r(9);
    for (uint32_t n : {1u, 2u, 3u, 10u, 1000u, 0x80000001u, 0xffffffffu}) {
        for (int i = 0; i < 2000; ++i) ASSERT_LT(r.below(n), n) << "n=" << n;
    }
    // 0..9 for the mixing step: every value turns up, none dominates.
    int counts[10] = {};
    const int draws = 50000;
    for (int i = 0; i < draws; ++i) ++counts[r.below(10)];
    for (int v = 0; v < 10; ++v) {
        EXPECT_GT(counts[v], draws / 10 * 0.9) << v;
        EXPECT_LT(counts[v], draws / 10 * 1.1) << v;
    }
}

TEST(Random, BelowIsUnbiasedForLargeBounds) {
    // With n = 3 * 2^30, plain modulo would give the lowest third of the
    // range twice the weight of the rest.
    Random r(11);
    const uint32_t n = 3u << 30;
    int low = 0;
    const int draws = 30000;
    for (int i = 0; i < draws; ++i) low += r.below(n) < (1u << 30);
    EXPECT_NEAR(low / double(draws), 1.0 / 3, 0.02);
}

TEST(Random, SharedSourceIsSeedable) {
    Random* g = Random::get();
    ASSERT_EQ(g, Random::get());
    g->seed(1234);
    auto first = draw(*g, 10);
    g->seed(1234);
    EXPECT_EQ(first, draw(*g, 10));
    Random same(1234);
    g->seed(1234);
    EXPECT_EQ(draw(same, 10), draw(*g, 10));
}
