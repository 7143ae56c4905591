#pragma once

#include <cstdint>
#include <span>

namespace corvexa::erpgen {

// A small seeded generator (xoshiro256**). The standard distributions differ
// between standard libraries, so the draws are made here to keep a seed
// giving the same database everywhere.
class Random {
public:
    // `stream` gives each table its own sequence, so adding draws to one
    // table leaves the others unchanged.
    Random(std::uint64_t seed, std::uint64_t stream);

    std::uint64_t next();
    double unit();                                              // [0, 1)
    std::int64_t between(std::int64_t low, std::int64_t high);  // both ends included
    bool chance(double probability);
    // Index drawn with the given relative weights.
    std::size_t weighted(std::span<const int> weights);
    // Index below `count`, leaning towards the low ones (the best sellers).
    std::size_t popular(std::size_t count);

private:
    std::uint64_t m_state[4];
};

}  // namespace corvexa::erpgen
