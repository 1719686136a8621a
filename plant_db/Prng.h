#pragma once
// The generator's own pseudo-random numbers: xoshiro256** seeded through splitmix64. Everything is
// integer arithmetic, so a seed gives the same sequence on every compiler and machine.

#include <cstdint>
#include <vector>

namespace r14::plantdb {

class Prng {
public:
    explicit Prng(std::uint64_t seed) {
        std::uint64_t x = seed;
        for (auto& word : state_) word = splitmix64(x);
    }

    std::uint64_t next() {
        const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotl(state_[3], 45);
        return result;
    }

    // Uniform in [low, high].
    std::int64_t between(std::int64_t low, std::int64_t high) {
        if (high <= low) return low;
        const std::uint64_t span = static_cast<std::uint64_t>(high - low) + 1;
        return low + static_cast<std::int64_t>(highProduct(span, next()));
    }

    // The high 64 bits of a × b. A 32-bit target has no 128-bit integer: there they come from
    // four 32-bit products, with the same result.
    static std::uint64_t highProduct(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
        return static_cast<std::uint64_t>((static_cast<unsigned __int128>(a) * b) >> 64);
#else
        return highProductBy32Bits(a, b);
#endif
    }
    static std::uint64_t highProductBy32Bits(std::uint64_t a, std::uint64_t b) {
        const std::uint64_t aLow = a & 0xffffffffu, aHigh = a >> 32, bLow = b & 0xffffffffu, bHigh = b >> 32;
        const std::uint64_t lowLow = aLow * bLow, highLow = aHigh * bLow, lowHigh = aLow * bHigh;
        const std::uint64_t middle = (lowLow >> 32) + (highLow & 0xffffffffu) + lowHigh;
        return aHigh * bHigh + (highLow >> 32) + (middle >> 32);
    }

    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    bool chance(double probability) { return unit() < probability; }

    template <class T>
    const T& pick(const std::vector<T>& values) {
        return values[static_cast<std::size_t>(between(0, static_cast<std::int64_t>(values.size()) - 1))];
    }

    // Index chosen with the given weights (not all zero).
    std::size_t weighted(const std::vector<int>& weights) {
        std::int64_t total = 0;
        for (int w : weights) total += w;
        std::int64_t r = between(0, total - 1);
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i]) return i;
            r -= weights[i];
        }
        return weights.size() - 1;
    }

    template <class T>
    void shuffle(std::vector<T>& values) {
        for (std::size_t i = values.size(); i > 1; --i) {
            const auto j = static_cast<std::size_t>(between(0, static_cast<std::int64_t>(i) - 1));
            std::swap(values[i - 1], values[j]);
        }
    }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    static std::uint64_t splitmix64(std::uint64_t& x) {
        std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    std::uint64_t state_[4];
};

// A rare case the plant must show at least once: the first time it is asked it happens, afterwards
// it happens with the given probability.
class AtLeastOnce {
public:
    explicit AtLeastOnce(double probability) : probability_(probability) {}
    bool next(Prng& prng) {
        const bool happens = !happened_ || prng.chance(probability_);
        happened_ = happened_ || happens;
        return happens;
    }

private:
    double probability_;
    bool happened_ = false;
};

}  // namespace r14::plantdb
