// The HiSIM-HV evaluation's pieces that stand on their own: the quantity type
// that carries a value with its slopes in the intrinsic biases and the device
// temperature, the smoothing functions, and the stages from the surface
// potentials to the junction diodes and the noise coefficients. Each stage
// takes what the stages before it leave as a plain input record, so it can be
// driven at any bias without the rest of the evaluation.
#pragma once

#include "engine/circuit/solver_state_fwd.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_records.h"
#include "engine/devices/scaffold/dual_number.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace tarvex {

// A value with its derivatives by the intrinsic biases Vbs, Vds, Vgs and the
// device temperature (indices kHsVbs, kHsVds, kHsVgs, kHsT). A quotient of two
// values divides each component; a quotient by a constant multiplies by its
// reciprocal.
enum HsmhvPartial : std::size_t { kHsVbs = 0, kHsVds = 1, kHsVgs = 2, kHsT = 3 };
using HsmhvDual = Dual<double, 4, DualDivision{.byConstantReciprocal = true}>;

// A value and its derivative in the smoothing function's first argument.
struct HsmhvSlope {
    double y = 0, dydx = 0;
};

// Smooth max(x, xmin) and min(x, xmax) over a width delta.
inline HsmhvSlope HsmhvSmoothLower(double x, double xmin, double delta) {
    const double t = x - xmin - delta;
    const double s = std::sqrt(t * t + std::fabs(4 * xmin * delta));
    return {xmin + 0.5 * (t + s), 0.5 * (1 + t / s)};
}
inline HsmhvSlope HsmhvSmoothUpper(double x, double xmax, double delta) {
    const double t = xmax - x - delta;
    const double s = std::sqrt(t * t + std::fabs(4 * xmax * delta));
    return {xmax - 0.5 * (t + s), 0.5 * (1 + t / s)};
}
inline HsmhvSlope HsmhvSmoothPositive(double x, double c) {
    const double s = std::sqrt(x * x + c);
    return {0.5 * (x + s), 0.5 * (1 + x / s)};
}
// x up to x0, then bending towards xmax without reaching it.
inline HsmhvSlope HsmhvPolyClamp4(double x, double x0, double xmax) {
    if (x <= x0) return {x, 1};
    const double u = (x - x0) / (xmax - x0);
    const double p = 1 / (1 + u * (1 + u * (1 + u * (1 + u))));
    return {x0 + (xmax - x0) * (1 - p), p * p * (1 + u * (2 + u * (3 + u * 4)))};
}
// (exp(x) - 1)/x to seven terms.
inline HsmhvSlope HsmhvExpSeries7(double x) {
    const double y =
        1 + x * (1.0 / 2 + x * (1.0 / 6 + x * (1.0 / 24 + x * (1.0 / 120 + x * (1.0 / 720 + x / 5040)))));
    const double d = 1.0 / 2 + x * (1.0 / 3 + x * (1.0 / 8 + x * (1.0 / 30 + x * (1.0 / 144 + x / 840))));
    return {y, d};
}
inline HsmhvDual SmoothLower(const HsmhvDual& x, double xmin, double delta) {
    const HsmhvSlope s = HsmhvSmoothLower(x.v, xmin, delta);
    return x.Chain(s.y, s.dydx);
}
inline HsmhvDual SmoothUpper(const HsmhvDual& x, double xmax, double delta) {
    const HsmhvSlope s = HsmhvSmoothUpper(x.v, xmax, delta);
    return x.Chain(s.y, s.dydx);
}
inline HsmhvDual SmoothPositive(const HsmhvDual& x, double c) {
    const HsmhvSlope s = HsmhvSmoothPositive(x.v, c);
    return x.Chain(s.y, s.dydx);
}
// The same with a limit that depends on the biases too.
inline HsmhvDual SmoothLower(const HsmhvDual& x, const HsmhvDual& xmin, double delta) {
    const HsmhvDual t = x - xmin - delta;
    return xmin + 0.5 * (t + sqrt(t * t + (xmin.v < 0 ? -4 * delta : 4 * delta) * xmin));
}
inline HsmhvDual SmoothUpper(const HsmhvDual& x, const HsmhvDual& xmax, double delta) {
    const HsmhvDual t = xmax - x - delta;
    return xmax - 0.5 * (t + sqrt(t * t + (xmax.v < 0 ? -4 * delta : 4 * delta) * xmax));
}

