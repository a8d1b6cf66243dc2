// The .step job: up to three swept quantities (dimensions), each a parameter, the
// temperature, an independent source or a model parameter, with its range as
// written and, after the sweep set-up, its explicit list of values. Index 0 of
// every array is the first dimension, which changes fastest from pass to pass.
#pragma once

#include "engine/circuit/task_job.h"

#include <array>
#include <cstdint>

namespace tarvex {

// How a dimension's values are given (the codes .ac, .noise and .dc use too);
// 0 is unset and sweeps like `lin`.
enum SweepType : std::uint32_t {
    SWEEP_DEC = 1,
    SWEEP_OCT = 2,
    SWEEP_LIN = 3,
    SWEEP_LIST = 4,
};

// The job of analysis number 7. The circuit floor's STEP carries what every job
// list shows (kind, model and parameter names, value lists); the ranges, the
// sweep kinds and the pass position are the .step job's own.
template <class T> class StepJob : public STEP<T> {
public:
    ~StepJob() override;

    std::array<double, 3> STEPstart{};
    std::array<double, 3> STEPstop{};
    std::array<double, 3> STEPstep{};   // increment (lin), points per decade or octave; 0: not given
    std::array<double, 3> STEPfactor{}; // increment or ratio between neighbouring generated values
    std::array<std::int32_t, 3> STEPindex{};
    std::array<std::uint32_t, 3> STEPsweepType{}; // SweepType, 0 unset
    std::int32_t STEPnestLevel = 0;               // highest dimension index in use
};

} // namespace tarvex
