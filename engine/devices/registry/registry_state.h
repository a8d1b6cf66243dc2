// The device registry's floor of the solver state: the device work gathered once
// per analysis job and the list of requested probe quantities. Both belong to one
// number type (the load slots and probe accessors are per precision).
#pragma once

#include "engine/devices/registry/ac_sweep_load.h"
#include "engine/devices/registry/device_work.h"
#include "engine/expr/expr_state.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvex {

class RegistryCommonState : public virtual ExprCommonState {
public:
    ~RegistryCommonState() override = default;

    // Names of the element cards dropped because all their nodes are one node, in
    // card order; device references to them resolve to nothing.
    std::vector<std::wstring> shortedElements;
};

// The blocks of the parallel load's groups: per group, the first pair of each of
// `threads` workers' blocks and the group's end. Blocks stay in pair order, so a
// group's stamps are added in the order of one thread whatever the bounds; the
// calling thread moves them after every window of passes so that the workers
// finish their shares together. Instances differ in cost, and not alike in every
// pass: in a CMOS ring the p-channel half takes longer in the first iteration of
// a time step (from the prediction) and the n-channel half in the others, so
// those two kinds of pass keep a split each.
struct LoadSplit {
    std::uint32_t threads = 0; // 0: none made yet
    std::vector<std::uint32_t> bounds;
    std::vector<std::uint32_t> sizes; // each group's pair count when the bounds were made
    std::uint32_t passes = 0;         // passes timed since the last weighing
    bool held = false;                // equal blocks kept: a list was applied during a pass
};

template <class T> class RegistryState : public ExprState<T>, public virtual RegistryCommonState {
public:
    // Live pairs of SerialLoadTypes, in list order.
    std::vector<DevicePair> serialLoadPairs;
    // How many of them, from the first, are of types with a constant serial load.
    std::size_t constantLoadPairs = 0;
    // What those pairs leave in the matrix after the clear, per sorted element of
    // `constantFrame`, taken at `constantEpoch` (0: nothing kept).
    std::vector<typename T::Real> constantValues;
    const MatrixFrame<T>* constantFrame = nullptr;
    std::uint64_t constantEpoch = 0;
    // One record per type of ParallelLoadTypes that has live instances.
    std::vector<DeviceGather<T>> parallelLoadGathers;
    // The splits of the two kinds of load pass (1: from a prediction), the kind
    // of the current pass and its start.
    std::array<LoadSplit, 2> loadSplits;
    std::uint32_t loadSplitKind = 0;
    std::chrono::steady_clock::time_point loadPassStart{};
    // One record per device type (type order) that has live instances.
    std::vector<DeviceGather<T>> allDeviceGathers;
    // While a frequency sweep runs: per entry of allDeviceGathers, its type's flat
    // AC load record, or null where the type loads pair by pair.
    std::vector<std::unique_ptr<AcSweepLoad<T>>> acSweepLoads;
    // How many entries of allDeviceGathers from the first one the sweep's records
    // load with real parts that hold, and the real parts of the matrix elements
    // (in SortedElements order) after them, valid at acHeldEpoch.
    std::size_t acHeldGathers = 0;
    std::vector<typename T::Real> acHeldReals;
    std::uint64_t acHeldEpoch = 0;
    // Probe quantities that some expression reads, refreshed by every matrix load.
    std::vector<RequestedProbe<T>> requestedProbes;
    // The HiSIM-HV characteristic listing still owes this run its column header.
    bool characteristicsHeaderDue = true;
};

} // namespace tarvex
