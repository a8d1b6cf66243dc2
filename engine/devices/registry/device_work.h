// The gathered device work of one analysis job: flat lists of live (model,
// instance) pairs that the matrix load, the truncation-error and convergence
// passes, the AC load, the noise pass and the power statistics walk instead of
// the device store. The pointers stay valid only while the store is unchanged.
#pragma once

#include "engine/devices/registry/registry_state_fwd.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace tarvex {

class GENmodel;
class GENinstance;
template <class T> struct SolverWorker;

struct DevicePair {
    GENmodel* model;
    GENinstance* instance;
};

// The parallel load and convergence-test slots of a device type: each handles
// the worker's block of the pairs (WorkerPairRange).
template <class T>
using PairsSlot = void(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> using DeviceLoadFn = PairsSlot<T>*;

// The gathered live instances of one device type, with the type's load slot.
template <class T> struct DeviceGather {
    std::int32_t type = 0;
    DeviceLoadFn<T> load = nullptr;
    std::vector<DevicePair> pairs;

    DeviceGather() = default;
    DeviceGather(std::int32_t t, DeviceLoadFn<T> l, std::vector<DevicePair>&& p)
        : type(t), load(l), pairs(std::move(p)) {}
    DeviceGather(const DeviceGather&) = delete;
    DeviceGather& operator=(const DeviceGather&) = delete;
    DeviceGather(DeviceGather&&) noexcept = default;
    DeviceGather& operator=(DeviceGather&&) noexcept = default;
};

// The live instances of one model.
struct ModelGather {
    GENmodel* model;
    std::vector<GENinstance*> instances;
};

// A referenced probe quantity that every matrix load refreshes before any device
// is loaded: *value = accessor(circuit, instance).
template <class T> struct RequestedProbe {
    typename T::Real (*accessor)(CKTcircuit<T>* circuit, GENinstance* instance);
    GENinstance* instance;
    typename T::Real* value;
};

// The types loaded one pair at a time on the simulation thread, in this order:
// CCCS, CCVS, RES, COSIM, HSMHV, Machine, IGBT.
inline constexpr std::array<std::int32_t, 7> SerialLoadTypes{18, 19, 29, 39, 40, 41, 42};

// The types loaded by all solver threads at once; SPECT comes before TV.
inline constexpr std::array<std::int32_t, 34> ParallelLoadTypes{
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
    20, 21, 22, 23, 24, 25, 26, 27, 28, 30, 31, 32, 33, 34, 35, 44, 36};

} // namespace tarvex