// The depletion polynomial below chi = 5 (the series of sqrt(exp(-chi) + chi - 1)) and its slope.
inline HsmhvSlope HsmhvDepletionSeries(double chi) {
    return {
        chi * (0.707106781186548 +
               chi * (-0.117851130197758 +
                      chi * (0.0178800506338833 + chi * (-0.00163730162779191 + chi * 6.36964918866352e-5)))),
        0.707106781186548 + chi * (-0.235702260395516 +
                                   chi * (0.053640151901649905 +
                                          chi * (-0.00654920651116764 + chi * (5 * 6.36964918866352e-5))))};
}

// The closed-form accumulation potential below the body, limited smoothly by
// `limit`: a = Cox/(beta*cnst), x = beta*(gate drive) - 2.
inline HsmhvDual HsmhvAccumulationPotential(const HsmhvDual& a, const HsmhvDual& x, const HsmhvDual& beta_inv,
                                            const HsmhvDual& limit) {
    const HsmhvDual c = 2 + 4.242640687119285 * a;
    const HsmhvDual b = 9.899494936611664 - 9 * a * x;
    const HsmhvDual r = sqrt(8 * c * c * c + b * b);
    const HsmhvDual p = pow(9 * a * x + r - 9.899494936611664, 1.0 / 3.0);
    const HsmhvDual d = beta_inv * (1.414213562373095 * p + 2 - (12 * a + 5.65685424949238) / p);
    const HsmhvDual q = d / limit;
    return d / sqrt(1 + q * q);
}

// The depletion solution from the square root of the depletion equation:
// base + (beta*fac1^2/2)*(1 - sqrt(1 + 4*(beta*g - 1)/(beta*fac1)^2)), g the gate drive above the body.
inline double HsmhvDepletionSquare(double beta, double beta2, double fac1, double base, double g) {
    return base +
           (beta * fac1 * fac1 / 2) * (1 - std::sqrt(std::max(1 + 4 * (beta * g - 1) / (beta2 * fac1 * fac1),
                                                              2.220446049250313e-15)));
}
// The root of the cubic that replaces it near the body, measured from the body.
inline double HsmhvDepletionCubic(double beta, double beta_inv, double fac1, double g) {
    const double k = 1 / (beta * 0.013094570021973102 * fac1);
    const double a = 3 * k + 81;
    const double q = 27 * k * beta * g - 81 * k - 2916;
    const double p = std::pow(q + std::sqrt(4 * a * a * a + q * q), 1.0 / 3.0);
    return beta_inv * (0.26456684199469993 * p + 3 - 1.259921049894873 * a / (3 * p));
}

// The evaluation's physical constants.
inline constexpr double kHsmhvQe = 1.6021918e-19;
inline constexpr double kHsmhvKb = 1.3806226e-23;
inline constexpr double kHsmhvKbQe = 8.617086918058125e-5;
inline constexpr double kHsmhvEsi = 1.034943e-10;
inline constexpr double kHsmhvTwoQEsi = 3.3163543761348e-29;
inline constexpr double kHsmhvTwoEsiQ = 1291908996.1638799;
inline constexpr double kHsmhvNin0 = 1.04e16;
inline constexpr double kHsmhvTwoQe = 3.2043836e-19;
// The smallest step of the limits and guards (a few units of the last place at 1).
inline constexpr double kHsmhvTiny = 2.220446049250313e-15;

// What the previous call left for the predicted start of both iterations.
struct HsmhvPrevious {
    std::int32_t flg_pprv = 0; // 0 no reuse, 1 first-order, 2 second-order prediction allowed
    double dVbs_prv = 0, dVds_prv = 0, dVgs_prv = 0, dTemp_prv = 0;
    double dVbs_prv2 = 0, dVds_prv2 = 0, dVgs_prv2 = 0;
    double ps0_prv = 0, ps0_dvbs_prv = 0, ps0_dvds_prv = 0, ps0_dvgs_prv = 0, ps0_dT_prv = 0;
    double ps0_dvbs_prv2 = 0, ps0_dvds_prv2 = 0, ps0_dvgs_prv2 = 0;
    double pds_prv = 0, pds_dvbs_prv = 0, pds_dvds_prv = 0, pds_dvgs_prv = 0, pds_dT_prv = 0;
    double pds_dvbs_prv2 = 0, pds_dvds_prv2 = 0, pds_dvgs_prv2 = 0;
};

