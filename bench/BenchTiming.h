#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

// What every benchmark times with: seven runs, the best of them, and the median of the runs'
// ratios to a floor.
namespace audesp::bench {

inline constexpr int Runs = 7;

inline double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double best(const std::vector<double>& times) {
    return *std::min_element(times.begin(), times.end());
}

// The machine's speed drifts over seconds; each run's ratio compares timings taken moments apart,
// and the median of the runs' ratios ignores the runs a drift cut through.
inline double medianRatio(const std::vector<double>& times, const std::vector<double>& floor) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < times.size(); ++i)
        ratios.push_back(times[i] / floor[i]);
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(ratios.size() / 2), ratios.end());
    return ratios[ratios.size() / 2];
}

} // namespace audesp::bench
