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

// The given masks of URCmodel::given and URCinstance::given.
enum UrcModelGiven : std::uint8_t {
    kUrcGivenK = 0x1,
    kUrcGivenFmax = 0x2,
    kUrcGivenRperl = 0x4,
    kUrcGivenCperl = 0x8,
    kUrcGivenIsperl = 0x10,
    kUrcGivenRsperl = 0x20,
};
enum UrcInstanceGiven : std::uint8_t {
    kUrcGivenLength = 0x1,
    kUrcGivenLumps = 0x2,
};

TARVEX_DEVICE_PARAM_TABLES(URC, 2, 7)

template <class T>
std::uint32_t URCparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value,
                       GENinstance* instance);
template <class T>
std::uint32_t URCmParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);
template <class T> void URCsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);

} // namespace tarvex
