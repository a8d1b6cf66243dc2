// Records of the level 6 MOSFET (device type 14) as the device store keeps them.
// Model: polarity, the power-law parameters (temperatures in kelvin, lengths in
// metres, doping per cm^3), the derived oxide capacitance per area, and the
// given bits by parameter id. Instance: 4 leg texts; node cells d g s b d' s';
// geometry, temperature-adjusted values (prefix t), the junction constants,
// what the load leaves (von and vdsat times the polarity, cd the drain
// terminal current before the polarity), the 22 matrix elements and the probe
// slots Id Ig Ib Is. The multiplier is always 1 (the level has none).
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/fet/fet_classic_companion.h"
#include "engine/devices/scaffold/fet_records.h"
#include "engine/devices/scaffold/record_bases.h"

#include <cstdint>

namespace tarvex {

// Given bits are kept by parameter id (101..150); the polarity under the nmos row's id.
template <class T> class MOS6model : public FetModelRecord<MOS6model<T>, MOS6instance<T>, void, 101, 50> {
public:
    using Real = typename T::Real;

    Real tnom = 0, tAbs = 0, tRelLocal = 0, tRelGlobal = 0;
    Real ld = 0, js = 0, is = 0, rd = 0, rs = 0, rsh = 0;
    Real kv = 0, nv = 0, kc = 0, nc = 0, nvth = 0, psModel = 0;
    Real cgso = 0, cgdo = 0, cgbo = 0;
    Real cox = 0; // oxide capacitance per area (F/m^2), 0 without tox
    Real vto = 0, capBD = 0, capBS = 0, cj = 0, cjsw = 0;
    Real pb = 0, mj = 0, mjsw = 0, fc = 0;
    Real phi = 0, gamma = 0, gamma1 = 0, sigma = 0;
    Real lambda = 0, lambda0 = 0, lambda1 = 0;
    Real nsub = 0;
    std::int32_t tpg = 0;
    Real nss = 0, tox = 0, u0 = 0;
};

// Node cells: d g s b, d' s'. State slots: FetClassicState, the Meyer capacitances halves.
template <class T>
class MOS6instance : public PrimedFetInstanceRecord<MOS6model<T>, MOS6instance<T>, T, 6, void> {
public:
    using Real = typename T::Real;

    Real temp = 0; // kelvin
    Real tKc = 0, tPhi = 0, tVto = 0, tSatCur = 0, tSatCurDens = 0;
    Real tCbd = 0, tCbs = 0, tCj = 0, tCjsw = 0, tBulkPot = 0, tDepCap = 0, tVbi = 0;
    Real sourceVcrit = 0, drainVcrit = 0;
    Real czbd = 0, czbdsw = 0, czbs = 0, czbssw = 0;
    Real f2d = 0, f3d = 0, f4d = 0, f2s = 0, f3s = 0, f4s = 0;
};

TARVEX_EXTERN_DEVICE_RECORDS(MOS6)

} // namespace tarvex
