// Power averaging over the steady-state detector's measurement windows. The
// sums are trapezoidal: a power leg adds dt/4 (x + x')(y + y') per step, a
// current or voltage adds the integrals of the step's mean value. Nothing is
// allocated per point: the instance list and every statistics record exist
// from the window's start on.
#include "engine/output/power_averaging.h"

#include "engine/circuit/circuit.h"
#include "engine/core/solver_traits.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/analysis_device_hooks.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/output/port_currents.h"

#include <cmath>
#include <limits>

namespace tarvex {

namespace {

// Starting value for the extremes: the first finite mean compares below +infinity and above
// -infinity, so it becomes both minimum and maximum without a first-sample flag.
constexpr double kInf = std::numeric_limits<double>::infinity();

void ClearStats(SignalStats& s) { s = SignalStats{0.0, 0.0, 0.0, kInf, -kInf}; }

// Takes m as constant over the step. With m = -2 and dt = 0.5 the three sums grow by -1, 1 and 2.
// The extremes are therefore those of the step means, not of the values at the step ends.
void AddMean(SignalStats& s, double m, double dt) {
    s.integral += dt * m;
    s.absIntegral += dt * std::fabs(m);
    s.squareIntegral += dt * m * m;
    if (m < s.minimum) s.minimum = m;
    if (m > s.maximum) s.maximum = m;
}

// A result block read as {average, average magnitude, RMS, minimum, maximum}.
void FinishStats(SignalStats& result, const SignalStats& sums, double window) {
    // Divides by the window unchecked, so callers must pass a nonzero length; AveragePower returns
    // early on zero. A squareIntegral of 2 over a window of 0.5 gives an RMS of 2.
    result.integral = sums.integral / window;
    result.absIntegral = sums.absIntegral / window;
    result.squareIntegral = std::sqrt(sums.squareIntegral / window);
    result.minimum = sums.minimum;
    result.maximum = sums.maximum;
}

// Set 0 lives in the A fields and set 1 in the B fields. The result blocks and the last values
// stay as they are, because both sets share them.
void ClearLegSet(PowerLegStats& leg, int set) {
    ClearStats(set == 0 ? leg.currentA : leg.currentB);
    ClearStats(set == 0 ? leg.voltageA : leg.voltageB);
}

// One step of a current entry (present values c, v) into the running sets.
void AccumulateLeg(PowerLegStats& leg, double c, double v, double dt, const std::array<bool, 2>& running) {
    // Needs lastCurrent and lastVoltage from the step's start, which come from the window reset or
    // from the previous call. A step from 1 to 3 enters the sums as 2.
    const double mc = 0.5 * (c + leg.lastCurrent);
    const double mv = 0.5 * (v + leg.lastVoltage);
    if (running[0]) {
        AddMean(leg.currentA, mc, dt);
        AddMean(leg.voltageA, mv, dt);
    }
    if (running[1]) {
        AddMean(leg.currentB, mc, dt);
        AddMean(leg.voltageB, mv, dt);
    }
    // Stored whichever sets run, and only after the means are formed: the next step starts where
    // this one ended, for both sets.
    leg.lastCurrent = c;
    leg.lastVoltage = v;
}

// Both sets finish into the same result block, so the window finished last replaces the other's
// figures.
void FinishLeg(PowerLegStats& leg, int set, double window) {
    FinishStats(leg.currentResult, set == 0 ? leg.currentA : leg.currentB, window);
    FinishStats(leg.voltageResult, set == 0 ? leg.voltageA : leg.voltageB, window);
}

// A power pair counts only with both functions, a leg with either one. A type without a descriptor
// yields false, which keeps it out of the instance list and lets the passes over that list
// dereference the descriptor without a test.
template <class T> bool HasEfficiencyFigures(const DeviceDescriptor<T>* d) {
    if (!d) return false;
    if (d->storedEnergy) return true;
    for (const PowerPair<T>& p : d->powerPairs)
        if (p.current && p.voltage) return true;
    for (const LegEntry<T>& leg : d->legs)
        if (leg.current || leg.voltage) return true;
    return false;
}

// A quantity the type doesn't supply counts as zero, so a leg with only a current still runs
// through the same accumulation, with zero voltage.
template <class T> double Evaluate(DeviceValueFn<T> fn, CKTcircuit<T>* ckt, GENinstance* instance) {
    return fn ? static_cast<double>(fn(ckt, instance)) : 0.0;
}

// A set runs only if its window was started and the circuit has the matching kind. With
// CKTsteadyKinds = 1 and both windows started the result is {false, true}.
template <class T> std::array<bool, 2> RunningSets(const RunDesc<T>& plot, const EfficiencyTables& tables) {
    const std::uint32_t kinds = plot.circuit->CKTsteadyKinds;
    // CKTsteadyKinds as the detector sets it: bit 1 error amplifiers (set 1),
    // bit 0 burst controllers (set 2).
    return {tables.windowRunning[0] && (kinds & 2u) != 0, tables.windowRunning[1] && (kinds & 1u) != 0};
}

// Rebuilt at each window reset, so the raw instance pointers belong to the circuit of the plot
// being reset. The order is that of the type groups, which the energy pass in
// ResetEfficiencyAccumulators relies on.
template <class T> void BuildInstanceList(CKTcircuit<T>* ckt, EfficiencyTables& tables) {
    tables.instances.clear();
    const auto& table = DeviceDescriptorTable<T>();
    for (const DeviceGather<T>& group : CircuitDevices(ckt).GatherByType(nullptr, 0)) {
        if (!HasEfficiencyFigures(table[static_cast<std::size_t>(group.type)])) continue;
        for (const DevicePair& pair : group.pairs) {
            pair.instance->powerStats.Writable(); // created here, never while accumulating
            tables.instances.push_back({pair.instance, group.type});
        }
    }
}

// Points each named record at live statistics: a device's own legs if the name is found in the
// device table, otherwise the port-current vectors that CompilePortCurrents tagged with the
// record's index.
template <class T> void BindNamedRecords(RunDesc<T>& plot, EfficiencyTables& tables) {
    DeviceTable<T>& devices = CircuitDevices(plot.circuit);
    const auto& table = DeviceDescriptorTable<T>();
    for (std::size_t r = 0; r < tables.records.size(); ++r) {
        NamedEfficiencyRecord& record = tables.records[r];
        // After a finished window the entries point to the private copies made by AveragePower;
        // they are dropped here so that the record follows the running sums again.
        for (EfficiencyLegSlot& slot : record.legs) slot.entry = nullptr;
        record.legCount = 0;
        const InstanceHandle h = devices.FindInstance(record.name.data(), record.name.size(), -1);
        record.instance = h == kNoInstance ? nullptr : devices.InstanceAt(h);
        if (record.instance) {
            const DeviceDescriptor<T>* d = table[static_cast<std::size_t>(InstanceHandleType(h))];
            InstancePowerStats& stats = record.instance->powerStats.Writable();
            for (std::size_t k = 0; k < 5; ++k) {
                // Stops at the first leg without a current, so the shown legs have no gaps:
                // currents on legs 0, 1 and 3 give a legCount of 2.
                if (!d || !d->legs[k].current) break;
                record.legs[k].entry = &stats.legStats[k];
                record.legCount = static_cast<std::uint32_t>(k + 1);
            }
            continue;
        }
        // A subcircuit instance shows its pin currents.
        for (PlotVector<T>& v : plot.vectors) {
            // The tag is a position in tables.records, so the records must keep their order
            // between CompilePortCurrents and this binding.
            if (!(v.kind & kVecPortCurrent) || v.port->efficiencyRecord != static_cast<std::int32_t>(r)) continue;
            // Pins beyond the fixed number of slots are left out of the record; their vectors
            // still accumulate.
            if (record.legCount >= record.legs.size()) break;
            record.legs[record.legCount++].entry = &v.port->portStats;
        }
    }
}

} // namespace

// Creates the tables on first use. The cast is unchecked, so g.efficiency must hold nothing but an
// EfficiencyTables.
EfficiencyTables& EfficiencyOf(SolverGlobalsCommon& g) {
    if (!g.efficiency) g.efficiency = std::make_shared<EfficiencyTables>();
    return *static_cast<EfficiencyTables*>(g.efficiency.get());
}

void ClearEfficiencyRecords(SolverGlobalsCommon& g) {
    EfficiencyTables& tables = EfficiencyOf(g);
    tables.records.clear();
    tables.pairedTexts.clear();
    tables.valid = false;
    // The instance list points into the circuit of the last plot: no later
    // window may walk it, nor may a window of that plot still count as running.
    tables.instances.clear();
    tables.windowRunning = {false, false};
    tables.windowResult = 0;
}

// Drops the device's own name, then wants the record name as a whole leading path. For record
// "x1", "r1:x1" and "r1:x1:x2" match, while "r1:x10" fails because '0' follows instead of ':'. A
// name without ':' lies in no subcircuit.
bool MatchesSubcircuitOwner(std::wstring_view instanceName, std::wstring_view recordName) {
    const std::size_t colon = instanceName.find(L':');
    if (colon == std::wstring_view::npos) return false;
    const std::wstring_view rest = instanceName.substr(colon + 1);
    if (!rest.starts_with(recordName)) return false;
    return rest.size() == recordName.size() || rest[recordName.size()] == L':';
}

template <class T> bool PlotAveragesPower(const RunDesc<T>& plot) {
    return plot.isTransient && plot.circuit && plot.circuit->CKTsteadyKinds != 0;
}

// Bit 0 of the mask clears set 0 and bit 1 set 1; the other set's sums are kept. The last values
// are sampled anew in any case, since the first trapezoid of the window needs a starting point.
template <class T> void ResetEfficiencyAccumulators(RunDesc<T>& plot, std::uint32_t mask) {
    CKTcircuit<T>* ckt = plot.circuit;
    EfficiencyTables& tables = EfficiencyOf(OwnerOf(ckt));
    for (int set = 0; set < 2; ++set)
        if (mask & (1u << set)) plot.accumulatorMarks[static_cast<std::size_t>(set)] = 0.0;
    BuildInstanceList(ckt, tables);
    const auto& table = DeviceDescriptorTable<T>();
    // One pass in type order: a coupling books its share of the energy into
    // inductors whose own energy is already stored.
    for (const EfficiencyInstance& e : tables.instances) {
        const DeviceDescriptor<T>* d = table[static_cast<std::size_t>(e.type)];
        InstancePowerStats& stats = e.instance->powerStats.Writable();
        // Holds the energy at the window's start for now; AveragePower turns it into the change
        // over the window.
        if (d->storedEnergy) stats.windowEnergy = static_cast<double>(d->storedEnergy(ckt, e.instance));
        for (std::size_t k = 0; k < 4; ++k) {
            const PowerPair<T>& pair = d->powerPairs[k];
            PowerPairStats& p = stats.pairStats[k];
            p.lastCurrent = Evaluate(pair.current, ckt, e.instance);
            p.lastVoltage = Evaluate(pair.voltage, ckt, e.instance);
            if (mask & 1u) p.energyA = 0.0;
            if (mask & 2u) p.energyB = 0.0;
        }
        for (std::size_t k = 0; k < 5; ++k) {
            const LegEntry<T>& leg = d->legs[k];
            PowerLegStats& s = stats.legStats[k];
            s.lastCurrent = Evaluate(leg.current, ckt, e.instance);
            s.lastVoltage = Evaluate(leg.voltage, ckt, e.instance);
            for (int set = 0; set < 2; ++set)
                if (mask & (1u << set)) ClearLegSet(s, set);
        }
    }
    for (PlotVector<T>& v : plot.vectors) {
        if (!(v.kind & kVecPortCurrent)) continue;
        // Port vectors need the same starting sample as device legs: the summed pin current and
        // the solution value at the pin's node.
        v.port->portStats.lastCurrent = PortCurrentValue(plot, v);
        v.port->portStats.lastVoltage = static_cast<double>(ckt->CKTrhsOld[v.node]);
        for (int set = 0; set < 2; ++set)
            if (mask & (1u << set)) ClearLegSet(v.port->portStats, set);
    }
    BindNamedRecords(plot, tables);
}

// Uses set 0, hence mask 1. The start time and the running flag are set even when the plot
// averages no power; only the accumulators depend on that.
template <class T> void StartErrorAmpWindow(RunDesc<T>& plot) {
    EfficiencyTables& tables = EfficiencyOf(OwnerOf(plot.circuit));
    tables.windowStartTime[0] = plot.circuit->CKTtime;
    tables.windowRunning[0] = true;
    if (PlotAveragesPower(plot)) ResetEfficiencyAccumulators(plot, 1u);
}

// The counterpart on set 1, hence mask 2, so sums already gathered in set 0 survive this start.
template <class T> void StartBurstWindow(RunDesc<T>& plot) {
    EfficiencyTables& tables = EfficiencyOf(OwnerOf(plot.circuit));
    tables.windowStartTime[1] = plot.circuit->CKTtime;
    tables.windowRunning[1] = true;
    if (PlotAveragesPower(plot)) ResetEfficiencyAccumulators(plot, 2u);
}

// Adds one step of length dt that ends at the circuit's present values. Call it once per accepted
// interval in time order, since each call replaces the last values the next one starts from.
template <class T> void AccumulatePower(RunDesc<T>& plot, double dt) {
    CKTcircuit<T>* ckt = plot.circuit;
    EfficiencyTables& tables = EfficiencyOf(OwnerOf(ckt));
    const std::array<bool, 2> running = RunningSets(plot, tables);
    // Starting a window samples every present value, so steps outside all
    // windows need no bookkeeping.
    if (!running[0] && !running[1]) return;
    // The window length is the sum of the steps actually accumulated, not a difference of times,
    // so the averages divide by exactly the time their sums cover.
    for (int set = 0; set < 2; ++set)
        if (running[static_cast<std::size_t>(set)]) plot.accumulatorMarks[static_cast<std::size_t>(set)] += dt;
    const auto& table = DeviceDescriptorTable<T>();
    for (const EfficiencyInstance& e : tables.instances) {
        const DeviceDescriptor<T>* d = table[static_cast<std::size_t>(e.type)];
        InstancePowerStats& stats = e.instance->powerStats.Writable();
        for (std::size_t k = 0; k < 4; ++k) {
            const PowerPair<T>& pair = d->powerPairs[k];
            if (!pair.current || !pair.voltage) continue;
            PowerPairStats& p = stats.pairStats[k];
            const double x = static_cast<double>(pair.current(ckt, e.instance));
            const double y = static_cast<double>(pair.voltage(ckt, e.instance));
            // Product of the two step means times dt. With dt = 2, x from 1 to 3 and y from 3 to 5
            // this is 2/4 * 4 * 8 = 16, the same as 2 * 2 * 4.
            const double energy = dt / 4.0 * (x + p.lastCurrent) * (y + p.lastVoltage);
            if (running[0]) p.energyA += energy;
            if (running[1]) p.energyB += energy;
            p.lastCurrent = x;
            p.lastVoltage = y;
        }
        for (std::size_t k = 0; k < 5; ++k) {
            const LegEntry<T>& leg = d->legs[k];
            if (!leg.current && !leg.voltage) continue;
            AccumulateLeg(stats.legStats[k], Evaluate(leg.current, ckt, e.instance),
                          Evaluate(leg.voltage, ckt, e.instance), dt, running);
        }
    }
    // Goes by index because the sweep vector is identified by its position in plot.vectors.
    for (std::size_t i = 0; i < plot.vectors.size(); ++i) {
        PlotVector<T>& v = plot.vectors[i];
        if (!(v.kind & kVecPortCurrent) || static_cast<std::int32_t>(i) == plot.sweepVector) continue;
        AccumulateLeg(v.port->portStats, PortCurrentValue(plot, v), static_cast<double>(ckt->CKTrhsOld[v.node]), dt,
                      running);
    }
}

// Closes one window: bit 0 selects set 0, otherwise set 1 is taken. Both bits together are an
// internal error, as there is a single result block per leg and one power figure per device.
template <class T> void AveragePower(RunDesc<T>& plot, std::uint32_t resultMask) {
    if ((resultMask & 3u) == 3u) RaiseInternalError(108);
    const int set = (resultMask & 1u) ? 0 : 1;
    CKTcircuit<T>* ckt = plot.circuit;
    EfficiencyTables& tables = EfficiencyOf(OwnerOf(ckt));
    const double window = plot.accumulatorMarks[static_cast<std::size_t>(set)];
    tables.windowLength = window;
    // Nothing was accumulated, so there is nothing to divide by. The earlier results and the valid
    // flag stay, but windowLength already reads zero.
    if (window == 0.0) return;

    const auto& table = DeviceDescriptorTable<T>();
    for (const EfficiencyInstance& e : tables.instances) {
        const DeviceDescriptor<T>* d = table[static_cast<std::size_t>(e.type)];
        InstancePowerStats& stats = e.instance->powerStats.Writable();
        // Replaces the starting energy by the change since then: 5 at the start and 3 now leave
        // -2, energy given up by the device.
        if (d->storedEnergy)
            stats.windowEnergy = static_cast<double>(d->storedEnergy(ckt, e.instance)) - stats.windowEnergy;
        double energy = 0.0;
        for (std::size_t k = 0; k < 4; ++k) {
            const PowerPair<T>& pair = d->powerPairs[k];
            if (!pair.current || !pair.voltage) continue;
            energy += set == 0 ? stats.pairStats[k].energyA : stats.pairStats[k].energyB;
        }
        // The test is for a lower-case 'a' plus a ':' anywhere: "a1:x1" gets zero power, a
        // top-level "a1" keeps its own.
        const std::wstring& name = e.instance->name;
        // Special-function devices inside subcircuits dissipate nothing of the circuit's.
        const bool special = !name.empty() && name[0] == L'a' && name.find(L':') != std::wstring::npos;
        stats.averagePower = special ? 0.0 : energy / window;
        for (std::size_t k = 0; k < 5; ++k) {
            if (!d->legs[k].current && !d->legs[k].voltage) continue;
            FinishLeg(stats.legStats[k], set, window);
        }
    }
    for (PlotVector<T>& v : plot.vectors)
        if (v.kind & kVecPortCurrent) FinishLeg(v.port->portStats, set, window);

    // Must follow the loops above, because it copies the finished leg results and adds up the
    // averagePower values they produced.
    for (NamedEfficiencyRecord& record : tables.records) {
        for (std::uint32_t k = 0; k < record.legCount; ++k) {
            EfficiencyLegSlot& slot = record.legs[k];
            if (!slot.entry) continue;
            // The copy is complete before slot.copy is replaced, since entry may already point to
            // the old copy, which the assignment frees. The record then keeps its figures while
            // the live statistics go on to the next window.
            auto copy = std::make_unique<PowerLegStats>(*slot.entry);
            slot.copy = std::move(copy);
            slot.entry = slot.copy.get();
        }
        if (record.instance) {
            const InstancePowerStats& stats = record.instance->powerStats.Read();
            record.energy = stats.windowEnergy;
            record.power = stats.averagePower;
            continue;
        }
        // A subcircuit has no statistics of its own, so its figures are the sums over the listed
        // devices at any depth below it.
        record.energy = 0.0;
        record.power = 0.0;
        for (const EfficiencyInstance& e : tables.instances) {
            if (!MatchesSubcircuitOwner(e.instance->name, record.name)) continue;
            const InstancePowerStats& stats = e.instance->powerStats.Read();
            record.energy += stats.windowEnergy;
            record.power += stats.averagePower;
        }
    }
    // Set last, once every record holds its figures; the early return for an empty window doesn't
    // reach it.
    tables.valid = true;
    if (const auto check = DeviceHooks<T>().DIOratingsCheck) check(ckt);
}

// The templates are defined in this source file, so each solver number type needs its
// instantiation here; another type would compile against the header but fail to link.
#define TARVEX_POWER_AVERAGING(T)                                                                            \
    template bool PlotAveragesPower(const RunDesc<T>&);                                                      \
    template void ResetEfficiencyAccumulators(RunDesc<T>&, std::uint32_t);                                   \
    template void StartErrorAmpWindow(RunDesc<T>&);                                                          \
    template void StartBurstWindow(RunDesc<T>&);                                                             \
    template void AccumulatePower(RunDesc<T>&, double);                                                      \
    template void AveragePower(RunDesc<T>&, std::uint32_t);
TARVEX_POWER_AVERAGING(solver_traits::Binary64T)
TARVEX_POWER_AVERAGING(solver_traits::Binary80T)

} // namespace tarvex
