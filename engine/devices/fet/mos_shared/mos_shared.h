// What the MOSFET levels 1, 2 and 3 share: the charge-conserving intrinsic
// charge model, the companion conductances of the transient stamps, the noise
// evaluation (seven outputs per instance) and the "MOSFET Transistors" section
// of the operating-point listing, which level 1 opens for the whole family.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/circuit/solver_state_fwd.h"
#include "engine/core/op_table.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace tarvex {

struct Ndata;

// Charges of the channel under the gate (qg, qb, qd; the source's is their
// negated sum) and the nine capacitances cXYb: the derivative of terminal X's
// charge by terminal Y's voltage with the bulk held (X in g, b, d; Y in g, d, s).
template <class R> struct MosCharges {
    R qg = 0, qb = 0, qd = 0;
    R cggb = 0, cgdb = 0, cgsb = 0;
    R cbgb = 0, cbdb = 0, cbsb = 0;
    R cdgb = 0, cddb = 0, cdsb = 0;
};

// The intrinsic charges at (vds >= 0, vbs, vgs) in the device's internal
// orientation; cox is the whole gate's oxide capacitance, k the body-effect
// coefficient, phi the surface potential. Every output is written.
template <class R> void MOSqcharge(R vds, R vbs, R vgs, R cox, R k, R phi, MosCharges<R>& out);

// Overlap (gate-drain, gate-source, gate-bulk) and junction (bulk-drain,
// bulk-source) capacitances with cggb, cgdb, cgsb: the group the companion takes.
template <class R> struct MosCapGroup {
    R cgdo = 0, cgso = 0, cgbo = 0, cbd = 0, cbs = 0, cggb = 0, cgdb = 0, cgsb = 0;
};
// The twelve companion conductances gXY (row X's charge, column Y's voltage).
template <class R> struct MosCompanion {
    R ggg = 0, ggd = 0, ggs = 0, gbg = 0, gbd = 0, gbs = 0, gdg = 0, gdd = 0, gds = 0, gsg = 0, gsd = 0, gss = 0;
};
// The companion conductances at the first integration coefficient ag0; the
// overlap charges are added to qg, qb, qd and qs is set to -(qg + qb + qd).
template <class R>
void MOScapCompanion(R ag0, const MosCapGroup<R>& caps, MosCompanion<R>& g, R& qg, R& qb, R& qd, R& qs, R vgd,
                     R vgs, R vgb, R cbgb, R cbdb, R cbsb, R cdgb, R cddb, R cdsb);

// What one instance hands to the shared noise evaluation.
template <class T> struct MosNoiseInputs {
    using R = typename T::Real;
    std::wstring_view instanceName, modelName;
    std::int32_t dPrime = 0, d = 0, sPrime = 0, s = 0, gExt = 0, g = 0, bExt = 0, b = 0;
    R gD = 0, gS = 0, gG = 0, gB = 0; // series conductances (0: absent)
    R temp = 0;                       // kelvin
    R gm = 0, beta = 0;
    std::int32_t region = 0;          // 1 cut off, 2 triode
    R vgs = 0, vds = 0, vto = 0, vdsat = 0;
    R id = 0;                         // signed; the flicker forms of nlev 0 and 1 take its magnitude
    R leff = 0, weff = 0, coxPerArea = 0;
    R kf = 0, af = 0, gdsnoi = 0;
    std::int32_t nlev = 0;
    R m = 0;
};
// The noise slot of levels 1-3: mode 1 registers the seven names, mode 2 writes
// the seven densities' square roots and adds the total to *total. An instance
// with m = 0 is skipped in both modes.
template <class T>
void MOSnoise(int mode, CKTcircuit<T>* circuit, const MosNoiseInputs<T>& in, Ndata* data, typename T::Real* total);

// The listing's 19 rows (name, model and 17 values, in this order).
inline constexpr std::size_t kMosListingRows = 19;
extern const std::array<const wchar_t*, kMosListingRows> kMosListingLabels;

// The device types the section lists: EKV and the levels 1, 2 and 3.
inline constexpr std::array<std::int32_t, 4> kMosListedTypes{10, 11, 12, 13};

// Opens the "MOSFET Transistors" section (level 1's listing calls it when any
// EKV, level 1, 2 or 3 model exists); true when it was opened.
template <class T> bool MOSlistingOpen(CKTcircuit<T>* circuit);
// Adds one instance's column (name, model and the 17 values in the rows'
// order) to the open section; false, adding nothing, when none is open.
template <class T> bool MOSlistingColumn(CKTcircuit<T>* circuit, const OpTableColumn& column);
// Ends the section: prints the pending columns and clears the table (the EKV
// listing's work: EKV instances add no column). Nothing when it is not open.
template <class T> void MOSlistingClose(CKTcircuit<T>* circuit);

} // namespace tarvex
