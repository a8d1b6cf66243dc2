// Records of the EKV MOSFET (device type 10) as the device store keeps them.
// Model: polarity, the charge-based model's parameters (temperatures in
// kelvin, lengths in metres) and the given bits by parameter id. Instance: 4
// leg texts; node cells d g s b d' s'; geometry, multiplier, temperature-
// adjusted values (prefix t), the junction constants, and what the load leaves
// per device (before m): pinch-off voltage, normalised forward and reverse
// currents, the effective gate voltages, the channel, impact-ionization and
// junction currents with their conductances; the 22 matrix elements and the
// probe slots Id Ig Ib Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/fet/fet_classic_companion.h"
#include "engine/devices/scaffold/fet_records.h"
#include "engine/devices/scaffold/record_bases.h"

#include <cstdint>

namespace tarvex {

// Given bits are kept by parameter id (101..165); the polarity under the nmos row's id.
template <class T> class EKVmodel : public FetModelRecord<EKVmodel<T>, EKVinstance<T>, void, 101, 65> {
public:
    using Real = typename T::Real;

    Real tnom = 0, ekvint = 0, vto = 0, kp = 0, gamma = 0, phi = 0, cox = 0, xj = 0, theta = 0, ucrit = 0;
    Real dw = 0, dl = 0, lambda = 0, weta = 0, leta = 0, iba = 0, ibb = 0, ibn = 0, q0 = 0, lk = 0;
    Real tcv = 0, bex = 0, ucex = 0, ibbt = 0, nqs = 0, satlim = 0, kf = 0, af = 0, is = 0, js = 0, jsw = 0;
    Real n = 0, capBD = 0, capBS = 0, cj = 0, cjsw = 0, mj = 0, mjsw = 0, fc = 0, pb = 0, pbsw = 0, tt = 0;
    Real cgso = 0, cgdo = 0, cgbo = 0, rd = 0, rs = 0, rsh = 0, rsc = 0, rdc = 0, xti = 0, tr1 = 0, tr2 = 0;
    Real nlevel = 0, e0 = 0;
};

// Node cells: d g s b, d' s'. State slots: FetClassicState, the capacitances full values.
template <class T>
class EKVinstance : public PrimedFetInstanceRecord<EKVmodel<T>, EKVinstance<T>, T, 6, void> {
public:
    using Real = typename T::Real;

    Real temp = 0; // kelvin
    Real tKp = 0, tPhi = 0, tVto = 0, tSatCur = 0, tSatCurDens = 0, tCbd = 0, tCbs = 0, tCj = 0, tCjsw = 0;
    Real tBulkPot = 0, tDepCap = 0, tUcrit = 0, tIbb = 0, tRs = 0, tRd = 0, tRsh = 0;
    Real vgEff = 0, vgPrime = 0; // VG'' and VG' of the last evaluation
    Real sourceVcrit = 0, drainVcrit = 0;
    Real isub = 0, vp = 0, ifwd = 0, irev = 0, gms = 0;
    Real czbd = 0, czbdsw = 0, czbs = 0, czbssw = 0;
    Real f2d = 0, f3d = 0, f4d = 0, f2s = 0, f3s = 0, f4s = 0;
};

TARVEX_EXTERN_DEVICE_RECORDS(EKV)

} // namespace tarvex
