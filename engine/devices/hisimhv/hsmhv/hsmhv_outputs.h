// What one HiSIM-HV evaluation leaves in the instance for the load, the AC
// load, the noise slot and the characteristic listing. Every current,
// conductance, charge and capacitance is already multiplied by the instance
// multiplier, every resistance divided by it; time constants, the drain-charge
// share and the noise correlation are unscaled. All values are in the
// evaluation's frame (its source is the channel's source end in the present
// mode) except igd and igs, whose values are exchanged in reverse mode, and rd
// and rs, which belong to the physical drain and source.
//
// Derivative families are by the intrinsic Vds, Vgs, Vbs and the device
// temperature, except: isub adds its slope in the outer Vdse; rd and rs are by
// the outer Vdse, Vgse, Vbse, the substrate voltage and the temperature; the
// external overlap charges qdE, qsE are by the outer Vdse, Vgse, Vbse and the
// temperature. The previous-call record the next evaluation starts from lives
// in the instance itself (the *_prv fields).
#pragma once

namespace tarvex {

struct HsmhvOutputs {
    // Noise coefficients.
    double S_flicker_noise = 0, S_thermal_noise = 0, S_induced_gate_noise = 0,
           cross_correlation_coefficient = 0;
    // Overlap capacitances: of the gate charge by Vds, Vbs, Vgs, of the drain and
    // the bulk charge by Vds, Vgs, Vbs. Written only with the overlap model on;
    // otherwise they keep what an earlier call left.
    double cgdo = 0, cgbo = 0, cggo = 0;
    double cddo = 0, cdgo = 0, cdbo = 0;
    double cbdo = 0, cbgo = 0, cbbo = 0;
    // The threshold and saturation voltages reported.
    double von = 0, vdsat = 0;
    // Drain and source resistances (floored at 1e-4 ohm, derivatives then 0).
    double rd = 0, rd_dVdse = 0, rd_dVgse = 0, rd_dVbse = 0, rd_dVsubs = 0, rd_dT = 0;
    double rs = 0, rs_dVdse = 0, rs_dVgse = 0, rs_dVbse = 0, rs_dVsubs = 0, rs_dT = 0;
    // Drain current (channel plus the raised-bulk share), its slopes through
    // the internal drift resistance in the outer biases, and its derivatives.
    double ids = 0, ids_dVdse = 0, ids_dVgse = 0, ids_dVbse = 0;
    double gds = 0, gm = 0, gmbs = 0, ids_dT = 0;
    // Substrate current.
    double isub = 0, isub_dVds = 0, isub_dVgs = 0, isub_dVbs = 0, isub_dT = 0, isub_dVdse = 0;
    // Gate leakage currents.
    double igidl = 0, igidl_dVds = 0, igidl_dVgs = 0, igidl_dVbs = 0, igidl_dT = 0;
    double igisl = 0, igisl_dVds = 0, igisl_dVgs = 0, igisl_dVbs = 0, igisl_dT = 0;
    double igb = 0, igb_dVds = 0, igb_dVgs = 0, igb_dVbs = 0, igb_dT = 0;
    double igd = 0, igd_dVds = 0, igd_dVgs = 0, igd_dVbs = 0, igd_dT = 0;
    double igs = 0, igs_dVds = 0, igs_dVgs = 0, igs_dVbs = 0, igs_dT = 0;
    // Channel charges (the bulk charge only by its derivatives: it is minus the other three).
    double qd = 0, qd_dVds = 0, qd_dVgs = 0, qd_dVbs = 0, qd_dT = 0;
    double qg = 0, qg_dVds = 0, qg_dVgs = 0, qg_dVbs = 0, qg_dT = 0;
    double qs = 0, qs_dVds = 0, qs_dVgs = 0, qs_dVbs = 0, qs_dT = 0;
    double qb_dVds = 0, qb_dVgs = 0, qb_dVbs = 0, qb_dT = 0;
    // External overlap charges of the drain and the source side.
    double qdE = 0, qdE_dVdse = 0, qdE_dVgse = 0, qdE_dVbse = 0, qdE_dT = 0;
    double qsE = 0, qsE_dVdse = 0, qsE_dVgse = 0, qsE_dVbse = 0, qsE_dT = 0;
    // Junction diodes of the physical drain and source (their charges go to
    // the state vector).
    double ibd = 0, gbd = 0, ibd_dT = 0, ibs = 0, gbs = 0, ibs_dT = 0;
    double capbd = 0, qbd_dT = 0, capbs = 0, qbs_dT = 0;
    // Non-quasi-static records (with that model only), derivatives in the order
    // Vgs, Vds, Vbs, T.
    double tau = 0, tau_dVgs = 0, tau_dVds = 0, tau_dVbs = 0, tau_dT = 0;
    double Xd = 0, Xd_dVgs = 0, Xd_dVds = 0, Xd_dVbs = 0, Xd_dT = 0;
    double Qi_qs = 0, Qi_qs_dVgs = 0, Qi_qs_dVds = 0, Qi_qs_dVbs = 0, Qi_qs_dT = 0;
    double taub = 0, taub_dVgs = 0, taub_dVds = 0, taub_dVbs = 0, taub_dT = 0;
    double Qb_qs = 0, Qb_qs_dVgs = 0, Qb_qs_dVds = 0, Qb_qs_dVbs = 0, Qb_qs_dT = 0;
};

// The state-vector entries (from the instance's state base) of the junction charges.
inline constexpr int kHsmhvStateQbs = 19, kHsmhvStateQbd = 21;

} // namespace tarvex
