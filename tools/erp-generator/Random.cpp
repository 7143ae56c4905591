/*
 * Implements the seeded generator. The constructor fills four state words by repeatedly mixing a
 * value built from the seed and the stream number. next() advances the state one xoshiro256**
 * step, and every other draw is built on next().
 */
#include "tools/erp-generator/Random.h"

namespace corvexa::erpgen {

namespace {

// Advances x by a fixed step and returns a scrambled copy, so successive calls on the same x give
// spread-out words.
std::uint64_t splitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t rotateLeft(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

Random::Random(std::uint64_t seed, std::uint64_t stream) {
    // Each stream number shifts the starting value. Different tables with the same seed therefore
    // begin from different states.
    std::uint64_t x = seed ^ (stream * 0xd1342543de82ef95ULL);
    for (auto& word : m_state)
        word = splitMix(x);
}

std::uint64_t Random::next() {
    const std::uint64_t result = rotateLeft(m_state[1] * 5, 7) * 9;
    const std::uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotateLeft(m_state[3], 45);
    return result;
}

double Random::unit() {
    // Takes the top 53 bits and scales them by 2^-53, giving a multiple of 2^-53 in [0, 1).
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

std::int64_t Random::between(std::int64_t low, std::int64_t high) {
    // An empty or reversed range returns low without consuming a draw, so the sequence does not
    // advance.
    if (high <= low)
        return low;
    // The modulo bias is far below anything a demo database could show.
    const auto span = static_cast<std::uint64_t>(high - low) + 1;
    return low + static_cast<std::int64_t>(next() % span);
}

bool Random::chance(double probability) {
    return unit() < probability;
}

std::size_t Random::weighted(std::span<const int> weights) {
    std::int64_t total = 0;
    for (int w : weights)
        total += w;
    // For example, weights {85, 10, 5} give a total of 100. A draw of 90 passes index 0 (90 is not
    // below 85), leaving 5, which is below 10, so index 1 is returned.
    std::int64_t draw = between(0, total - 1);
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (draw < weights[i])
            return i;
        draw -= weights[i];
    }
    return weights.size() - 1;
}

std::size_t Random::popular(std::size_t count) {
    const double u = unit();
    // u squared makes half of the draws land in the lowest quarter of indices.
    return static_cast<std::size_t>(u * u * static_cast<double>(count));
}

}  // namespace corvexa::erpgen
