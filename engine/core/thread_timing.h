// Adaptive thread count of one kind of parallel pass (clear, load, truncation,
// convergence). After 19 unmeasured passes it times windows of 40 passes (slow
// passes, 1 ms or more) or 200 passes per thread count: the full count, halving down
// to 3, then 2 and 1; it then takes the fastest and probes unmeasured neighbours
// upward, then downward, while they are faster. Once decided the count stays.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

namespace tarvex {

struct SolverThreadTiming {
    std::chrono::steady_clock::time_point startTime{};
    std::vector<float> times; // entry k: seconds with k+1 threads; FLT_MAX = not measured
    float bestTime = 0.0f;
    std::uint32_t bestCount = 0;
    std::uint32_t state = 0; // 0 decided, 1 coarse descent, 2 first up probe, 3 up probes, 4 down probes
    std::uint32_t skipLeft = 20;
    std::uint32_t samples = 0;
    std::uint8_t slowPasses = 0;
    std::uint8_t speedKnown = 0;
    std::uint32_t current = 1;
    std::uint32_t maxThreads = 1;
    std::uint64_t countSum = 0;
    std::uint64_t passes = 0;

    void Init(std::uint32_t maxThreadCount);
    // Starts the search again from the full count, keeping the measured times.
    void Reset();
    std::uint32_t Current() const { return current; }
    void BeginPass();
    void EndPass();
    double AverageThreads() const;
    std::uint32_t FindFastest() const;
    std::uint32_t NextUnmeasuredAbove() const;
    std::uint32_t NextUnmeasuredBelow() const;

private:
    void SwitchTo(std::uint32_t count);
    void Decide();
};

void InitAllTimings(std::array<SolverThreadTiming, 4>& timings, std::uint32_t maxThreads);
void ResetAllTimings(std::array<SolverThreadTiming, 4>& timings);
// Called once per Newton iteration; nothing to do there.
void TimingIterationHook();

} // namespace tarvex
