// The BSIM4 MOSFET's operations: parameter tables and setters, set-up with the
// diffusion geometry, the temperature pass with its size-dependent sets and
// parameter check, the parallel load with the channel and charge evaluations
// it calls, convergence test and truncation error (on the solver threads),
// initial conditions, AC load, noise, probes, power legs and the "BSIM4
// MOSFETS" listing (on the simulation thread), and the entry points the
// analyses call directly.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/bsim4/bsim4/bsim4_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/fet_slots.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/models/model_types.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace tarvex {

struct Ndata;
class InterfaceVars;

inline constexpr std::uint32_t kBsim4ModelParamCount = 818;
inline constexpr std::uint32_t kBsim4InstanceParamCount = 34;
extern const ParameterRowTable<kBsim4InstanceParamCount> BSIM4instanceParamTable;
inline constexpr const ParameterRow (&BSIM4instanceParams)[kBsim4InstanceParamCount] =
    BSIM4instanceParamTable.rows;
extern const ParameterRowTable<kBsim4ModelParamCount> BSIM4modelParamTable;
inline constexpr const ParameterRow (&BSIM4modelParams)[kBsim4ModelParamCount] = BSIM4modelParamTable.rows;
// The id of the length (kind 0), width (1) or product (2) coefficient of binned parameter `slot`.
std::uint32_t Bsim4BinningId(std::uint32_t slot, std::uint32_t kind);

// The version of the model this program evaluates.
inline constexpr const wchar_t* kBsim4Version = L"4.6.1";

template <class T> using BSIM4modelVector = FetModelVector<BSIM4model<T>>;
template <class T> BSIM4modelVector<T>& BSIM4models(CKTcircuit<T>* circuit) {
    return FetModels<BSIM4model<T>>(circuit, kBsim4Type);
}

template <class T>
std::uint32_t BSIM4param(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value,
                         GENinstance* instance);
template <class T>
std::uint32_t BSIM4mParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model);

template <class T> void BSIM4setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount);
template <class T> void BSIM4temp(CKTcircuit<T>* circuit);
// Logs the findings about one instance; true when one is fatal.
template <class T> bool BSIM4checkModel(BSIM4model<T>& model, BSIM4instance<T>& here, CKTcircuit<T>* circuit);

template <class T>
void BSIM4load(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void BSIM4convTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T>
void BSIM4trunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker);
template <class T> void BSIM4getic(CKTcircuit<T>* circuit);
// Clears every live instance's off flag; true when at least one was set.
template <class T> bool BSIM4clearOff(CKTcircuit<T>* circuit) {
    return FetClearOff<BSIM4model<T>>(circuit, kBsim4Type);
}

template <class T> void BSIM4acLoad(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit);
template <class T>
void BSIM4noise(int mode, GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, Ndata* data,
                typename T::Real* total);
// The "BSIM4 MOSFETS" section of the operating-point listing.
template <class T> void BSIM4printOp(CKTcircuit<T>* circuit);

template <class T> typename T::Real BSIM4Id(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real BSIM4Ig(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> typename T::Real BSIM4Ib(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> BSIM4acId(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> BSIM4acIg(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> BSIM4acIb(CKTcircuit<T>* circuit, GENinstance* instance);
template <class T> std::complex<typename T::Real> BSIM4acIs(CKTcircuit<T>* circuit, GENinstance* instance);

// Diffusion geometry of a multi-finger device (the layout-dependent parasitics).
struct Bsim4Fingers {
    double nuIntS = 0, nuEndS = 0, nuIntD = 0, nuEndD = 0;
};
Bsim4Fingers BSIM4fingerDiffusions(double nf, std::int32_t minSd);
void BSIM4diffGeometry(InterfaceVars& g, std::int32_t geomod, std::int32_t minSd, double* ps, double* pd,
                       double* as, double* ad, double nf, double weffCJ, double dmcg, double dmci,
                       double dmdg);
void BSIM4RdseffGeo(InterfaceVars& g, std::int32_t geomod, std::int32_t rgeomod, std::int32_t minSd, int side,
                    double* r, double nf, double weffCJ, double rsh, double dmcg, double dmci, double dmdg);
double BSIM4ijthVoltage(double nvtm, double ijth, double isat, double xExpBV);

} // namespace tarvex
