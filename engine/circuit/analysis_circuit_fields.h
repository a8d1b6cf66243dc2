// Circuit fields that belong to the analyses: the transient's time, step and
// integration coefficients, its breakpoint table, the AC frequency, the
// tolerances, and the flags that device code reads. CKTcircuit derives from
// this record. Times are seconds, temperatures kelvin.
#pragma once

#include "engine/circuit/device_handles.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tarvex {

struct AnalysisCircuitFields {
    double CKTtime = 0;
    double CKTdelta = 0;
    std::array<double, 7> CKTdeltaOld{};
    std::array<double, 7> CKTag{}; // integration coefficients; CKTag[0] scales the present value
    double CKTstep = 0;       // the transient's print step
    double CKTfinalTime = 0;  // its stop time
    double CKTdelmin = 0;     // the smallest time step
    double CKTminBreak = 0;   // two breakpoints closer than this are one
    std::uint32_t CKTbreak = 0; // the present point lies on a breakpoint
    std::vector<double> CKTbreaks; // pending breakpoints, ascending
    std::vector<double> CKTpassedBreaks; // breakpoints the transient reached, ascending
    double CKTtranMaxStep = 0; // the transient's largest step
    // A thousandth of the run's largest step (the transient's or the pseudo-
    // transient's; CKTdelmin x 1e6 when that is 0): behavioural sources ramp
    // from their initial value over this time and judge their convergence by it.
    double CKTtimeScale = 0;
    double CKTstepCeiling = 0; // largest next step; each truncation pass starts it at CKTtranMaxStep
    double CKTstepRequest = 0; // one-shot step limit a device asks for (0 none)
    double CKTinitTime = 0;    // the transient's start time: output begins there
    double CKTtimeOld = 0;     // the last accepted time while a step is being tried
    double CKTsaveDelta = 0;   // the step in use before it was cut short at a breakpoint
    std::uint32_t CKTrecordPassedBreaks = 0; // keep the reached breakpoints (for the waveform compression)
    std::vector<double> CKTtimePoints; // every accepted time, kept for the lossy lines
    std::int32_t CKTcompactFrom = 0;   // the lossy lines' history is compacted from this time point on
    std::vector<double> CKTfraTimes;   // every accepted time, kept for the FRA sources
    // Nonzero ends the transient at its next point: the point writer's found word
    // (1 error-amplifier window settled, 2 burst window; in a step-load run only
    // once the last load step has settled).
    std::uint32_t CKTtranStop = 0;
    double CKTomega = 0;      // angular frequency of the present AC point
    // Nonzero while the pseudo-transient operating point steps its pseudo-time.
    std::int32_t CKTpseudoTransientActive = 0;
    // 0, or the smallest positive twentieth of a delay() delay met so far.
    double CKTdelayStepLimit = 0;
    double CKTreltol = 1e-3;
    double CKTabstol = 1e-12;
    double CKTvoltTol = 1e-6;
    double CKTchgtol = 1e-14;
    double CKTtrtol = 7;
    double CKTgmin = 1e-12;
    // Set while the operating point is sought by pseudo-transient stepping:
    // independent sources then see time 0.
    std::uint32_t CKTsourcesAtZero = 0;
    // The instance that last reported non-convergence (0 none).
    InstanceHandle CKTtroubleElt = 0;
    // CircuitOptFlag bits (circuit_run_options.h).
    std::uint16_t CKToptFlags = 0;
    // Conductance the Newton iteration adds to every diagonal element before each
    // factorisation (Gmin stepping sets it; 0 otherwise).
    double CKTdiagGmin = 0;
    // Gain factor of the controlled sources, derived from the source factor by the
    // Newton iteration when source stepping scales the gains too.
    double CKTgainFact = 1.0;
    // Step-load mode: present step, when it began, slew rate (A/s), duration of the
    // present transition (s) and the longest step list of any current source.
    std::int32_t CKTloadStepIndex = 0;
    double CKTloadStepStart = 0;
    double CKTloadStepSlew = 0;
    double CKTloadStepRamp = 0;
    std::int32_t CKTloadStepCount = 0;
    // When the last load step was taken, and how long the last step must have
    // lasted before a step-load run may end (0: as soon as it has settled).
    double CKTlastLoadStep = 0;
    double CKTloadStepInterval = 0;
};

} // namespace tarvex
