// Random.h — the game's one shared pseudo-random source (xoshiro128**, seeded through splitmix64).
//
// Contract:
//   - Every draw in the game goes through Random::Shared(), so one Seed() makes a whole run
//     reproducible. The sequence depends only on the seed, never on the standard library.
//   - Integer draws are uniform over [min, max) and return min when max <= min (no draw is used up
//     then). Float draws include both ends.
//   - Not thread-safe: draw from the main thread only.
//   - Shared() starts seeded from the clock; call Seed() before play for a fixed run.
#pragma once

#include <array>
#include <cstdint>

namespace Engine {

class Random {
public:
    // The process-wide source, created (clock-seeded) on first use.
    static Random& Shared();

    // A private source with its own state (tests, tools); the game uses Shared().
    explicit Random(uint64_t seed);

    // Restarts the sequence from this seed.
    void Seed(uint64_t seed);
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
    int Range(int minInclusive, int maxExclusive);
    // Uniform float in [min, max], both ends included.
    float Range(float min, float max);
    // Uniform float in [0, 1], both ends included.
    float Value();
    // The next raw 32-bit output of the generator.
    uint32_t NextUInt();

    // The generator's whole state: SetState(State()) later continues the same sequence (a saved
    // game resumes its draws). An all-zero state is refused (false) and leaves the source as it was.
    using StateWords = std::array<uint32_t, 4>;
    StateWords State() const { return {_s[0], _s[1], _s[2], _s[3]}; }
    bool SetState(const StateWords& state);

private:
    uint32_t _s[4];
};

}  // namespace Engine
