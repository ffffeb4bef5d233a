#include "random.h"

#include <chrono>

namespace game {

int Random::draw(int range) {
    // Rejection keeps every value equally likely and, unlike std::uniform_int_distribution, gives
    // the same draws on every standard library.
    constexpr std::uint64_t outputs = std::uint64_t{1} << 32;
    const auto span = static_cast<std::uint64_t>(range);
    const std::uint64_t limit = outputs - outputs % span;
    std::uint64_t value = 0;
    do {
        value = engine_();
    } while (value >= limit);
    return static_cast<int>(value % span);
}

std::uint32_t seedFromClock() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const hh_mm_ss time{floor<milliseconds>(now - floor<days>(now))};
    return seedFromTimeOfDay(
        static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
        static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
}

} // namespace game
