// The transient analysis: from the operating point at time 0 the circuit is
// integrated to the stop time, one waveform point per accepted time point at or
// after the start time. DCtran can also be driven in pieces (a positive stop
// time returns with the plot open; the next call goes on from there), which is
// how a program advances a simulation between feeding it new source points.
#pragma once

#include "engine/core/seconds_text.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

class JOB;
class SolverGlobalsCommon;

// What must survive between calls of DCtran for one analysis.
class DCTranStateBase {
public:
    virtual ~DCTranStateBase();
};

template <class T> class DCTranState : public DCTranStateBase {
public:
    ~DCTranState() override;

    std::uint8_t needSetup = 1;        // DCtran has not set the run up yet
    std::uint8_t firstStep = 1;        // the first time point has not converged yet
    std::int32_t stopCode = 0;         // nonzero at the top of a point: stop and return it
    std::uint32_t iterAtStart = 0;     // Newton iterations when the time loop was entered
    std::uint8_t defConOpen = 0;       // a "Heightened Def Con from" line is open in the log
    std::uint8_t skipFirstOutput = 0;  // the operating point failed: the first point is not written
    std::int32_t sameTimeFailures = 0; // failures starting where the previous failed attempt ended
    std::uint32_t tooSmallAnswer = 0;  // last answer to the time-step-too-small question
    std::uint8_t recordTimePoints = 0; // lossy lines: record every accepted time
    std::uint8_t recordFraTimes = 0;   // FRA sources: record every accepted time
    double savedFinalTime = 0;         // the stop time before a stop-time override
    double lastOutputTime = 0;         // time of the last point handed to the plot
    double lastFailTime = -1.0;        // end time of the last attempt that did not converge
    double newDelta = 0;               // step proposed by the last truncation pass
    double savedGmin = 0;              // gmin when the run started
    // uic: the point at time 0 holds the state the initial conditions give; the
    // start load's states and solution vectors, which the first step starts
    // from, come back once it is written.
    std::uint8_t restoreStartLoad = 0;
    std::array<std::vector<typename T::Real>, 8> startStates;
    std::vector<typename T::Real> startRhs;
    std::vector<typename T::Real> startRhsOld;
};

// uic: puts the start load's states and solution vectors back after the point
// at time 0 is written; nothing when none are kept.
template <class T> void RestoreTransientStartLoad(CKTcircuit<T>* ckt, DCTranState<T>& state);

// The descriptor's set-up slot: the job's times become the circuit's limits.
template <class T> void TRANinit(CKTcircuit<T>* ckt, JOB* job);
// The descriptor's analysis function: one whole transient. 0 on success.
template <class T> std::uint32_t TRANrun(CKTcircuit<T>* ckt);
// The analysis proper. `stopTime` <= 0 runs to the job's stop time; a positive
// one stops there with the plot left open, and a later call continues the run.
template <class T> int DCtran(CKTcircuit<T>* ckt, DCTranState<T>& state, double stopTime);

// Time for the status lines: "2.5 µs" ("2.5 us" when the state asks for ASCII).
std::wstring FormatSeconds(const SolverGlobalsCommon& g, double t);

} // namespace tarvex
