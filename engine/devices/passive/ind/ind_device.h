// The inductor's operations: card reader, parameter table and setter, the
// descriptor slots, the flux update that runs before each load, and the
// questions the circuit checks and the .ic card ask of it. The load and the
// truncation test run on the solver threads; everything else on the
// simulation thread.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/devices/passive/ind/ind_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_type_list.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarvex {

// The default-model slot of the parse tables that the L cards share (model "L").
inline constexpr std::size_t kInductorDefaultModelSlot = 2;

template <class T> using INDmodelVector = ModelVectorOf<INDmodel<T>>;
template <class T> INDmodelVector<T>& INDmodels(CKTcircuit<T>* circuit) {
    return ModelsOf<INDmodel<T>>(circuit);
}

enum IndInstanceParamId : std::uint32_t {
    kIndParamInductance = 1,
    kIndParamIc = 2,
    kIndParamRser = 7,
    kIndParamRpar = 8,
    kIndParamCpar = 9,
    kIndParamM = 10, // m, mfact, mfactor
    kIndParamIpk = 11,
    kIndParamMfg = 12,
    kIndParamPn = 13,
    kIndParamFlux = 14,
    kIndParamHc = 15,
    kIndParamBs = 16,
    kIndParamBr = 17,
    kIndParamA = 18,
    kIndParamLm = 19,
    kIndParamLg = 20,
    kIndParamN = 21,
    kIndParamRelMuSat = 22,
    kIndParamTemp = 23, // temp, t_abs
    kIndParamTc1 = 24,
    kIndParamTc2 = 25,
    kIndParamThc = 26,
    kIndParamTbs = 27,
    kIndParamTbr = 28,
    kIndParamTnom = 29, // tnom, tref, t_measured
    kIndParamTRelLocal = 30,
    kIndParamTRelGobal = 31,
    kIndParamNoiseless = 32,
};

TARVEX_INSTANCE_PARAM_TABLE(IND, 33)

template <class T>
std::uint32_t INDparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance);

template <class T> void ParseInductorCard(CKTcircuit<T>* circuit, ParseTables<T>& tables, Card* card);

// Norton form or branch form, per instance, before the couplings are resolved.
template <class T> void INDchooseForm(CKTcircuit<T>* circuit);
// Flux states of every instance for the coming load (and the couplings' terms);
// a pre-load evaluation on the simulation thread.
template <class T> void INDfluxUpdate(CKTcircuit<T>* circuit, void* unused, typename T::Real* unusedResult);

template <class T> bool INDnonlinear(CKTcircuit<T>* circuit);
template <class T> void INDsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void INDtemp(CKTcircuit<T>* circuit);
template <class T>
void INDload(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void INDtrunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
// INDtrunc over a block of pairs.
template <class T>
void INDtruncBlock(const DevicePair* pairs, std::size_t count, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> std::uint32_t INDfindBranch(CKTcircuit<T>* circuit, const wchar_t* name, std::size_t length);
template <class T> void INDacLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T> void INDaccept(CKTcircuit<T>* circuit);
template <class T>
void INDnoise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
              typename T::Real* total);
template <class T> typename T::Real INDenergy(CKTcircuit<T>* circuit, GENinstance* instance);

// Probe, power leg and power pairs.
template <class T> typename T::Real INDcurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real INDlegCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> INDlegComplexCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real INDvoltage(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real INDcoilCurrent(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real INDseriesVoltage(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real INDparallelCurrent(CKTcircuit<T>* circuit, GENinstance* instance);

// .ic I(Lname)=value; false when no inductor has that name (the caller notes it in the log).
template <class T> bool INDsetIC(CKTcircuit<T>* circuit, std::wstring_view name, double value);
template <class T> bool INDhasInitialCurrent(CKTcircuit<T>* circuit);
// Circuit-check questions: false when a flux expression refers to the node or
// branch; forget references to a removed device; may a dangling L be removed?
template <class T> bool INDexprUsesNode(CKTcircuit<T>* circuit, std::int32_t node);
template <class T> void INDdetachDevice(CKTcircuit<T>* circuit, InstanceHandle instance);
template <class T> bool INDcanRemove(CKTcircuit<T>* circuit, const GENinstance* instance);

// Behavioural (flux=) instances: preparation at set-up and the flux and
// incremental inductance before a load (current i chosen by the caller).
template <class T> void INDprepareFluxExpression(CKTcircuit<T>* circuit, INDinstance<T>& here);
template <class T> void INDevaluateFlux(CKTcircuit<T>* circuit, INDinstance<T>& here, typename T::Real current);

} // namespace tarvex
