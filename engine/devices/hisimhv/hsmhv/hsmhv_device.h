// The HiSIM-HV MOSFET's operations: parameter tables and setters, the set-up
// (model and instance completion, internal nodes, states and matrix elements,
// binning and the parameter checks), the temperature pass, the serial load,
// the small-signal load, the convergence test, the truncation bound, the
// initial conditions, noise and the characteristic listing.
#pragma once

#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/registry_state.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"

#include <cstdint>
#include <vector>

namespace tarvex {

class InterfaceVars;

TARVEX_DEVICE_PARAM_TABLES(HSMHV, kHsmhvInstanceParamCount, kHsmhvModelParamCount)

// The one model version this program evaluates.
inline constexpr const wchar_t* kHsmhvVersion = L"1.20";

template <class T>
std::uint32_t HSMHVparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value,
                         GENinstance* instance);
template <class T>
std::uint32_t HSMHVmParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);

template <class T> void HSMHVsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void HSMHVtemp(CKTcircuit<T>* circuit);
template <class T> void HSMHVload(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T> void HSMHVacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T>
void HSMHVconvTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void HSMHVtrunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void HSMHVgetic(CKTcircuit<T>* circuit);
template <class T>
void HSMHVnoise(int operation, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
                typename T::Real* total);

// The set-up's warnings: a value outside [low, high] (a NaN counts as outside),
// or below `minimum`, is reported with the parameter's name; the value stays.
void HSMHVcheckRange(InterfaceVars& log, const wchar_t* name, double value, double low, double high);
void HSMHVcheckMin(InterfaceVars& log, const wchar_t* name, double value, double minimum);

// The total capacitances the characteristic listing prints, as the load's
// results listing derives them from the evaluation.
struct HsmhvTotalCapacitances {
    double cggb = 0, cgsb = 0, cgdb = 0, cdgb = 0, cbgb = 0;
};

// One line of the characteristic the model's `show` selects, for the point
// just evaluated (biases in the circuit frame); the run's first line printed
// by any instance comes after its column header.
template <class T>
void HSMHVprintCharacteristics(RegistryState<T>& run, const HSMHVinstance<T>& here,
                               const HSMHVmodel<T>& model, double vds, double vgs, double vbs, double vgb,
                               const HsmhvTotalCapacitances& c);

} // namespace tarvex
