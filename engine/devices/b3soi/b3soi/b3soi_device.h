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

struct Ndata;

inline constexpr std::uint32_t kB3soiModelParamCount = 618;
inline constexpr std::uint32_t kB3soiInstanceParamCount = 26;
extern const ParameterRowTable<kB3soiInstanceParamCount> B3SOIinstanceParamTable;
inline constexpr const ParameterRow (&B3SOIinstanceParams)[kB3soiInstanceParamCount] =
    B3SOIinstanceParamTable.rows;
extern const ParameterRowTable<kB3soiModelParamCount> B3SOImodelParamTable;
inline constexpr const ParameterRow (&B3SOImodelParams)[kB3soiModelParamCount] = B3SOImodelParamTable.rows;

// The id of a binned parameter's length (kind 0), width (1) or product (2)
// coefficient; the slot is the parameter's B3soiBinned place.
std::uint32_t B3soiBinningId(std::uint32_t slot, std::uint32_t kind);

template <class T> ModelVectorOf<B3SOImodel<T>>& B3SOImodels(CKTcircuit<T>* circuit) {
    return ModelsOf<B3SOImodel<T>>(circuit);
}

template <class T>
std::uint32_t B3SOIparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value,
                         GENinstance* instance);
template <class T>
std::uint32_t B3SOImParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);

template <class T> void B3SOIsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void B3SOItemp(CKTcircuit<T>* circuit);
// Logs the findings about a new size-dependent set; true when one is fatal.
template <class T> bool B3SOIcheckModel(B3SOImodel<T>& model, B3SOIinstance<T>& here, CKTcircuit<T>* circuit);
// The check's rule for the instance's own perimeters (with sidewall
// capacitance, pd and ps are at least the effective width): run for every
// instance, since perimeters are not part of what instances of a set share.
template <class T>
void B3soiRepairPerimeters(InterfaceVars& log, const B3SOImodel<T>& model, B3SOIinstance<T>& here);

template <class T>
void B3SOIload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void B3SOIconvTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void B3SOItrunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void B3SOIgetic(CKTcircuit<T>* circuit);
// Terminal currents of the last evaluation: drain, gate, substrate, source.
template <class T> typename T::Real B3SOIprobeId(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real B3SOIprobeIg(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real B3SOIprobeIb(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real B3SOIprobeIs(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T>
void B3SOInoise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
                typename T::Real* total);
template <class T> void B3SOIacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
// Clears every live instance's off flag; true when at least one was set.
template <class T> bool B3SOIclearOff(CKTcircuit<T>* circuit);

} // namespace tarvex
