// Measurement and search of the adaptive thread count. times[k] accumulates the
// seconds of the current window for k+1 threads; a count is measured once its entry
// is no longer the unmeasured mark. Equal times favour the lower count.
#include "engine/core/thread_timing.h"

#include <algorithm>
#include <cfloat>

namespace tarvex {

namespace {

// Larger than a real window's sum, so FindFastest passes over unmeasured counts as long as one
// entry holds a time.
constexpr float kUnmeasured = FLT_MAX;
constexpr std::uint32_t kSkippedPasses = 20;
constexpr std::uint32_t kSlowWindow = 40;
constexpr std::uint32_t kFastWindow = 200;

} // namespace

void SolverThreadTiming::Init(std::uint32_t maxThreadCount) {
    // BeginPass takes this from 20 down to 1 over 19 passes and clears it in the 20th, which is
    // the first one timed.
    skipLeft = kSkippedPasses;
    maxThreads = std::max<std::uint32_t>(maxThreadCount, 1);
    times.assign(maxThreads, kUnmeasured);
    samples = 0;
    slowPasses = 0;
    speedKnown = 0;
    current = maxThreads;
    // An entry has to be 0 before its window starts, because EndPass adds to it and a sum begun at
    // FLT_MAX would be useless.
    times[maxThreads - 1] = 0;
    state = maxThreads > 1 ? 1 : 0;
    countSum = 0;
    passes = 0;
}

// Leaves skipLeft, countSum and passes alone, so a restart does not repeat the warm-up and
// AverageThreads still covers the earlier passes. The probes skip counts whose times were kept,
// while the coarse descent zeroes and measures its own counts again.
void SolverThreadTiming::Reset() {
    samples = 0;
    slowPasses = 0;
    speedKnown = 0;
    // With 0 threads the index maxThreads - 1 below would wrap around.
    if (maxThreads == 0) maxThreads = 1;
    if (times.size() != maxThreads) times.assign(maxThreads, kUnmeasured);
    current = maxThreads;
    times[maxThreads - 1] = 0;
    state = maxThreads > 1 ? 1 : 0;
}

void SolverThreadTiming::BeginPass() {
    if (state != 0) {
        bool measure = true;
        if (skipLeft > 1) {
            --skipLeft;
            measure = false;
        } else if (skipLeft == 1) {
            skipLeft = 0;
        }
        if (measure) startTime = std::chrono::steady_clock::now();
    }
    // Counted in every state, so the average also covers the warm-up and the passes after the
    // decision.
    countSum += current;
    ++passes;
}

void SolverThreadTiming::EndPass() {
    if (state == 0 || skipLeft != 0) return;
    float elapsed = std::chrono::duration<float>(std::chrono::steady_clock::now() - startTime).count();
    // The first timed pass of a search fixes the window length for all its counts, since sums are
    // comparable only over equal numbers of passes.
    if (samples == 0 && !speedKnown) {
        slowPasses = elapsed * 1000.0f >= 1.0f;
        speedKnown = 1;
    }
    times[current - 1] += elapsed;
    ++samples;
    if (samples < (slowPasses ? kSlowWindow : kFastWindow)) return;
    samples = 0;
    Decide();
}

void SolverThreadTiming::SwitchTo(std::uint32_t count) {
    current = count;
    times[count - 1] = 0;
}

// Runs at the end of a full window and either opens the window of another count or sets state 0.
// From 16 threads the descent measures 16, 8, 4, 3, 2 and 1; if 8 wins, 9 is probed next, and only
// if 9 is no faster does the search turn to 7.
void SolverThreadTiming::Decide() {
    const float t = times[current - 1];
    switch (state) {
    case 1:
        if (current >= 4) {
            SwitchTo(std::max<std::uint32_t>(current / 2, 3));
            return;
        }
        // After the window for 1 thread current drops to 0, which lasts only until the fastest
        // count is assigned below.
        if (--current > 0) {
            times[current - 1] = 0;
            return;
        }
        current = bestCount = FindFastest();
        // A winner of 3 or fewer ends the search without probes.
        if (current < 4) {
            state = 0;
            return;
        }
        bestTime = times[current - 1];
        if (std::uint32_t up = NextUnmeasuredAbove()) {
            SwitchTo(up);
            state = 2;
        } else if (std::uint32_t down = NextUnmeasuredBelow()) {
            SwitchTo(down);
            state = 4;
        } else {
            state = 0;
        }
        return;
    case 2:
        if (t < bestTime) {
            bestTime = t;
            bestCount = current;
            if (std::uint32_t up = NextUnmeasuredAbove()) {
                SwitchTo(up);
                state = 3;
            } else {
                state = 0;
            }
            return;
        }
        // The probe lost, so the downward search has to start from the best count, not from the
        // probed one.
        current = bestCount;
        if (std::uint32_t down = NextUnmeasuredBelow()) {
            SwitchTo(down);
            state = 4;
        } else {
            state = 0;
        }
        return;
    case 3:
    case 4:
        if (t < bestTime) {
            bestTime = t;
            bestCount = current;
            std::uint32_t next = state == 3 ? NextUnmeasuredAbove() : NextUnmeasuredBelow();
            if (next)
                SwitchTo(next);
            else
                state = 0;
            return;
        }
        current = bestCount;
        state = 0;
        return;
    default:
        return;
    }
}

double SolverThreadTiming::AverageThreads() const {
    if (maxThreads == 1) return 1.0;
    if (passes == 0) return 0.0;
    return static_cast<double>(countSum) / static_cast<double>(passes);
}

std::uint32_t SolverThreadTiming::FindFastest() const {
    if (times.empty()) return 1;
    return static_cast<std::uint32_t>(std::min_element(times.begin(), times.end()) - times.begin()) + 1;
}

std::uint32_t SolverThreadTiming::NextUnmeasuredAbove() const {
    for (std::uint32_t c = current + 1; c <= times.size(); ++c)
        if (times[c - 1] == kUnmeasured) return c;
    return 0;
}

std::uint32_t SolverThreadTiming::NextUnmeasuredBelow() const {
    // The comparison reads c before the decrement: from 8 the body sees 7 down to 2. Count 1 is
    // never returned.
    for (std::uint32_t c = current; c-- > 2;)
        if (times[c - 1] == kUnmeasured) return c;
    return 0;
}

void InitAllTimings(std::array<SolverThreadTiming, 4>& timings, std::uint32_t maxThreads) {
    for (SolverThreadTiming& t : timings) t.Init(maxThreads);
}

void ResetAllTimings(std::array<SolverThreadTiming, 4>& timings) {
    for (SolverThreadTiming& t : timings) t.Reset();
}

void TimingIterationHook() {}

} // namespace tarvex
