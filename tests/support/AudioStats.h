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

// The share of a clip's energy in components above `hz` (0 to 1), from its spectrum: the clip is
// zero-padded to a power of two and transformed whole.
inline double EnergyShareAbove(const float* x, size_t n, double hz, double sampleRate)
{
    size_t size = 1;
    while (size < n)
        size <<= 1;
    std::vector<double> re(size, 0.0), im(size, 0.0);
    for (size_t i = 0; i < n; ++i)
        re[i] = x[i];
    // Iterative radix-2 transform: bit-reversed order, then butterflies.
    for (size_t i = 1, j = 0; i < size; ++i)
    {
        size_t bit = size >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
        {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    for (size_t len = 2; len <= size; len <<= 1)
    {
        const double angle = -2.0 * 3.14159265358979 / double(len);
        const double wr = std::cos(angle), wi = std::sin(angle);
        for (size_t i = 0; i < size; i += len)
        {
            double cr = 1.0, ci = 0.0;
            for (size_t k = 0; k < len / 2; ++k)
            {
                const size_t a = i + k, b = i + k + len / 2;
                const double tr = re[b] * cr - im[b] * ci, ti = re[b] * ci + im[b] * cr;
                re[b] = re[a] - tr;
                im[b] = im[a] - ti;
                re[a] += tr;
                im[a] += ti;
                const double next = cr * wr - ci * wi;
                ci = cr * wi + ci * wr;
                cr = next;
            }
        }
    }
    double above = 0.0, total = 0.0;
    for (size_t k = 1; k <= size / 2; ++k) // the mean (bin 0) is no sound
    {
        const double e = re[k] * re[k] + im[k] * im[k];
        total += e;
        if (double(k) * sampleRate / double(size) > hz)
            above += e;
    }
    return total > 0.0 ? above / total : 0.0;
}