// What the surface potentials are solved from: the effective gate voltage and
// the oxide and substrate coefficients of the threshold stage, the temperature
// group, the clamped bulk bias and the biases.
struct HsmhvSurfaceInput {
    HsmhvDual Vgp, fac1, Cox, Cox_inv;
    HsmhvDual beta, beta_inv, cnst0, cnst1, Eg, Pb2; // temperature slopes only
    HsmhvDual Vbsz;                                  // slope in Vbs only
    HsmhvDual Vbszd;                                 // Vbsz plus the zero-point shift
    double beta2 = 0, von = 0, Vfbc = 0, Vgs = 0, Vds = 0;
    double qNsub_esi = 0, Ddlt = 1;
    double Vbse = 0, Vdse = 0, Vgse = 0; // outer biases, for the warnings
    std::int32_t info = 0;
    HsmhvPrevious prev;
};

// The surface potentials at both ends of the channel and the source-end charges.
struct HsmhvSurface {
    bool accumulation = false; // closed form used; no channel
    std::int32_t flg_pprv = 0, flg_zone = 0, flg_noqi = 0;
    std::int32_t ps0Passes = 0, pslPasses = 0; // pass counters when the iterations ended
    bool ps0Converged = false, pslConverged = false;
    HsmhvDual Ps0;
    double Ps0_ini = 0;
    // The source-end charge function at the end of its iteration.
    double Chi = 0, fs01 = 0, fs02 = 0, fs01_dPs0 = 0, fs02_dPs0 = 0, Fs0_dPs0 = 0, cfs1 = 0;
    double fi = 0, fi_dChi = 0, fb = 0, fb_dChi = 0, exp_Chi = 0, exp_bPs0 = 0;
    HsmhvDual Xi0, Xi0p12, Xi0p32, Qb0, Qn0, VgVt, fdep;
    HsmhvDual Vdsat, Vdseff, exp_bVbsVds, Psl, Xil, Xilp12, Xilp32;
    // The drain-end charge function at the end of its iteration.
    double Chil = 0, fs01l = 0, fs02l = 0, fs02_dPsl = 0, Fsl_dPsl = 0;
};

// Solves both ends; writes the iteration warnings to the log.
HsmhvSurface HsmhvSurfacePotentials(InterfaceVars& log, const HsmhvSurfaceInput& in);

// What the channel charge densities take besides the surface potentials: the
// normalised-current terms of the drain current (potential drop Pds, the
// depletion series Eta, Eta1, Eta1^1.5, the mean depletion term Xiint1 and the
// current integrals Idd1, Idd) and the coefficients they were formed with.
struct HsmhvChannelInput {
    HsmhvDual Pds, Eta, Eta1, Eta1p32, Xiint1, Idd1, Idd;
    HsmhvDual Vgp, Cox, fac1, cnst0, beta, beta_inv;
};

// The channel's bulk and inversion charge densities (C/m^2, positive), the
// drain share of the inversion charge and the saturation measure Ys.
struct HsmhvChannelCharge {
    HsmhvDual Qbu, Qiu, Qdrat, Ys, Zeta, Xiint2;
};
HsmhvChannelCharge HsmhvChannelCharges(const HsmhvSurface& s, const HsmhvChannelInput& in);

// The shift that makes the source-end potential symmetric in Vds, and Ps0 + shift.
struct HsmhvSymmetry {
    HsmhvDual Pzadd, Ps0z;
};
HsmhvSymmetry HsmhvSymmetryShift(double vds, const HsmhvDual& pds, double pzadd0, const HsmhvDual& ps0);

// The lateral field of the fringing charge (0 without a channel or with xqy 0).
HsmhvDual HsmhvLateralField(std::int32_t flg_noqi, double xqy, const HsmhvDual& idd, const HsmhvDual& qn0,
                            const HsmhvDual& beta_inv, double leff);

// The analysis state bits the non-quasi-static time constants look at.
inline constexpr std::uint32_t kHsmhvModeTransient = 0x1, kHsmhvModeDcOp = 0x10,
                               kHsmhvInitSmallSignal = 0x800, kHsmhvInitTransient = 0x1000;

