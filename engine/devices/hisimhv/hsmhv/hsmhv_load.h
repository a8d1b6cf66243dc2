// The pieces of the HiSIM-HV load: the bias of one call in the circuit frame,
// the evaluation's results turned into that frame (drain = the circuit's drain
// whatever the orientation, derivatives by the circuit-frame biases), the
// conductance and capacitance matrices of the instance over its nodes, the
// node currents of the Newton companion and the diagnostic dumps. The load
// itself, the small-signal load and the convergence test share them.
#pragma once

#include "engine/devices/hisimhv/hsmhv/hsmhv_device.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_elements.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_param_ids.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_records.h"

#include <array>
#include <cstdint>

namespace tarvex {

class InterfaceVars;

// Rows of the instance matrices; the columns are the same with the substrate
// column between sb and T.
enum HsmhvRow : unsigned { kYd, kYdp, kYg, kYgp, kYs, kYsp, kYbp, kYb, kYdb, kYsb, kYT, kYqi, kYqb };
enum HsmhvCol : unsigned { kXd, kXdp, kXg, kXgp, kXs, kXsp, kXbp, kXb, kXdb, kXsb, kXsub, kXT, kXqi, kXqb };
inline constexpr unsigned kHsmhvYRows = kHsmhvMatrixRows, kHsmhvYCols = kHsmhvMatrixCols;
inline constexpr unsigned kHsmhvNoIndex = ~0u;

// Row and column of a node cell (the substrate has no row).
inline constexpr unsigned kHsmhvRowOf[kHsmhvNodeCount] = {kYd,  kYg,  kYs,  kYb,  kHsmhvNoIndex, kYT, kYdp,
                                                          kYgp, kYsp, kYbp, kYdb, kYsb,          kYqi, kYqb};
inline constexpr unsigned kHsmhvColOf[kHsmhvNodeCount] = {kXd,  kXg,  kXs,  kXb,  kXsub, kXT,  kXdp,
                                                          kXgp, kXsp, kXbp, kXdb, kXsb,  kXqi, kXqb};

// The temperature and NQS equations are not in the n-channel sense: an entry
// that couples one of them with an electrical node carries the model's type.
inline bool HsmhvSenseFree(HsmhvNode cell) {
    return cell == kHnTemp || cell == kHnQi || cell == kHnQb;
}

using HsmhvYMatrix = std::array<double, kHsmhvYRows * kHsmhvYCols>;
inline double& YAt(HsmhvYMatrix& y, unsigned row, unsigned col) {
    return y[row * kHsmhvYCols + col];
}

// Each element the set-up obtained, as stamp(element, index of its entry in
// the instance matrices, type factor of the entry, column cell).
template <class T, class Stamp> void HsmhvForEachElement(const HSMHVinstance<T>& here, double type, Stamp stamp) {
    for (const HsmhvElementCall& call : kHsmhvElementCalls) {
        typename T::Real* e = here.elements[call.element];
        if (e == nullptr) continue;
        const unsigned k = kHsmhvRowOf[call.row] * kHsmhvYCols + kHsmhvColOf[call.col];
        stamp(e, k, HsmhvSenseFree(call.row) != HsmhvSenseFree(call.col) ? type : 1.0, call.col);
    }
}

// The bias of one load call in the circuit frame (never oriented by the mode).
struct HsmhvLoadBias {
    double vbd = 0, vbs = 0, vgs = 0, vds = 0, vdbs = 0, vdbd = 0, vsbs = 0, vges = 0, vsubs = 0;
    double deltemp = 0, vdse = 0, vgse = 0, vbse = 0, qiN = 0, qbN = 0;
};

// A value with its derivatives by the intrinsic biases and the temperature.
struct HsmhvD4 {
    double v = 0, dVds = 0, dVgs = 0, dVbs = 0, dT = 0;
    double Sum() const { return dVds + dVgs + dVbs; }
};
// Derivatives by the outer biases.
struct HsmhvE3 {
    double dVdse = 0, dVgse = 0, dVbse = 0;
    double Sum() const { return dVdse + dVgse + dVbse; }
};

// A series resistance as a conductance with its derivatives.
struct HsmhvConductance {
    double g = 0, dVdse = 0, dVgse = 0, dVbse = 0, dVsubs = 0, dT = 0;
    double SumE() const { return dVdse + dVgse + dVbse; }
};

// The evaluation's results in the circuit frame, with the terms the load adds.
struct HsmhvLoadFrame {
    HsmhvD4 Ids;
    HsmhvE3 IdsE;
    HsmhvD4 IsubD, IsubS;
    double IsubD_dVdse = 0, IsubS_dVdse = 0;
    HsmhvD4 Igidl, Igisl, Igb, Igd, Igs;
    HsmhvD4 Qg, Qd, Qs, Qb;
    HsmhvD4 QdE, QsE; // dVds..dVbs hold the outer derivatives (Vdse, Vgse, Vbse)
    double ibd = 0, gbd = 0, ibd_dT = 0, ibs = 0, gbs = 0, ibs_dT = 0;
    double capbd = 0, qbd_dT = 0, capbs = 0, qbs_dT = 0;
    HsmhvConductance Gd, Gs;
    double Grg = 0, Gbpb = 0, Gbpd = 0, Gbps = 0;
    double Gth = 0, Ith = 0, Qth = 0, Cth = 0;
    HsmhvD4 Pdiss;
    HsmhvE3 PdissE;
    // Non-quasi-static terms.
    HsmhvD4 tau, Qi_qs, taub, Qb_qs;
    HsmhvD4 XdC, Ri, Rb, qiXd, qiXs;
    double XsC = 0, Ri_dqi = 0, Rb_dqb = 0, qgN = 0;
};

// The orientation rules of a derivative family: kept sign (K) or negated (N).
inline HsmhvD4 HsmhvKeep(const HsmhvD4& x) {
    return {x.v, -x.Sum(), x.dVgs, x.dVbs, x.dT};
}
inline HsmhvD4 HsmhvNegate(const HsmhvD4& x) {
    return {-x.v, x.Sum(), -x.dVgs, -x.dVbs, -x.dT};
}
inline HsmhvE3 HsmhvKeep(const HsmhvE3& x) {
    return {-x.Sum(), x.dVgse, x.dVbse};
}
inline HsmhvE3 HsmhvNegate(const HsmhvE3& x) {
    return {x.Sum(), -x.dVgse, -x.dVbse};
}

// The mapping of the evaluation's results into the load frame for the bias of this call.
template <class T>
void HsmhvMapOutputs(const HSMHVmodel<T>& model, const HSMHVinstance<T>& here, const HsmhvLoadBias& bias,
                     HsmhvLoadFrame& f);

// The resistor voltages of the previous iterate (n-channel sense).
struct HsmhvResistorVoltages {
    double ddp = 0, ssp = 0, ggp = 0, bpb = 0, bpdb = 0, bpsb = 0;
};

// The dynamic equivalent currents of the charges.
struct HsmhvChargeCurrents {
    double Qd = 0, Qg = 0, Qs = 0, Qb = 0, Qbd = 0, Qbs = 0, Qth = 0, QdE = 0, QsE = 0, Qi = 0, QbN = 0;
};

// The conductance matrix (dI(row)/dV(col)) and the capacitance matrix
// (dQ(row)/dV(col)), all other entries 0, in the load frame without the type.
void HsmhvConductances(const HsmhvLoadFrame& f, const HsmhvResistorVoltages& r, bool nqs, HsmhvYMatrix& ydc);
void HsmhvCapacitances(const HsmhvLoadFrame& f, bool nqs, HsmhvYMatrix& ydyn);

// The current leaving each row node through the device at this bias minus its
// first-order part (positive = leaving the node).
void HsmhvNodeCurrents(const HsmhvLoadFrame& f, const HsmhvLoadBias& b, const HsmhvResistorVoltages& r,
                       const HsmhvChargeCurrents& q, bool hasSub, bool hasTemp,
                       std::array<double, kHsmhvYRows>& current);

// The diagnostic dumps of the run log: the evaluation's inputs (info 5 and
// up, the switches from 6), and its results (info 4 and up), which also
// completes the instance's table of overlap capacitances.
template <class T>
void HsmhvDumpInputs(InterfaceVars& log, const HSMHVmodel<T>& model, const HSMHVinstance<T>& here,
                     const HsmhvLoadBias& bias, double Vds, double Vgs, double Vbs);
template <class T>
HsmhvTotalCapacitances HsmhvTotalCapacitancesOf(const HSMHVinstance<T>& here, const HsmhvLoadFrame& f);
template <class T>
void HsmhvDumpResults(InterfaceVars& log, const HSMHVmodel<T>& model, HSMHVinstance<T>& here,
                      const HsmhvLoadFrame& f, double qbd, double qbs);

} // namespace tarvex
