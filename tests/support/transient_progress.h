// How far a transient went on after it was halted, as the engine itself records it:
// the simulated time of its last accepted point, which the run publishes for its
// status text. A halt judged so is as prompt on a loaded machine as on an idle one,
// where the wall clock from the request to the end would count the time the
// simulation thread waited for a core.
#pragma once

#include "engine/circuit/solver_state.h"

#include <atomic>

namespace tarvex::test_support {

class TransientProgress {
public:
    // Made before the run starts: the time the previous run left is forgotten.
    explicit TransientProgress(CircuitCommonState& g) : m_g(g) {
        Published().store(0, std::memory_order_relaxed);
    }

    // The simulated time of the last accepted point; 0 until the first.
    double Time() const { return Published().load(std::memory_order_relaxed); }
    // Called right after the halt is asked for: a point accepted in between counts as
    // one before it, so that what follows is never overstated.
    void MarkHalt() { m_atHalt = Time(); }
    // The simulated time the run went on after the halt.
    double SinceHalt() const { return Time() - m_atHalt; }
    // What SinceHalt may be for one more time step of at most `maxStep`: the difference
    // of two rounded times can exceed the step by a rounding of the larger.
    static double OneStep(double maxStep) { return maxStep * (1 + 1e-9); }

private:
    std::atomic_ref<double> Published() const { return std::atomic_ref<double>(m_g.tranTime); }

    CircuitCommonState& m_g;
    double m_atHalt = 0;
};

} // namespace tarvex::test_support