// What the noise and non-quasi-static coefficients are formed from.
struct HsmhvNoiseInput {
    std::int32_t flg_noqi = 0, flg_ign = 0;
    std::int32_t conqs = 0, coflick = 0, cothrml = 0, coign = 0;
    std::uint32_t modeFlags = 0;
    HsmhvDual Lch, Mu, VgVt, Cox;
    double Ps0 = 0, Psdl = 0, Qn0 = 0, Xi0p12 = 0, Muun = 0, Ey = 0, Ys = 0, Ids = 0, fac1 = 0, Qiu = 0;
    double kusaiL = 0, kusai00L = 0, kusai00 = 0;
    double Vbsz = 0, beta = 0, beta_inv = 0, Pb2 = 0, Weff_nf = 0, Weffcv_nf = 0, Leff = 0;
    double dly1 = 0, dly2 = 0, dly3_si = 0, bb = 0, cit_si = 0, nfalp = 0, nftrp = 0;
};

// The channel and bulk time constants, the flicker, channel thermal and
// induced gate noise coefficients with the gate-drain correlation, the drain
// mobility of the thermal noise and the reported saturation voltage.
struct HsmhvNoise {
    HsmhvDual tau, taub;
    double Nflic = 0, Nthrml = 0, Sgate_coef = 0, Sigid_coef = 0, Mud = 0;
    double Vdsat_r = 0, vdsat = 0;
    double G = 0, sqrtKusaiL = 0; // reused by the outputs
};
HsmhvNoise HsmhvNoiseCoefficients(const HsmhvNoiseInput& in);

// The temperature slopes of the junction group (all 0 without self-heating).
struct HsmhvJunctionSlopes {
    double Isat_d = 0, Isat2_d = 0, Isat_s = 0, Isat2_s = 0, Vknee_d = 0, Vknee_s = 0;
    double Exp_vknee_d = 0, Exp_vknee_s = 0, beta_nj = 0, Ctemp_fac = 0, beta = 0;
};

// The device temperature, and the temperature slopes of the instance's
// temperature group (all 0 without self-heating, when the group keeps the
// values of the temperature pass).
struct HsmhvTemperature {
    bool selfHeating = false;
    double TTEMP = 0, TTEMP0 = 0;
    double Eg = 0, beta = 0, beta_inv = 0, Nin = 0, mueph_T = 0, Pocket_ln_vt = 0, Vmax_T = 0, Ninvd_T = 0;
    double Pb2 = 0, cnst0 = 0, cnst1 = 0, Nover_cnst = 0, Novers_cnst = 0, Psover_d = 0, Psover_s = 0;
    double Rd0 = 0, Rs0 = 0, Rdvd_d = 0, Rdvd_s = 0;
    HsmhvJunctionSlopes junction;
};

// The device temperature from the circuit temperature and the rise of the
// temperature node; under self-heating the temperature group is recomputed
// there, written into the instance, with its slopes.
template <class T>
HsmhvTemperature HsmhvDeviceTemperature(const HSMHVmodel<T>& model, HSMHVinstance<T>& here,
                                        double circuitTemp, double deltemp);

// The terminal biases of one evaluation call, oriented by the instance's mode.
struct HsmhvBiasInput {
    double Vdse = 0, Vgse = 0, Vbse = 0; // outer
    double Vds = 0, Vgs = 0, Vbs = 0;    // intrinsic
    double Vsubs = 0;                    // substrate to source
};

// A drift resistance with its slopes in the oriented outer biases (the fields
// dVds, dVgs, dVbs standing for the drain, gate and bulk voltages against the
// terminal acting as source), the temperature and the substrate voltage.
struct HsmhvResistance {
    HsmhvDual r;
    double dVsubs = 0;
};

// What the bias preparation leaves for the later stages.
struct HsmhvBias {
    double Ldrift = 0, Vbs_max = 0, Vbs_bnd = 0;
    std::int32_t corsrd_eff = 0, Rswap = 0;
    HsmhvPrevious prev;
    HsmhvResistance Rd, Rs;          // all 0 unless the resistor mode is 1 or 3
    HsmhvDual Vbsz;                  // slope in Vbs only
    double Vbsz_dVbs2 = 0;           // its second slope
    HsmhvDual Vzadd, Vdsz, Vgsz, Vbszd; // slopes in Vds and Vbs (Vgsz also Vgs)
};

