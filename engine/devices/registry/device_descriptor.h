// The static record through which the engine knows one device type in one
// number type: terminal count, parameter tables, its operation slots (null
// where the device has no such operation), probe entries that expressions may
// reference, leg entries and power pairs for the result writers, record sizes.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/registry/ac_sweep_load.h"
#include "engine/devices/registry/device_slots.h"
#include "engine/devices/registry/device_work.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/registry/parameter_row.h"
#include "engine/devices/registry/registry_state_fwd.h"
#include "engine/expr/param_variant.h"

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarvex {

class GENmodel;
class GENinstance;
template <class T> struct SolverWorker;

inline constexpr std::uint64_t kNoProbePlace = ~std::uint64_t{0};

template <class T> using DeviceValueFn = InstanceValueSlot<T>*;
template <class T> using DeviceComplexFn = InstanceComplexSlot<T>*;

// A device quantity that expressions may name: `label` with its one "{:s}"
// (for example "Ic({:s})"); `place` is the byte offset of the instance's
// ProbeSlot for it, all ones when the instance keeps none.
template <class T> struct ProbeEntry {
    DeviceValueFn<T> value = nullptr;
    std::uint64_t place = kNoProbePlace;
    const wchar_t* label = nullptr;
};

// A current (and the voltage that goes with it) that the result writers report.
template <class T> struct LegEntry {
    DeviceValueFn<T> current = nullptr;
    DeviceComplexFn<T> acCurrent = nullptr;
    const wchar_t* currentLabel = nullptr;
    DeviceValueFn<T> voltage = nullptr;
    const wchar_t* voltageLabel = nullptr;
};

// A current g·(v[a] − v[b]) of the circuit's last solution (CKTrhsOld), whose
// conductance changes only where ChangeConstantLoads is called.
template <class T> struct ConductanceTerms {
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    typename T::Real g = 0;
};

// Current times voltage is the pair's instantaneous power; counts only when both are present.
template <class T> struct PowerPair {
    DeviceValueFn<T> current = nullptr;
    DeviceValueFn<T> voltage = nullptr;
};

// A mutual inductance as the topology checks see it: its coupling coefficient
// and the handles of the two inductors it couples.
template <class T> struct MutualCoupling {
    typename T::Real coefficient = 0;
    InstanceHandle first = kNoInstance;
    InstanceHandle second = kNoInstance;
};

template <class T> struct DeviceDescriptor {
    using Real = typename T::Real;

    std::uint32_t terminalCount = 0;
    // Where set, the terminal cells of one instance, for a type whose instances
    // differ in their node count (a line of n conductors has 2n end nodes); every
    // cell from 1 to that count is a node of the instance. terminalCount otherwise.
    std::uint32_t (*instanceTerminalCount)(const GENinstance* instance) = nullptr;
    std::uint32_t instanceParamCount = 0;
    const ParameterRow* instanceParams = nullptr;
    std::uint64_t modelParamCount = 0; // read as a signed 32-bit count
    const ParameterRow* modelParams = nullptr;

    CircuitQuerySlot<T>* needsOperatingPoint = nullptr;
    InstanceParamSlot<T>* setInstanceParam = nullptr;
    ModelParamSlot<T>* setModelParam = nullptr;
    DeviceLoadFn<T> load = nullptr;
    InstanceSlot<T>* serialLoad = nullptr;
    // The serial load adds the same values at every load until the type's set-up,
    // temperature or parameter setters run, and each of those calls
    // ChangeConstantLoads: the load may then keep its additions (constant_loads.h).
    bool constantSerialLoad = false;
    SetupSlot<T>* setup = nullptr;
    CircuitSlot<T>* temperature = nullptr;
    TruncationSlot<T>* truncationError = nullptr;
    // The same test over a worker's block of pairs in one call, for a type with
    // many instances of little work each; when given, the pass uses it instead.
    TruncationBlockSlot<T>* truncationBlock = nullptr;
    FindBranchSlot<T>* findBranch = nullptr;
    InstanceSlot<T>* acLoad = nullptr;
    // Where set, a frequency sweep loads the type's gathered pairs through the
    // record this makes of them when the sweep starts, in place of acLoad.
    std::unique_ptr<AcSweepLoad<T>> (*acSweepLoad)(const std::vector<DevicePair>& pairs) = nullptr;
    CircuitSlot<T>* accept = nullptr;
    CircuitSlot<T>* setInitialConditions = nullptr;
    PairsSlot<T>* convergenceTest = nullptr;
    NoiseSlot<T>* noise = nullptr;
    InstanceValueSlot<T>* storedEnergy = nullptr;
    // True for an instance that the circuit set-up keeps although it hangs on a
    // node with fewer than two connections (capacitor).
    bool (*keptWhenDangling)(const GENinstance* instance) = nullptr;
    // The coefficient and the two inductors of a coupling (mutual inductance).
    MutualCoupling<T> (*coupling)(const GENinstance* instance) = nullptr;

    std::array<ProbeEntry<T>, 5> probes{};
    std::array<LegEntry<T>, 5> legs{};
    std::array<PowerPair<T>, 4> powerPairs{};
    // Where set, leg 0's real current is the conductance current of the terms
    // this gives, in the same arithmetic: a writer of many such currents keeps
    // the terms in a table of its own instead of reading every instance.
    void (*conductanceLeg)(const GENinstance* instance, ConductanceTerms<T>& terms) = nullptr;
    // Where set, the real currents of every leg that has one, in leg order, of
    // each of `count` instances of the type, one instance after the other: the
    // values legs[k].current gives, in the same arithmetic. A writer of whole
    // instances' legs takes a stretch of them in one call instead of one call
    // per leg.
    void (*legCurrents)(CKTcircuit<T>* circuit, GENinstance* const* instances, std::size_t count,
                        Real* out) = nullptr;
    std::uint32_t instanceSize = 0;
    std::uint32_t modelSize = 0; // the model record alone, without its instances
};

} // namespace tarvex
