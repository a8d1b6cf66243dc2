// Steady-state detector of the transient analysis. A transient run with the
// steady (or step) flag ends by itself once the behavioural chip models report
// a settled circuit: error-amplifier conditions (the cycle averages of an error
// quantity, one cycle per rising edge of a named clock element, have become
// small) and burst controllers (a logic output has risen often enough).
// The conditions are registered at the transient's set-up, updated for every
// written point and tested by the point writer, which then stops the run.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

class GENinstance;
template <class T> struct RunDesc;
template <class T> class TRANan;

// One closed clock cycle of an error-amplifier condition.
struct SteadyCyclePoint {
    double time = 0;  // mid-time of the cycle
    double value = 0; // average error quantity over the cycle
};

struct ErrorAmpCondition {
    const GENinstance* instance = nullptr; // the instance that names the clock (`eaclk`)
    InstanceHandle clock = kNoInstance;    // the clock element
    std::uint32_t clockWasHigh = 0;
    double refMagnitude = 0; // scale of the error quantity
    double lastValue = 0;
    double lastTime = 0;
    double cycleStart = 0;
    double integral = 0; // time integral of the error quantity over the present cycle
    double span = 0;     // integrated time of the present cycle
    // One entry per closed cycle; the capacity grows 64, 128, 256, ...
    std::vector<SteadyCyclePoint> history;
};

struct BurstController {
    const GENinstance* instance = nullptr; // its own logic output is watched
    std::uint32_t wasHigh = 0;
    std::uint32_t edges = 0; // rising edges counted
};

inline constexpr std::uint32_t kMaxSteadyConditions = 16;

// CKTsteadyKinds bits.
enum SteadyKindBit : std::uint32_t { kSteadyKindBurst = 1, kSteadyKindErrorAmp = 2 };

// The detector's whole state, one per number type of the solver state.
struct SteadyStateDetector {
    std::array<ErrorAmpCondition, kMaxSteadyConditions> amps;
    std::uint32_t ampCount = 0;
    std::array<BurstController, kMaxSteadyConditions> bursts;
    std::uint32_t burstCount = 0;
    std::uint8_t latched = 0;     // steady state found; kept across the load steps of a step run
    std::uint8_t burstArmed = 0;
    std::uint8_t ampArmed = 0;
    std::uint32_t cycleCount = 0; // clock cycles closed since the amplifier test was armed
    std::uint8_t discardBeforeSteady = 0;
    double burstStart = 0; // when the burst test was armed
    double ampStart = 0;   // when the amplifier test was armed
};

// What the chip-model device tells about one instance that names the clock of
// its error amplifier.
struct ErrorAmpSource {
    const GENinstance* instance = nullptr;
    std::wstring name;  // instance name
    std::wstring eaclk; // name of its clock element (not empty)
    bool givesIerr = false;
    double ierr = 0;
    std::int32_t modelKind = 0; // kinds from 128 on have an error amplifier
    bool product = false;       // the product flag: the scale is |ref * g|
    double ref = 0;
    double gain = 0; // `g`
    std::vector<double> table;
    double internalReference = 0; // the internal regulation reference
};

// What the detector asks of the chip-model device, which lives on a device
// floor beside the analyses; the engine installer fills the table. An empty
// entry means "no such device behaviour in this build": the sweeps then find
// nothing, and a query that is reached raises an error.
template <class T> struct SteadyStateDeviceHooks {
    using Circuit = CKTcircuit<T>;
    // The instances, in device order, whose `eaclk` / `burst` is not empty.
    void (*errorAmpInstances)(Circuit*, std::vector<ErrorAmpSource>& out) = nullptr;
    void (*burstInstances)(Circuit*, std::vector<const GENinstance*>& out) = nullptr;
    // A chip-model instance by name; kNoInstance when there is none.
    InstanceHandle (*findInstance)(Circuit*, std::wstring_view name) = nullptr;
    // The clock's internal state is above 0.5.
    bool (*clockHigh)(Circuit*, InstanceHandle clock) = nullptr;
    // The instance's present error quantity.
    double (*errorAmpValue)(Circuit*, const GENinstance*) = nullptr;
    // The instance's own logic output is high.
    bool (*outputHigh)(Circuit*, const GENinstance*) = nullptr;
};
template <class T> const SteadyStateDeviceHooks<T>& SteadyStateHookTable();
template <class T> void InstallSteadyStateHooks(const SteadyStateDeviceHooks<T>& hooks);

// The detector of a solver state (made on first use).
template <class T> SteadyStateDetector& SteadyStateOf(SolverGlobals<T>& g);

// Forgets every condition and controller and disarms both tests.
template <class T> void SteadyStateReset(SolverGlobals<T>& g);

// The steady-state part of the transient's set-up: resets the detector and,
// for a steady or step run (`tranMode` bits), registers the conditions and
// controllers and sets CKTsteadyKinds and CKTdiscardBeforeSteady.
template <class T> void SteadyStateTranSetup(SolverGlobals<T>& g, CKTcircuit<T>* circuit, std::uint32_t tranMode);

// Registers one error-amplifier condition.
template <class T> void SteadyStateErrorAmp(CKTcircuit<T>* circuit, const ErrorAmpSource& source);
// Registers one burst controller; returns its present output state.
template <class T> std::uint32_t SteadyStateBurst(CKTcircuit<T>* circuit, const GENinstance* instance);

// Name of the clock element that `eaclk` names for the instance `name`: inside
// a subcircuit the clock is looked for in the same subcircuit.
std::wstring SteadyStateClockName(std::wstring_view name, std::wstring_view eaclk);

// Appends a closed cycle to the condition's history.
void SteadyStateAppend(ErrorAmpCondition& condition, double time, double value);

// Per written point of `plot`: true when some condition closed a cycle / some
// controller's output rose.
template <class T> bool SteadyStateUpdateAmps(RunDesc<T>& plot);
template <class T> bool SteadyStateCountBursts(RunDesc<T>& plot);

// The error-amplifier test (true without conditions).
template <class T> bool SteadyStateAmpsSettled(RunDesc<T>& plot);
// The burst tests: all controllers have risen more than three times; the
// largest count (0 without controllers).
template <class T> bool SteadyStateBurstsSettled(SolverGlobals<T>& g);
template <class T> std::int32_t SteadyStateMaxBursts(SolverGlobals<T>& g);

// Arms the burst test at the present time.
template <class T> void SteadyStateMark(RunDesc<T>& plot);
// Arms the error-amplifier test at the present time: its window of cycles
// starts here, and the count of cycles closed since then starts at 0.
template <class T> void SteadyStateMarkAmps(RunDesc<T>& plot);

// Before a transient: a text waveform file cannot drop the stretch before the
// steady state, so such a run writes a binary file and says so in the log.
template <class T> void SteadyStateAsciiCheck(const TRANan<T>& job, SolverGlobals<T>& g);

} // namespace tarvex