// The drift length, the bulk-bias limits and clamp, the previous call's start
// values, the bias-dependent drain and source resistances (which set the
// instance's noise conductances) and the zero-point shift of the biases.
template <class T>
HsmhvBias HsmhvPrepareBiases(const HSMHVmodel<T>& model, HSMHVinstance<T>& here, const HsmhvTemperature& temp,
                             const HsmhvBiasInput& in);

// The oxide capacitance, the threshold shifts and the effective gate voltage.
struct HsmhvThreshold {
    double Cox0 = 0, Vthq = 0;
    HsmhvDual Cox, Cox_inv, fac1, Vsatp, Wvds, Wvds2, Qbpb, Pb2_pt, Vbszd2, Pb2_vbs;
    HsmhvDual dVthLP, dVthSC, dVthW, dVth, Vpd, Vgp, von;
    bool accumulation = false; // the clamped bulk bias above the gate drive
};

// The threshold stage at intrinsic biases Vds, Vgs from the prepared biases;
// the temperature slopes come from the temperature stage.
template <class T>
HsmhvThreshold HsmhvThresholdShifts(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                                    const HsmhvTemperature& temp, const HsmhvBias& bias, double vds,
                                    double vgs);

// What the normalised drain current takes besides the surface potentials.
struct HsmhvDrainInput {
    HsmhvDual Vgp, Cox, Wvds;        // threshold stage
    HsmhvDual cnst0, beta, beta_inv; // temperature slopes only
    HsmhvDual Vbsz;                  // slope in Vbs only
    double Vds = 0;
};

// The potential drop along the channel, the normalised current, the pinch-off
// potential and the channel-length reduction (all 0 without a channel).
struct HsmhvDrainTerms {
    HsmhvDual Pds, Eta, Eta1, Eta1p12, Eta1p32, Zeta12, Zeta32, Xiint1, Idd1, Idd, Psl_c, Psdl, Lred, Lch;
};

// Writes the short-channel warning to the log when the length reduction eats the channel.
template <class T>
HsmhvDrainTerms HsmhvNormalisedCurrent(InterfaceVars& log, const HSMHVinstance<T>& here,
                                       const HsmhvSurface& s, const HsmhvDrainInput& in);

// The pinch-off potential between the channel ends, kept below Ps0 + Vds.
HsmhvDual HsmhvPinchOffPotential(double clm1, double vds, const HsmhvDual& ps0, const HsmhvDual& psl);

// What the drain current takes besides the normalised current.
struct HsmhvMobilityInput {
    HsmhvDual Qbu, Qiu, Ps0, Qn0, VgVt; // charges and source-end potential
    HsmhvDual Cox_inv, Pb2_pt, Pb2_vbs; // threshold stage
    HsmhvDual Vgsz, Vbszd, Vdsz;        // prepared biases
    HsmhvDual beta, beta_inv;           // temperature slopes only
    double Vds = 0, Vdse = 0, Vgse = 0, Vbse = 0;
    std::int32_t corsrd_eff = 0;
    bool channel = true; // false on the no-inversion path
};

// The mobility, the drain current with the internal drift resistance and the
// isolation-edge current, and the induced-gate-noise terms.
struct HsmhvDrainCurrent {
    HsmhvDual Eeff, Rns, Muun, Ey, Mu, Ids, Isti;
    double Ids_dRdi = 0, Rdi_dVdse = 0, Rdi_dVbse = 0; // for the load's outer-bias slopes
    double kusai00 = 0, kusaiL = 0, kusai00L = 0;
    std::int32_t flg_ign = 0;
};
template <class T>
HsmhvDrainCurrent HsmhvDrainCurrentOf(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                                      const HsmhvTemperature& temp, const HsmhvDrainTerms& dt,
                                      const HsmhvMobilityInput& in);

// What the substrate current takes from the stages before it.
struct HsmhvSubstrateInput {
    HsmhvDual Ids, Mu, Psdl, Lch, Ps0z, Ps0, VgVt, Xi0, Xi0p12, Xi0p32, Xil, Xilp12, Xilp32;
    HsmhvDual Vgp, dVth, Vbszd, Vdsz, beta, beta_inv, cnst0;
    double Cox0 = 0, Ldrift = 0, Vdse = 0, Ids_dRdi = 0, Rdi_dVdse = 0;
    std::int32_t flg_noqi = 0;
};

