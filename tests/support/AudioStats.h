#pragma once
// Statistics over mono float samples, for tests that listen to what was mixed: loudness, peaks, and
// the power at one frequency (Goertzel's filter).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

inline double Rms(const float* x, size_t n)
{
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i)
        sum += double(x[i]) * x[i];
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

inline float Peak(const float* x, size_t n)
{
    float top = 0.0f;
    for (size_t i = 0; i < n; ++i)
        top = std::max(top, std::abs(x[i]));
    return top;
}

// The amplitude of the component at `hz` (a full-scale sine of that frequency reads about 1).
inline double ToneAmplitude(const float* x, size_t n, double hz, double sampleRate)
{
    const double w = 2.0 * 3.14159265358979 * hz / sampleRate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const double s0 = x[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return n ? 2.0 * std::sqrt(std::max(power, 0.0)) / double(n) : 0.0;
}
