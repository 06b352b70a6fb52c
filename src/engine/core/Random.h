#pragma once
#include <cstdint>
#include <random>

namespace engine {

// Seeded and portable: the draws are computed from raw engine bits here, never
// through the standard distributions, whose results differ between libraries.
class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void Seed(uint64_t seed) { gen_.seed(seed); }
    uint64_t Bits() { return gen_(); }
    // Uniform in [0, 1], both ends included.
    double Value01Closed() { return static_cast<double>(gen_() >> 11) / static_cast<double>((1ULL << 53) - 1); }
    // Uniform in [0, 1).
    double Value01() { return static_cast<double>(gen_() >> 11) / static_cast<double>(1ULL << 53); }
    float Range(float lo, float hi) { return lo + static_cast<float>((hi - lo) * Value01Closed()); }
    // Integer in [lo, hi), like a designer's "random index"; lo when the range is empty.
    int RangeInt(int lo, int hi) {
        if (hi <= lo) return lo;
        // In 64 bits: the span of two ints does not fit one.
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - static_cast<int64_t>(lo));
        return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(gen_() % span));
    }

private:
    std::mt19937_64 gen_;
};

}  // namespace engine
