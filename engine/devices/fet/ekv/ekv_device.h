// The EKV MOSFET's operations: parameter tables and setters, set-up,
// temperature, the static model (pinch-off voltage, normalised currents, the
// drain and impact-ionization currents with their conductances) and the
// intrinsic gate capacitances, the parallel load and the convergence test (on
// the solver threads), truncation error, initial conditions, AC load, noise
// and the terminal currents of the probes and power legs. Its instances add
// no column to the operating-point listing.
#pragma once

#include "engine/circuit/device_handles.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/fet/ekv/ekv_records.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/scaffold/device_frame.h"
#include "engine/devices/scaffold/fet_slots.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/models/model_types.h"

#include <array>
#include <complex>
#include <cstdint>
#include <vector>

namespace tarvex {

struct Ndata;

// Model parameter ids (rows sharing an id are aliases).
enum EkvModelParam : std::uint32_t {
    kEkvpTnom = 101,
    kEkvpVto = 102,
    kEkvpKp = 103,
    kEkvpGamma = 104,
    kEkvpPhi = 105,
    kEkvpCox = 106,
    kEkvpXj = 107,
    kEkvpTheta = 108,
    kEkvpUcrit = 109,
    kEkvpDw = 110,
    kEkvpDl = 111,
    kEkvpLambda = 112,
    kEkvpWeta = 113,
    kEkvpLeta = 114,
    kEkvpIba = 115,
    kEkvpIbb = 116,
    kEkvpIbn = 117,
    kEkvpTcv = 118,
    kEkvpBex = 119,
    kEkvpUcex = 120,
    kEkvpIbbt = 121,
    kEkvpNqs = 122,
    kEkvpSatlim = 123,
    kEkvpKf = 124,
    kEkvpAf = 125,
    kEkvpIs = 126,
    kEkvpJs = 127,
    kEkvpJsw = 128,
    kEkvpN = 129,
    kEkvpCbd = 130,
    kEkvpCbs = 131,
    kEkvpCj = 132,
    kEkvpCjsw = 133,
    kEkvpMj = 134,
    kEkvpMjsw = 135,
    kEkvpFc = 136,
    kEkvpPb = 137,
    kEkvpPbsw = 138,
    kEkvpTt = 139,
    kEkvpCgso = 140,
    kEkvpCgdo = 141,
    kEkvpCgbo = 142,
    kEkvpRd = 143,
    kEkvpRs = 144,
    kEkvpRsh = 145,
    kEkvpRsc = 146,
    kEkvpRdc = 147,
    kEkvpXti = 148,
    kEkvpTr1 = 149,
    kEkvpTr2 = 150,
    kEkvpNlevel = 151,
    kEkvpEkvint = 152,
    kEkvpQ0 = 153,
    kEkvpLk = 154,
    kEkvpNmos = 155,
    kEkvpPmos = 156,
    kEkvpE0 = 157,
    kEkvpLmin = 158,
    kEkvpLmax = 159,
    kEkvpWmin = 160,
    kEkvpWmax = 161,
    kEkvpVds = 162,
    kEkvpRon = 163,
    kEkvpQg = 164,
    kEkvpMfg = 165,
};

// Instance parameter ids after the shared ones (FetInstanceParam, 1 to 13).
enum EkvInstanceParam : std::uint32_t {
    kEkviTemp = 18,
    kEkviM = 46,
};

inline constexpr std::uint32_t kEkvInstanceParamCount = 15;
inline constexpr std::uint32_t kEkvModelParamCount = 66;
TARVEX_DEVICE_PARAM_TABLES(EKV, kEkvInstanceParamCount, kEkvModelParamCount)

// The relation of normalised current and voltage: F, sqrt(F) and the
// derivative the conductances take (dF/dv; for the charge inverse the charge q).
template <class R> struct EkvNormalised {
    R f, sqrtF, slope;
};
// ln^2(1 + e^(v/2)).
template <class R> EkvNormalised<R> EKVinterpolate(R v);
// i = q (q + 1) with q solving 2 q + ln q = v.
template <class R> EkvNormalised<R> EKVchargeInverse(R v);

// The static model at vds >= 0 (drain and source as the load orients them):
// writes the instance's currents, conductances and the values the gate
// capacitances and noise read; gives von and vdsat without the polarity, and
// with `caps` the gate capacitances of EKVgateCaps at the same voltages.
template <class T>
void EKVevaluate(EKVinstance<T>& here, const EKVmodel<T>& model, typename T::Real& von, typename T::Real& vdsat,
                 typename T::Real vds, typename T::Real vbs, typename T::Real vgs,
                 std::array<typename T::Real, 3>* caps = nullptr);
// The intrinsic capacitances C1 = -dQG/dVS, C2 = -dQG/dVD, C3 = dQG/dVG - C1 - C2
// (full values) at the voltages of the evaluation just made.
template <class T>
void EKVgateCaps(const EKVmodel<T>& model, const EKVinstance<T>& here, typename T::Real& c1,
                 typename T::Real& c2, typename T::Real& c3, typename T::Real vds, typename T::Real vbs);

template <class T> InstanceParamSlot<T> EKVparam;
template <class T> ModelParamSlot<T> EKVmParam;

template <class T> SetupSlot<T> EKVsetup;
template <class T> CircuitSlot<T> EKVtemperature;
template <class T> PairsSlot<T> EKVload;
template <class T> PairsSlot<T> EKVconvTest;
template <class T> TruncationSlot<T> EKVtrunc;
template <class T> CircuitSlot<T> EKVsetic;
template <class T> InstanceSlot<T> EKVacLoad;
template <class T> NoiseSlot<T> EKVnoise;
template <class T> InstanceValueSlot<T> EKVprobeId;
template <class T> InstanceValueSlot<T> EKVprobeIg;
template <class T> InstanceValueSlot<T> EKVprobeIb;

} // namespace tarvex
