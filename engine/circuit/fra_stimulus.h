// The samples behind the expression function fra() in one circuit: band-limited
// noise that repeats over the FRA window, and where it sits in time. They are
// built once, by the first evaluation that needs them, under the lock; the
// transient's set-up clears them so that its run places them on its own times.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace tarvex {

struct FraStimulus {
    std::vector<double> samples;
    std::uint64_t sampleCount = 0;
    double amplitude = 0;    // the fraamp option
    double start = 0;        // the time of sample 0 (s)
    double samplePeriod = 0; // s; the samples repeat after sampleCount of them
    std::atomic<bool> built{false};
    std::mutex building;

    void Clear() {
        samples.clear();
        sampleCount = 0;
        built.store(false, std::memory_order_release);
    }
};

} // namespace tarvex
