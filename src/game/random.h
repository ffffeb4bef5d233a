#pragma once
// The program's one pseudo-random generator. Seeded once per run; draws are uniform and the same
// on every platform for a given seed, so tests can fix a deal.

#include <cstdint>
#include <random>

namespace game {

class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}

    // Uniform integer in 0 .. range - 1; range >= 1.
    int draw(int range);

private:
    std::mt19937 engine_;
};

// Milliseconds since midnight of a UTC time of day.
constexpr std::uint32_t seedFromTimeOfDay(int hour, int minute, int second, int millisecond) {
    return static_cast<std::uint32_t>(((hour * 60 + minute) * 60 + second) * 1000 + millisecond);
}

// Seed from the system clock's current UTC time of day.
std::uint32_t seedFromClock();

} // namespace game
