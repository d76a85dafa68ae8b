// Loudness and peaks of decoded sound, measured as the asset build's
// loudness module measures them (assets/sounds/loudness.py): ITU-R BS.1770
// K-weighting, 400 ms blocks every 100 ms, and a true peak read between the
// samples at four times the rate.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace bbtest {

// One second-order section, direct form I.
struct Biquad {
    double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double operator()(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

inline double lufsOfPower(double power) { return power > 0 ? -0.691 + 10 * std::log10(power) : -HUGE_VAL; }

// Mean K-weighted power of each 400 ms block, one every 100 ms, of mono
// samples; a sound shorter than a block is one block.
inline std::vector<double> blockPowers(const std::vector<float>& x, double rate) {
    const double pi = std::acos(-1.0), fs = rate;
    double k = std::tan(pi * 1681.974450955533 / fs), q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q + k * k;
    Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    k = std::tan(pi * 38.13547087602444 / fs), q = 0.5003270373238773, a0 = 1 + k / q + k * k;
    Biquad highPass{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    std::vector<double> prefix{0};
    prefix.reserve(x.size() + 1);
    for (float v : x) {
        const double y = highPass(shelf(v));
        prefix.push_back(prefix.back() + y * y);
    }
    const size_t n = x.size(), block = size_t(std::lround(0.4 * fs)), hop = size_t(std::lround(0.1 * fs));
    std::vector<double> powers;
    if (n <= block) {
        if (n) powers.push_back(prefix[n] / double(n));
    } else {
        for (size_t i = 0; i + block <= n; i += hop) powers.push_back((prefix[i + block] - prefix[i]) / double(block));
    }
    return powers;
}

// Integrated loudness, LUFS: gates at -70 LUFS and 10 LU under the ungated mean.
inline double integratedLoudness(const std::vector<float>& x, double rate) {
    const std::vector<double> powers = blockPowers(x, rate);
    auto gatedMean = [&](double gate) {
        double sum = 0;
        int count = 0;
        for (double w : powers)
            if (lufsOfPower(w) > gate) sum += w, ++count;
        return count ? sum / count : 0.0;
    };
    return lufsOfPower(gatedMean(lufsOfPower(gatedMean(-70)) - 10));
}

// The loudest 400 ms window: its loudness, LUFS, and where it starts.
struct Window {
    double lufs, seconds;
};
inline Window loudestWindow(const std::vector<float>& x, double rate) {
    const std::vector<double> powers = blockPowers(x, rate);
    if (powers.empty()) return {-HUGE_VAL, 0};
    const auto top = std::max_element(powers.begin(), powers.end());
    return {lufsOfPower(*top), 0.1 * double(top - powers.begin())};
}

// The highest level between and at the samples, dBTP: each sample and three
// points between it and the next, read by a 12-tap Hann-windowed sinc
// (the loudness module's true_peak).
inline double truePeakDb(const std::vector<float>& x) {
    const double pi = std::acos(-1.0);
    double taps[3][12];
    for (int p = 1; p <= 3; ++p) {
        double sum = 0;
        for (int m = -5; m <= 6; ++m) {
            const double d = p / 4.0 - m;
            const double w = 0.5 * (1 + std::cos(pi * d / 6.5));
            sum += taps[p - 1][m + 5] = std::sin(pi * d) / (pi * d) * w;
        }
        for (double& t : taps[p - 1]) t /= sum;
    }
    double peak = 0;
    for (float v : x) peak = std::max(peak, double(std::fabs(v)));
    // A point between two samples cannot rise far above the louder of them:
    // only gaps next to a sample of at least half the peak are read.
    const double half = peak / 2;
    const long n = static_cast<long>(x.size());
    for (long i = 0; i < n; ++i) {
        if (std::fabs(x[i]) < half && (i + 1 >= n || std::fabs(x[i + 1]) < half)) continue;
        for (int p = 0; p < 3; ++p) {
            double y = 0;
            for (int m = -5; m <= 6; ++m) {
                const long j = i + m;
                if (j >= 0 && j < n) y += x[j] * taps[p][m + 5];
            }
            peak = std::max(peak, std::fabs(y));
        }
    }
    return peak > 0 ? 20 * std::log10(peak) : -HUGE_VAL;
}

}  // namespace bbtest
