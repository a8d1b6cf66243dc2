// What the B3SOI load's sources share: the constants and state slots of the
// evaluation, the dual number its equations are written over (six derivatives:
// gate, drain, body, substrate and body contact voltages against the source,
// and the temperature rise), the bias an evaluation starts from, and the
// equations of one instance in the oriented frame with what they return.
// Included by the load sources only.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/devices/b3soi/b3soi/b3soi_records.h"
#include "engine/devices/scaffold/dual_number.h"

#include <cstddef>

namespace tarvex {

inline constexpr double kLdEpsSi = 1.03594e-10;
inline constexpr double kLdCharge = 1.60219e-19;
inline constexpr double kLdBoltzmann = 8.617087e-5;
inline constexpr double kLdMaxExp = 2.688117142e43;
inline constexpr double kLdMinExp = 3.720075976e-44;

// State slots (relative to the instance's first).
enum B3soiState : std::size_t {
    kStVbd = 0,
    kStVbs = 1,
    kStVgs = 2,
    kStVds = 3,
    kStVes = 4,
    kStVps = 5,
    kStVg = 6,
    kStVd = 7,
    kStVs = 8,
    kStVp = 9,
    kStVe = 10,
    kStDelTemp = 11,
    kStQb = 12,
    kStQg = 14,
    kStQd = 16,
    kStQe = 18,
    kStQth = 23,
    kStVges = 25,
    kStVgms = 26,
    kStVge = 27,
    kStVgm = 28,
    kStQgmid = 29,
};

// The quantities the equations are differentiated by: the gate, drain, body,
// substrate and body contact voltages against the source, and the temperature
// rise. Every quotient multiplies by the divisor's reciprocal.
enum B3soiVar : std::size_t { kSoiVg = 0, kSoiVd = 1, kSoiVb = 2, kSoiVe = 3, kSoiVp = 4, kSoiVt = 5 };
inline constexpr std::size_t kSoiVarCount = 6;
template <class R>
using B3soiDual = Dual<R, kSoiVarCount,
                       DualDivision{.valueByReciprocal = true,
                                    .slopesByReciprocal = true,
                                    .byConstantReciprocal = true,
                                    .ofConstantReciprocal = true}>;

// The guarded exponential: continued linearly above 100, held at its floor below -100.
template <class R> B3soiDual<R> B3soiExp(const B3soiDual<R>& x) {
    if (x.v > R(100)) return x.Chain(R(kLdMaxExp) * (R(1) + x.v - R(100)), R(kLdMaxExp));
    if (x.v < R(-100)) return B3soiDual<R>(R(kLdMinExp));
    return exp(x);
}
template <class R> B3soiDual<R> B3soiGuardedExp(const B3soiDual<R>& x) {
    if (x.v > R(100)) return B3soiDual<R>(R(kLdMaxExp));
    if (x.v < R(-100)) return B3soiDual<R>(R(kLdMinExp));
    return exp(x);
}
// exp(x)(1 + 2 exp(x)), or the floor of the exponential below -100.
template <class R> B3soiDual<R> B3soiShortChannel(const B3soiDual<R>& x) {
    if (!(x.v > R(-100))) return B3soiDual<R>(R(kLdMinExp));
    const B3soiDual<R> e = exp(x);
    return e * (R(1) + R(2) * e);
}
// 1 + x, bounded below smoothly from the break point -0.9 on.
template <class R> B3soiDual<R> B3soiOnePlusFloored(const B3soiDual<R>& x) {
    return x >= R(-0.9) ? R(1) + x : (R(0.8) + x) / (R(17) + R(20) * x);
}

// The voltages an evaluation starts from, in the n-channel sense.
template <class R> struct SoiBias {
    R vbs = 0, vgs = 0, vds = 0, ves = 0, vps = 0, deltemp = 0, vges = 0, vgms = 0;
    R vg = 0, vd = 0, vs = 0, vp = 0, ve = 0, vge = 0, vgm = 0;
};

// The voltages of the instance's evaluation, from the state vectors, the
// initial conditions or the solution by the analysis state, limited per step;
// `limited` is set where a limit acted.
template <class T>
SoiBias<typename T::Real> B3soiChooseBias(CKTcircuit<T>* circuit, const B3SOImodel<T>& model,
                                          B3SOIinstance<T>& here, bool& limited);

// The terminal currents of one evaluation in the oriented frame (into the
// device at the oriented drain, gate, body, body contact; the oriented
// source takes the rest) and the power the temperature node receives.
template <class R> struct SoiCurrents {
    B3soiDual<R> drain, gate, body, contact, sub, heat;
    // The bias-dependent gate resistance's conductance (gate-resistance modes 2 and 3).
    B3soiDual<R> gcrg;
    // The charges (with `charges`): gate, oriented drain, body, substrate.
    B3soiDual<R> qg, qd, qb, qe;
    // With the mid gate, its overlap charges (their gate derivative is the mid
    // gate's): on the mid gate, the oriented drain and the substrate.
    B3soiDual<R> og, od, oe;
};

template <class R> struct SoiThreshold { B3soiDual<R> vth, xdep, theta0; };

// What the charges take from the current equations, in the oriented frame.
template <class R> struct SoiChargeInputs {
    B3soiDual<R> Vgs, Vds, Vbs, Ves, vgsEff, vbseff, vth, vgst, vgstNVt, expArg, vgsteff, n, vtm, abulk0, phi,
        sqrtPhi, vfbb, xdep0, vbi, t3, temp, diffS, diffD;
};

// The device temperature and what follows it: the temperature pass's values,
// or with self-heating their functions of the device temperature.
template <class R> struct SoiDeviceTemperature {
    B3soiDual<R> temp, tempRatio, t3, vtm, vbi, vfbb, phi, sqrtPhi, xdep0;
    B3soiDual<R> jbjt, jdif, jrec, jtun, ahli, u0temp, vsattemp, rds0, ua, ub, uc;
};

// The body bias after its clamps, the threshold, the subthreshold swing and
// the effective gate drive.
template <class R> struct SoiGateDrive {
    B3soiDual<R> vbsh, vbseff;
    SoiThreshold<R> th;
    B3soiDual<R> n, vgst, t10, vgstNVt, expArg, vgsteff;
};

// The effective width, the series resistance and the bulk charge factors.
template <class R> struct SoiBulk { B3soiDual<R> weff, rds, abulk0, abulk; };

// The drain current and the gain factor it was formed with.
template <class R> struct SoiDrain { B3soiDual<R> beta, ids; };

// The currents into the body: GIDL at drain and source, the junctions'
// diffusion, recombination, bipolar and tunnelling currents, the parasitic
// bipolar transistor's collector current, and the diffusion currents the
// junction charges take.
template <class R> struct SoiBodyCurrents { B3soiDual<R> idgidl, isgidl, ibs, ibd, ic, diffS, diffD; };

// The gate tunnelling currents: to the channel's source and drain ends, at
// the source and drain edges, and to the body.
template <class R> struct SoiGateCurrents { B3soiDual<R> igcs, igcd, igs, igd, igb; };

// The intrinsic charges (gate, body, drain, substrate) with the body charge
// apart from the junctions', and the body charge's capacitances the debug
// outputs report.
template <class R> struct SoiIntrinsicCharge {
    B3soiDual<R> qgate, qbody, qdrn, qsub, qbf;
    R cbb = 0, cbd = 0, cbg = 0;
};

// Everything the equations take from the instance and the size-dependent set.
template <class T> struct SoiEval {
    using R = typename T::Real;
    using Dr = B3soiDual<R>;
    const B3SOImodel<T>& model;
    B3SOIinstance<T>& here;
    const b3soiSizeDependParam<T>& p;
    R type;
    bool heat;

    // The threshold voltage for the body bias vb; with `vbsh`, the bulk term
    // continues linearly where vbsh exceeds the clamped vb.
    SoiThreshold<R> Threshold(const Dr& vb, const Dr* vbsh, const Dr& phi, const Dr& sqrtPhi, const Dr& xdep0,
                              const Dr& vbi, const Dr& vds, const Dr& t3) const;
    // The terminal charges: intrinsic (charge model 2 or 3), back gate,
    // junction sidewall and diffusion, source/drain to substrate, overlap.
    // `vgm`: the mid gate's voltage, which the overlap charges then follow.
    void Charges(const SoiChargeInputs<R>& in, bool reverse, const Dr* vgm, SoiCurrents<R>& out) const;
    // The terminal currents (and with `charges` the charges) at the oriented
    // biases, the device temperature from the rise deltemp over temperature.
    SoiCurrents<R> Run(R vgsIn, R vdsIn, R vbsIn, R vesIn, R vpsIn, R vgmsIn, R deltemp, R temperature,
                       bool reverse, bool charges) const;

    // The steps of Run, in its order.
    SoiDeviceTemperature<R> DeviceTemperature(const Dr& dT, R temperature) const;
    Dr PolyDepletion(const Dr& Vgs, const Dr& phi) const;
    // The body bias of the MOS equations; in the ideal fully depleted mode (soimod 2) the body's own, set in
    // Vbs.
    Dr FullyDepletedBody(const SoiDeviceTemperature<R>& t, const Dr& vgsEff, const Dr& Vds, const Dr& Ves,
                         Dr& Vbs) const;
    SoiGateDrive<R> GateDrive(const SoiDeviceTemperature<R>& t, const Dr& vbsmos, const Dr& vgsEff,
                              const Dr& Vds) const;
    SoiBulk<R> BulkCharge(const SoiDeviceTemperature<R>& t, const SoiGateDrive<R>& g) const;
    // Mobility, saturation, output resistance and the drain current.
    SoiDrain<R> DrainCurrent(const SoiDeviceTemperature<R>& t, const SoiGateDrive<R>& g, const SoiBulk<R>& b,
                             const Dr& Vds) const;
    SoiBodyCurrents<R> BodyCurrents(const SoiDeviceTemperature<R>& t, const Dr& vgsEff, const Dr& Vds,
                                    const Dr& Vbs, bool reverse) const;
    SoiGateCurrents<R> GateCurrents(const SoiDeviceTemperature<R>& t, const SoiGateDrive<R>& g,
                                    const Dr& vgsEff, const Dr& Vgs, const Dr& Vds, const Dr& Vbs) const;
    Dr ImpactIonisation(const SoiDeviceTemperature<R>& t, const Dr& vgsteff, const Dr& Vds, const Dr& ids,
                        const Dr& ic) const;
    Dr BodyContact(const Dr& Vbs, const Dr& Vps) const;

    // The steps of Charges: the intrinsic charges, the junction charges added
    // to the body and drain charges, and the overlap and plate charges with
    // all of them onto the oriented nodes.
    SoiIntrinsicCharge<R> IntrinsicCharges(const SoiChargeInputs<R>& in) const;
    void JunctionCharges(const SoiChargeInputs<R>& in, bool reverse, Dr& qbody, Dr& qdrn) const;
    void OverlapCharges(const SoiChargeInputs<R>& in, bool reverse, const Dr* vgm,
                        const SoiIntrinsicCharge<R>& c, SoiCurrents<R>& out) const;
};

} // namespace tarvex
