// The B3SOI silicon-on-insulator MOSFET's operations: the parameter tables and
// setters, set-up (model defaults and selectors; per instance the body
// contact, internal and debug nodes, state slots and matrix elements), the
// temperature pass with its size-dependent sets and the parameter check, and
// the load slot, which stops the run until the device's evaluation is built.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_workers.h"
#include "engine/devices/b3soi/b3soi/b3soi_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_work.h"
#include "engine/devices/registry/registry_state_fwd.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"

#include <cstdint>
#include <vector>

namespace tarvex {

class FetParamCheck;

inline constexpr std::uint32_t kB3soiModelParamCount = 618;
inline constexpr std::uint32_t kB3soiInstanceParamCount = 26;
TARVEX_DEVICE_PARAM_TABLES(B3SOI, kB3soiInstanceParamCount, kB3soiModelParamCount)

// The id of a binned parameter's length (kind 0), width (1) or product (2)
// coefficient; the slot is the parameter's B3soiBinned place.
std::uint32_t B3soiBinningId(std::uint32_t slot, std::uint32_t kind);

template <class T> ModelVectorOf<B3SOImodel<T>>& B3SOImodels(CKTcircuit<T>* circuit) {
    return ModelsOf<B3SOImodel<T>>(circuit);
}

template <class T> InstanceParamSlot<T> B3SOIparam;
template <class T> ModelParamSlot<T> B3SOImParam;

template <class T> SetupSlot<T> B3SOIsetup;
template <class T> CircuitSlot<T> B3SOItemp;
// Logs the findings about a new size-dependent set.
template <class T> void B3SOIcheckModel(FetParamCheck& c, B3SOImodel<T>& model, B3SOIinstance<T>& here);
// The check's rule for the instance's own perimeters (with sidewall
// capacitance, pd and ps are at least the effective width): run for every
// instance, since perimeters are not part of what instances of a set share.
template <class T>
void B3soiRepairPerimeters(InterfaceVars& log, const B3SOImodel<T>& model, B3SOIinstance<T>& here);

template <class T> PairsSlot<T> B3SOIload;
template <class T> PairsSlot<T> B3SOIconvTest;
template <class T> TruncationSlot<T> B3SOItrunc;
template <class T> CircuitSlot<T> B3SOIgetic;
// Terminal currents of the last evaluation: drain, gate, substrate, source.
template <class T> InstanceValueSlot<T> B3SOIprobeId;
template <class T> InstanceValueSlot<T> B3SOIprobeIg;
template <class T> InstanceValueSlot<T> B3SOIprobeIb;
template <class T> InstanceValueSlot<T> B3SOIprobeIs;
template <class T> NoiseSlot<T> B3SOInoise;
template <class T> InstanceSlot<T> B3SOIacLoad;
// Clears every live instance's off flag; true when at least one was set.
template <class T> CircuitQuerySlot<T> B3SOIclearOff;

} // namespace tarvex
