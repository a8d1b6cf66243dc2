// The lossy transmission line's operations: card reader, parameter tables and setters, set-up
// and temperature (simulation thread), the parallel load and truncation test (solver threads),
// AC load, accept, power legs, and what the analyses ask of the lines directly.
#pragma once

#include "engine/devices/lines/ltra/ltra_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/models/model_types.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

template <class T> using LTRAmodelVector = ModelVectorOf<LTRAmodel<T>>;
template <class T> LTRAmodelVector<T>& LTRAmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<LTRAmodel<T>>(circuit);
}

// The masks of LTRAmodel::given, LTRAmodel::options and LTRAinstance::given.
enum LtraModelGiven : std::uint8_t {
    kLtraGivenR = 0x1,
    kLtraGivenG = 0x2,
    kLtraGivenL = 0x4,
    kLtraGivenC = 0x8,
    kLtraGivenLen = 0x10,
};
enum LtraModelOption : std::uint8_t {
    kLtraRelGiven = 0x1,
    kLtraAbsGiven = 0x2,
    kLtraTruncNr = 0x4,
    kLtraTruncDontCut = 0x8,
};
enum LtraInstanceGiven : std::uint8_t {
    kLtraGivenV1 = 0x1,
    kLtraGivenI1 = 0x2,
    kLtraGivenV2 = 0x4,
    kLtraGivenI2 = 0x8,
};

TARVEX_DEVICE_PARAM_TABLES(LTRA, 5, 18)

template <class T>
std::uint32_t LTRAparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value,
                        GENinstance* instance);
template <class T>
std::uint32_t LTRAmParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);

template <class T> void LTRAsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void LTRAtemp(CKTcircuit<T>* circuit);
template <class T>
void LTRAload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void LTRAacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T> void LTRAaccept(CKTcircuit<T>* circuit);
template <class T>
void LTRAtrunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);

// The smallest model delay above 1e-6 x the stop time among models with instances; 1e300 when none.
template <class T> double LTRAminDelay(CKTcircuit<T>* circuit);
// Some lossy-line model exists (the transient then keeps every accepted time).
template <class T> bool LTRApresent(CKTcircuit<T>* circuit);
// Some lossy-line model has series resistance (whose noise the noise analysis leaves out).
template <class T> bool LTRAhasResistance(CKTcircuit<T>* circuit);

} // namespace tarvex
