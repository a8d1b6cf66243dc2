// The mutual inductance's operations. Its transient and DC terms are not a
// load slot: the inductors' flux update applies them after every inductor, on
// the simulation thread, before the parallel load.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/passive/mut/mut_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_type_list.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

// The default-model slot of the parse tables that the K cards share (model "K").
inline constexpr std::size_t kMutualDefaultModelSlot = 3;

template <class T> using MUTmodelVector = ModelVectorOf<MUTmodel<T>>;
template <class T> MUTmodelVector<T>& MUTmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<MUTmodel<T>>(circuit);
}

enum MutInstanceParamId : std::uint32_t {
    kMutParamK = 401, // k, coefficient
    kMutParamInductor1 = 402,
    kMutParamInductor2 = 403,
};

TARVEX_INSTANCE_PARAM_TABLE(MUT, 4)

template <class T>
std::uint32_t MUTparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance);

template <class T> void ParseMutualInductanceCard(CKTcircuit<T>* circuit, ParseTables<T>& tables, Card* card);

// Finds both inductors of every coupling and gives them branches.
template <class T> void MUTresolve(CKTcircuit<T>* circuit);
template <class T> void MUTsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
// Mutual flux and the -ag0*M matrix terms of every coupling (called by INDfluxUpdate).
template <class T> void MUTfluxTerms(CKTcircuit<T>* circuit);
template <class T> void MUTacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T> typename T::Real MUTenergy(CKTcircuit<T>* circuit, GENinstance* instance);
// Does any coupling name this inductor? (a coupled inductor is never removed)
template <class T> bool MUTnamesInductor(CKTcircuit<T>* circuit, InstanceHandle inductor);

} // namespace tarvex
