// The uniform RC line's operations: card reader, parameter tables and setters, and the set-up
// that expands each line into its ladder.
#pragma once

#include "engine/devices/lines/urc/urc_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/models/model_types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

template <class T> using URCmodelVector = ModelVectorOf<URCmodel<T>>;
template <class T> URCmodelVector<T>& URCmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<URCmodel<T>>(circuit);
}

extern const ParameterRow URCinstanceParams[2];
extern const ParameterRow URCmodelParams[7];

template <class T>
std::uint32_t URCparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value,
                       GENinstance* instance);
template <class T>
std::uint32_t URCmParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);
template <class T> void URCsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);

} // namespace tarvex
