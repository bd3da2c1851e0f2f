#pragma once
// The game's one random source. Same seed, same sequence, on every machine.

#include <cstdint>
#include <random>

class Random
{
  public:
    explicit Random(uint32_t seed = 0) : m_Generator(seed) {}
    void Seed(uint32_t seed) { m_Generator.seed(seed); }

    // Uniform in [0, 1].
    float Value() { return static_cast<float>(m_Generator() >> 8) * (1.0f / 16777215.0f); }
    // Uniform in [min, max].
    float Range(float min, float max) { return min + (max - min) * Value(); }
    // Uniform integer in [min, max); min when the range is empty.
    int Range(int min, int maxExclusive)
    {
        if (maxExclusive <= min)
            return min;
        uint32_t span = static_cast<uint32_t>(maxExclusive - min);
        return min + static_cast<int>(m_Generator() % span);
    }

  private:
    std::mt19937 m_Generator;
};