// The substrate current (impact ionization and the drain-extension share, with
// its slope in the outer drain voltage) and the drain current the raised bulk
// potential adds, held apart from the channel current.
struct HsmhvSubstrate {
    HsmhvDual Psislsat, Psisubsat, Isub, dVbsIBPC, IdsIBPC;
    double Isub_dVdse = 0;
};
template <class T>
HsmhvSubstrate HsmhvSubstrateCurrent(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                                     const HsmhvSubstrateInput& in);

// One diode's current and charge, with their bias and temperature slopes.
struct HsmhvDiode {
    double I = 0, G = 0, I_dT = 0, Q = 0, Cap = 0, Q_dT = 0;
};
struct HsmhvJunctions {
    HsmhvDiode drain, source;
};

// The bulk-drain and bulk-source diodes at device temperature ttemp, whatever the orientation.
template <class T>
HsmhvJunctions HsmhvJunctionDiodes(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                                   const HsmhvJunctionSlopes& slopes, double ttemp, double gmin,
                                   double vbs_jct, double vbd_jct);

// The biases and channel-end potentials the overlap charges take (mode
// oriented; the outer biases for the external part).
struct HsmhvOverlapBias {
    std::int32_t mode_fwd = 1;
    double Vds = 0, Vgs = 0, Vbs = 0, Vdse = 0, Vgse = 0, Vbse = 0;
    HsmhvDual Vbsz;                  // the clamped bulk bias, slope in Vbs
    double Vbs_bnd = 0, Vbs_max = 0; // the clamp's knee and limit
    HsmhvDual Ps0, Psl, Psdl, Eqy;
};

// The charges outside the intrinsic channel. The external charges' slopes are
// in the outer biases (the fields dVbs, dVds, dVgs standing for Vbse, Vdse, Vgse).
struct HsmhvOverlap {
    double Cgso_c = 0, Cgdo_c = 0; // constant overlap capacitance coefficients (negative, F)
    HsmhvDual Qgos_slp, Qgod_slp, Qovs, Qovd, Qbovs, Qbovd, Qovs_ext, Qovd_ext, Qy, Qgbo;
};

// The overlap charges of both sides, the lateral-field charge and the gate-bulk overlap.
template <class T>
HsmhvOverlap HsmhvOverlapCharges(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                                 const HsmhvTemperature& slopes, const HsmhvOverlapBias& bias);

// What the leakage currents through and around the gate oxide take from the
// stages before them.
struct HsmhvGateInput {
    HsmhvDual Ps0z, Qiu, Ey, cnst0;       // channel stages (cnst0: temperature slope only)
    HsmhvDual Vgsz, Vbszd, Vdsz;          // prepared biases
    HsmhvDual dVth, dVthSC, dVthLP, Vpd;  // threshold stage
    double Vfbc = 0, Cox0 = 0, Eg_dT = 0; // flat-band voltage, oxide capacitance, band-gap slope
    double Vds = 0, Vgs = 0, Vbs = 0, TTEMP = 0;
    std::int32_t flg_noqi = 0;
};

// The gate-channel tunnelling current, the edge currents at the source and
// drain overlaps, the gate-bulk current (less the Fowler-Nordheim current,
// held apart too) and the gate-induced drain and source leakage.
struct HsmhvGate {
    HsmhvDual Igate, Igs, Igd, Igb, Ifn, Igidl, Igisl;
};
template <class T>
HsmhvGate HsmhvGateCurrents(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                            const HsmhvGateInput& in);

// One evaluation of an instance at one bias point, the load's call: the outer
// biases Vdse, Vgse, Vbse and the intrinsic ones Vds, Vgs, Vbs oriented by the
// instance's mode, the two junction voltages, the substrate-source voltage and
// the rise of the temperature node. It runs every stage in order and writes
// the results into here.out, the junction charges into the circuit's present
// state vector and this call's record into the instance's *_prv fields; its
// warnings go to the circuit's run log.
template <class T>
void HSMHVevaluate(HSMHVinstance<T>& here, const HSMHVmodel<T>& model, CKTcircuit<T>* circuit, double Vdse,
                   double Vgse, double Vbse, double Vds, double Vgs, double Vbs, double vbs_jct,
                   double vbd_jct, double Vsubs, double deltemp);

} // namespace tarvex
