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
#include "engine/devices/scaffold/device_frame.h"
#include "engine/devices/scaffold/fet_slots.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/models/model_types.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace tarvex {

class FetParamCheck;
class InterfaceVars;

inline constexpr std::uint32_t kBsim4ModelParamCount = 818;
inline constexpr std::uint32_t kBsim4InstanceParamCount = 34;
TARVEX_DEVICE_PARAM_TABLES(BSIM4, kBsim4InstanceParamCount, kBsim4ModelParamCount)
// The id of the length (kind 0), width (1) or product (2) coefficient of binned parameter `slot`.
std::uint32_t Bsim4BinningId(std::uint32_t slot, std::uint32_t kind);

// The version of the model this program evaluates.
inline constexpr const wchar_t* kBsim4Version = L"4.6.1";

template <class T> InstanceParamSlot<T> BSIM4param;
template <class T> ModelParamSlot<T> BSIM4mParam;

template <class T> SetupSlot<T> BSIM4setup;
template <class T> CircuitSlot<T> BSIM4temp;
// Logs the findings about one instance at the circuit's temperature (kelvin).
template <class T>
void BSIM4checkModel(FetParamCheck& c, BSIM4model<T>& model, BSIM4instance<T>& here, double temp);

template <class T> PairsSlot<T> BSIM4load;
template <class T> PairsSlot<T> BSIM4convTest;
template <class T> TruncationSlot<T> BSIM4trunc;
template <class T> CircuitSlot<T> BSIM4getic;
template <class T> InstanceSlot<T> BSIM4acLoad;
template <class T> NoiseSlot<T> BSIM4noise;
// The "BSIM4 MOSFETS" section of the operating-point listing.
template <class T> CircuitSlot<T> BSIM4printOp;

template <class T> InstanceValueSlot<T> BSIM4Id;
template <class T> InstanceValueSlot<T> BSIM4Ig;
template <class T> InstanceValueSlot<T> BSIM4Ib;
template <class T> InstanceComplexSlot<T> BSIM4acId;
template <class T> InstanceComplexSlot<T> BSIM4acIg;
template <class T> InstanceComplexSlot<T> BSIM4acIb;
template <class T> InstanceComplexSlot<T> BSIM4acIs;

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
