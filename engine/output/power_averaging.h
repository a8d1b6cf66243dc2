// Efficiency figures of a transient plot whose circuit asks for steady-state
// detection: per instance (and per subcircuit port current) the energy and
// mean power over the detector's measurement windows and the average, average
// magnitude, RMS and extremes of every current and voltage. Set 1 belongs to
// the error-amplifier window, set 2 to the burst-controller window.
//
// Calls a transient makes, in this order at each accepted point after the first:
// the point's values are written (WritePlotPoint accumulates the step through
// AccumulatePower), then windows that open at this point are started
// (StartErrorAmpWindow / StartBurstWindow); EndPlot averages the set the
// detector reports (AveragePower).
#pragma once

#include "engine/netlist/solver_globals_fwd.h"
#include "engine/output/plot_records.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvex {

class SolverGlobalsCommon;

// A leg slot of a named record: the current entry it shows, and after
// averaging an owned copy of it, so that the figures outlive the circuit.
struct EfficiencyLegSlot {
    const PowerLegStats* entry = nullptr;
    std::unique_ptr<PowerLegStats> copy;
    bool Owned() const { return copy != nullptr; }
};

struct NamedEfficiencyRecord {
    std::wstring name;
    GENinstance* instance = nullptr; // none for a subcircuit instance
    double energy = 0.0;
    double power = 0.0;
    std::array<EfficiencyLegSlot, 5> legs;
    std::uint32_t legCount = 0;
};

struct EfficiencyInstance {
    GENinstance* instance = nullptr;
    std::int32_t type = 0;
};

struct EfficiencyTables {
    // Instances of the types with an energy function, power legs or current
    // entries, grouped by device type in type order (a coupling comes after
    // the inductors it books its energy into).
    std::vector<EfficiencyInstance> instances;
    std::vector<NamedEfficiencyRecord> records;
    std::vector<std::pair<std::wstring, std::wstring>> pairedTexts;
    double windowLength = 0.0; // the report's window (s)
    bool valid = false;        // the records hold averaged figures
    std::array<bool, 2> windowRunning{};     // error-amplifier, burst
    std::array<double, 2> windowStartTime{}; // circuit time each window was opened
    // Which window the detector reports as ended (bit 0 set 1, bit 1 set 2);
    // EndPlot averages that set.
    std::uint32_t windowResult = 0;
};

EfficiencyTables& EfficiencyOf(SolverGlobalsCommon& g);

// Empties the named records and the (name, text) pairs and marks the tables
// invalid; also forgets the instance list and stops both windows, which belong
// to the circuit of the plot that ended.
void ClearEfficiencyRecords(SolverGlobalsCommon& g);

// The instance lies inside the subcircuit instance `recordName`: its name holds a
// ':' and the text after the first ':' is the record name or begins with it and a ':'.
bool MatchesSubcircuitOwner(std::wstring_view instanceName, std::wstring_view recordName);

// A transient plot of a circuit that asks for steady-state detection.
template <class T> bool PlotAveragesPower(const RunDesc<T>& plot);

// Clears accumulator set 1 (mask bit 0) and/or set 2 (mask bit 1): their time
// marks, every instance's and port current's sums; samples the energies and the
// present currents and voltages as the starting values; binds the named records.
template <class T> void ResetEfficiencyAccumulators(RunDesc<T>& plot, std::uint32_t mask);

// Opens the error-amplifier (set 1) or the burst-controller window (set 2) at
// the circuit's present time.
template <class T> void StartErrorAmpWindow(RunDesc<T>& plot);
template <class T> void StartBurstWindow(RunDesc<T>& plot);

// Adds the step of length dt that ends at the present solution to every running set.
template <class T> void AccumulatePower(RunDesc<T>& plot, double dt);

// Turns the sums of the set the detector reports (bit 0 set 1, else set 2)
// into the window's results. Both bits: internal error 108.
template <class T> void AveragePower(RunDesc<T>& plot, std::uint32_t resultMask);

} // namespace tarvex
