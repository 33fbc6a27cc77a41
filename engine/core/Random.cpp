#include "core/Random.h"

namespace fw {

namespace {
// xoshiro128** — small, fast and well distributed; its whole state is four words, so seeding is cheap.
struct Generator {
    uint32_t s[4];

    void seed(uint32_t value) {
        // splitmix32 spreads one seed over the four state words (an all-zero state would stick).
        uint32_t z = value;
        for (auto& word : s) {
            z += 0x9E3779B9u;
            uint32_t x = z;
            x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
            x = (x ^ (x >> 13)) * 0xC2B2AE35u;
            word = x ^ (x >> 16);
        }
    }

    static uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

    uint32_t next() {
        uint32_t result = rotl(s[1] * 5, 7) * 9;
        uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 11);
        return result;
    }
};

Generator& generator() {
    static Generator g = [] {
        Generator fresh{};
        fresh.seed(0x5EEDu);
        return fresh;
    }();
    return g;
}
}  // namespace

uint32_t random32() { return generator().next(); }

void seedRandom(uint32_t seed) { generator().seed(seed); }

float randomUnit() { return static_cast<float>(random32() >> 8) * (1.0f / 16777216.0f); }

}  // namespace fw
