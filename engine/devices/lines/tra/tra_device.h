// The lossless transmission line's operations: card reader, parameter table and setter,
// set-up and temperature (simulation thread), the parallel load and truncation test (solver
// threads), AC load, accept, power legs, and the smallest delay the transient asks for.
#pragma once

#include "engine/devices/lines/tra/tra_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvex {

inline constexpr std::int32_t kTraType = 32;

template <class T> using TRAmodelVector = ModelVectorOf<TRAmodel<T>>;
template <class T> TRAmodelVector<T>& TRAmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<TRAmodel<T>>(circuit);
}

enum TraInstanceParamId : std::uint32_t {
    kTraParamZ0 = 1,
    kTraParamTd = 2,
    kTraParamNl = 3,
    kTraParamF = 4,
    kTraParamV1 = 5,
    kTraParamI1 = 6,
    kTraParamV2 = 7,
    kTraParamI2 = 8,
    kTraParamIc = 9,
    kTraParamRel = 10,
    kTraParamAbs = 11,
};

// The given masks of TRAinstance::given.
enum TraGiven : std::uint16_t {
    kTraGivenZ0 = 0x1,
    kTraGivenTd = 0x2,
    kTraGivenNl = 0x4,
    kTraGivenF = 0x8,
    kTraGivenV1 = 0x10,
    kTraGivenI1 = 0x20,
    kTraGivenV2 = 0x40,
    kTraGivenI2 = 0x80,
    kTraGivenRel = 0x100,
    kTraGivenAbs = 0x200,
};

TARVEX_INSTANCE_PARAM_TABLE(TRA, 12)

template <class T>
std::uint32_t TRAparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value,
                       GENinstance* instance);

template <class T> void TRAsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void TRAtemp(CKTcircuit<T>* circuit);
template <class T>
void TRAload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void TRAacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T> void TRAaccept(CKTcircuit<T>* circuit);
template <class T>
void TRAtrunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
// The smallest delay above 1e-6 x the stop time; 1e300 when no line has one.
template <class T> double TRAminDelay(CKTcircuit<T>* circuit);

// The two port voltages.
template <class T> typename T::Real TRAvoltage1(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real TRAvoltage2(CKTcircuit<T>* circuit, GENinstance* instance);

} // namespace tarvex
