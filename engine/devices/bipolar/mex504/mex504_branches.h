// The tangent model of a Mextram instance as a list of branches, walked by the
// stamping pass (which adds it to the matrix) and by the terminal currents (which
// apply it to a vector of node voltages), and the small-signal admittances walked
// by the AC load and the complex terminal currents. A branch from p to q carries its
// type-signed equivalent current c (leaving p) and conductances g_k on the node
// differences V(a_k) - V(b_k); a conductance G joins two nodes.
#pragma once

#include "engine/devices/bipolar/mex504/mex504_device.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace tarvex {

// The cell of element (row, column), -1 where the instance has none.
inline constexpr std::array<std::array<std::int8_t, kMexNodeCount>, kMexNodeCount> kMexCellOf = [] {
    std::array<std::array<std::int8_t, kMexNodeCount>, kMexNodeCount> cells{};
    // Zero is a valid cell number, the one of element (E, E), so an untouched entry has to be -1
    // to be told from it. The table's 54 cells fit the signed byte.
    for (auto& row : cells) row.fill(-1);
    for (std::size_t k = 0; k < kMexElementTable.size(); ++k)
        cells[kMexElementTable[k].row][kMexElementTable[k].col] = static_cast<std::int8_t>(k);
    return cells;
}();

// One term of a branch's linear current: g times V(a) - V(b). The nodes a and b need not be the
// ends of the branch that carries the term.
template <class R> struct MexControl {
    R g;
    Mex504Node a, b;
};

// The branches of the stored tangent model; the charge companions only with `charges`.
template <class T, class Visitor>
void MexVisitBranches(const MEX504instance<T>& h, typename T::Real type, typename T::Real gmin, bool charges,
                      bool exphi, typename T::Real xcje, Visitor& v) {
    using R = typename T::Real;
    using C = MexControl<R>;
    // Controls of the intrinsic branches: Vb2c1, Vb2c2, Vb2e1.
    const auto intrinsic = [](const std::array<R, 3>& g) {
        // The order of g is fixed here: index 0 goes with C1, 1 with C2 and 2 with E1. Every array
        // passed through this helper has to be filled in that order.
        return std::array<C, 3>{C{g[0], kMxB2, kMxC1}, C{g[1], kMxB2, kMxC2}, C{g[2], kMxB2, kMxE1}};
    };
    // The equivalent current is what remains after the linear part at the last voltages is taken
    // off, so at those voltages the branch gives back type * iB2C2. With type -1, iB2C2 = 1 mA,
    // gB2C2[1] = 0.01 S, Vb2c2 = 0.3 V and the other two terms zero, c is 2 mA; the node
    // difference of -0.3 V adds -3 mA, leaving -1 mA.
    v.Branch(kMxB2, kMxC2, type * (h.iB2C2 - h.gB2C2[0] * h.Vb2c1 - h.gB2C2[1] * h.Vb2c2 - h.gB2C2[2] * h.Vb2e1),
             intrinsic(h.gB2C2));
    // On a shared node the current would leave and enter at the same place and cancel, so the
    // branch is left out.
    if (h.Node(kMxB1) != h.Node(kMxB2)) {
        // The first control is V(B1) - V(E1), not the voltage across the branch itself. The charge
        // companion of the same branch, further down, uses another order and another fourth
        // control.
        const std::array<C, 4> c{C{h.gB1B2[0], kMxB1, kMxE1}, C{h.gB1B2[1], kMxB2, kMxC1},
                                 C{h.gB1B2[2], kMxB2, kMxC2}, C{h.gB1B2[3], kMxB2, kMxE1}};
        v.Branch(kMxB1, kMxB2, h.ceqB1B2, c);
    }
    // The ceq currents are passed on as stored, while iB2C2 above and the charge companions below
    // are multiplied by type here. Mixing the two conventions would reverse a current when type is
    // negative.
    v.Branch(kMxB2, kMxE1, h.ceqB2E1, intrinsic(h.gB2E1));
    v.Branch(kMxB1, kMxC4, h.ceqB1C4, std::array<C, 1>{C{h.gB1C4, kMxB1, kMxC4}});
    v.Branch(kMxC1, kMxC2, h.ceqC1C2, std::array<C, 2>{C{h.gC1C2[0], kMxB2, kMxC1}, C{h.gC1C2[1], kMxB2, kMxC2}});
    v.Branch(kMxC2, kMxE1, h.ceqC2E1, intrinsic(h.gC2E1));
    v.Branch(kMxS, kMxC1, h.ceqSC1, std::array<C, 1>{C{h.gSC1, kMxS, kMxC1}});
    // The current flows into S but is controlled by V(B1) - V(C4), so it fills columns B1 and C4
    // of rows B1 and S and none of column S. The B to S branch below does the same with V(B) -
    // V(C3).
    v.Branch(kMxB1, kMxS, h.ceqB1S, std::array<C, 1>{C{h.gB1S, kMxB1, kMxC4}});
    v.Conductance(kMxB, kMxB1, h.invRbc_T);
    v.Conductance(kMxC, kMxC3, h.invRcc_T);
    if (h.invRcbli_T != R(0)) v.Conductance(kMxC4, kMxC1, h.invRcbli_T);
    if (h.invRcblx_T != R(0)) v.Conductance(kMxC4, kMxC3, h.invRcblx_T);
    v.Conductance(kMxE, kMxE1, h.invRe_T);
    v.Branch(kMxB1, kMxE1, h.ceqB1E1, std::array<C, 1>{C{h.gB1E1, kMxB1, kMxE1}});
    v.Branch(kMxB, kMxC3, h.ceqBC3, std::array<C, 1>{C{h.gBC3, kMxB, kMxC3}});
    v.Branch(kMxB, kMxS, h.ceqBS, std::array<C, 1>{C{h.gBS, kMxB, kMxC3}});
    // The minimum conductance bridges these pairs so that nodes between branches that hardly
    // conduct still have a path in the matrix. The small-signal walk repeats the list, and the two
    // must stay equal for both to describe the same device.
    constexpr std::array<std::array<Mex504Node, 2>, 11> kGmin{{{kMxB2, kMxE1},
                                                              {kMxB2, kMxC2},
                                                              {kMxB1, kMxB2},
                                                              {kMxS, kMxC1},
                                                              {kMxB1, kMxC4},
                                                              {kMxC1, kMxC2},
                                                              {kMxB, kMxC3},
                                                              {kMxB1, kMxE1},
                                                              {kMxS, kMxB1},
                                                              {kMxS, kMxB},
                                                              {kMxE1, kMxC2}}};
    for (const auto& [p, q] : kGmin) v.Conductance(p, q, gmin);
    if (!charges) return;
    // The elements that join B directly to C and to E exist only with overlap capacitances, so
    // these two branches must not be visited without them.
    if (h.Cbco_M > R(0)) v.Branch(kMxB, kMxC, type * h.CeqBco, std::array<C, 1>{C{h.GeqBco, kMxB, kMxC}});
    if (h.Cbeo_M > R(0)) v.Branch(kMxB, kMxE, type * h.CeqBeo, std::array<C, 1>{C{h.GeqBeo, kMxB, kMxE}});
    if (h.Cjs_T > R(0)) v.Branch(kMxS, kMxC1, type * h.CeqTs, std::array<C, 1>{C{h.GeqTs, kMxS, kMxC1}});
    // Both conditions are repeated in the small-signal walk; changing one alone would leave the
    // charge in only one of the two analyses.
    if (h.Cje_T > R(0) && xcje > R(0))
        v.Branch(kMxB1, kMxE1, type * h.CeqTeS, std::array<C, 1>{C{h.GeqTeS, kMxB1, kMxE1}});
    v.Branch(kMxB1, kMxC4, type * h.CeqEx, std::array<C, 1>{C{h.GeqEx, kMxB1, kMxC4}});
    v.Branch(kMxB, kMxC3, type * h.CeqXEx, std::array<C, 1>{C{h.GeqXEx, kMxB, kMxC3}});
    v.Branch(kMxB2, kMxE1, type * h.CeqB2E1, intrinsic(h.GeqB2E1));
    v.Branch(kMxB2, kMxC2, type * h.CeqB2C2, intrinsic(h.GeqB2C2));
    if (exphi) {
        // Here index 0 is C1, 1 is C2, 2 is E1 and 3 is V(B1) - V(B2), so these values cannot be
        // exchanged index for index with gB1B2.
        const std::array<C, 4> c{C{h.GeqB1B2[0], kMxB2, kMxC1}, C{h.GeqB1B2[1], kMxB2, kMxC2},
                                 C{h.GeqB1B2[2], kMxB2, kMxE1}, C{h.GeqB1B2[3], kMxB1, kMxB2}};
        v.Branch(kMxB1, kMxB2, type * h.CeqB1B2, c);
    }
}

// The small-signal admittances: Trans(p, q, a, b, g, c) is a branch from p to q with
// conductance g and capacitance c (to be multiplied by the angular frequency) on V(a) - V(b).
template <class T, class Visitor>
void MexVisitAdmittances(const MEX504instance<T>& h, typename T::Real gmin, bool exphi, typename T::Real xcje,
                         Visitor& v) {
    using R = typename T::Real;
    // A branch with three controls becomes three calls on the same p and q; their contributions
    // add up, which is the same as one branch with three terms.
    const auto intrinsic = [&](Mex504Node p, Mex504Node q, const std::array<R, 3>& g) {
        v.Trans(p, q, kMxB2, kMxC1, g[0], R(0));
        v.Trans(p, q, kMxB2, kMxC2, g[1], R(0));
        v.Trans(p, q, kMxB2, kMxE1, g[2], R(0));
    };
    const auto ohmic = [&](Mex504Node p, Mex504Node q, R g) { v.Trans(p, q, p, q, g, R(0)); };
    const auto capacitive = [&](Mex504Node p, Mex504Node q, R c) { v.Trans(p, q, p, q, R(0), c); };
    intrinsic(kMxB2, kMxC2, h.gB2C2);
    v.Trans(kMxB1, kMxB2, kMxB1, kMxE1, h.gB1B2[0], R(0));
    v.Trans(kMxB1, kMxB2, kMxB2, kMxC1, h.gB1B2[1], R(0));
    v.Trans(kMxB1, kMxB2, kMxB2, kMxC2, h.gB1B2[2], R(0));
    v.Trans(kMxB1, kMxB2, kMxB2, kMxE1, h.gB1B2[3], R(0));
    intrinsic(kMxB2, kMxE1, h.gB2E1);
    ohmic(kMxB1, kMxC4, h.gB1C4);
    v.Trans(kMxC1, kMxC2, kMxB2, kMxC1, h.gC1C2[0], R(0));
    v.Trans(kMxC1, kMxC2, kMxB2, kMxC2, h.gC1C2[1], R(0));
    intrinsic(kMxC2, kMxE1, h.gC2E1);
    ohmic(kMxS, kMxC1, h.gSC1);
    v.Trans(kMxB1, kMxS, kMxB1, kMxC4, h.gB1S, R(0));
    ohmic(kMxB, kMxB1, h.invRbc_T);
    ohmic(kMxC, kMxC3, h.invRcc_T);
    if (h.invRcbli_T != R(0)) ohmic(kMxC4, kMxC1, h.invRcbli_T);
    // The ends are swapped against the branch walk without effect: reversing a branch together
    // with its own control gives the same four matrix entries.
    if (h.invRcblx_T != R(0)) ohmic(kMxC3, kMxC4, h.invRcblx_T);
    ohmic(kMxE, kMxE1, h.invRe_T);
    ohmic(kMxB1, kMxE1, h.gB1E1);
    ohmic(kMxB, kMxC3, h.gBC3);
    v.Trans(kMxB, kMxS, kMxB, kMxC3, h.gBS, R(0));
    // These are the same eleven pairs as kGmin in the branch walk, here with zero capacitance.
    for (const auto& [p, q] : std::array<std::array<Mex504Node, 2>, 11>{{{kMxB2, kMxE1},
                                                                        {kMxB2, kMxC2},
                                                                        {kMxB1, kMxB2},
                                                                        {kMxS, kMxC1},
                                                                        {kMxB1, kMxC4},
                                                                        {kMxC1, kMxC2},
                                                                        {kMxB, kMxC3},
                                                                        {kMxB1, kMxE1},
                                                                        {kMxS, kMxB1},
                                                                        {kMxS, kMxB},
                                                                        {kMxE1, kMxC2}}})
        ohmic(p, q, gmin);
    if (h.Cbco_M > R(0)) capacitive(kMxB, kMxC, h.Cbco_M);
    if (h.Cbeo_M > R(0)) capacitive(kMxB, kMxE, h.Cbeo_M);
    if (h.Cjs_T > R(0)) capacitive(kMxS, kMxC1, h.CapTs);
    if (h.Cje_T > R(0) && xcje > R(0)) capacitive(kMxB1, kMxE1, h.CapTeS);
    capacitive(kMxB1, kMxC4, h.CapEx);
    capacitive(kMxB, kMxC3, h.CapXEx);
    // CapBE and CapBC start with the E1 control: index 0 is E1, 1 is C1 and 2 is C2, unlike the
    // conductance arrays.
    v.Trans(kMxB2, kMxE1, kMxB2, kMxC1, R(0), h.CapBE[1]);
    v.Trans(kMxB2, kMxE1, kMxB2, kMxC2, R(0), h.CapBE[2]);
    v.Trans(kMxB2, kMxE1, kMxB2, kMxE1, R(0), h.CapTE + h.CapBE[0] + h.CapE);
    // CapTC and CapEpi have no E1 entry and start at C1, so their index is one below that of CapBC
    // for the same control. With CapTC {1, 2}, CapBC {5, 3, 4} and CapEpi {6, 7}, the sums are 1 +
    // 3 + 6 = 10 on C1, 2 + 4 + 7 = 13 on C2 and 5 on E1.
    v.Trans(kMxB2, kMxC2, kMxB2, kMxC1, R(0), h.CapTC[0] + h.CapBC[1] + h.CapEpi[0]);
    v.Trans(kMxB2, kMxC2, kMxB2, kMxC2, R(0), h.CapTC[1] + h.CapBC[2] + h.CapEpi[1]);
    v.Trans(kMxB2, kMxC2, kMxB2, kMxE1, R(0), h.CapBC[0]);
    if (exphi) {
        // CapB1B2 keeps E1 at index 0 and C1 at 1, whereas GeqB1B2 has C1 at 0 and E1 at 2; only
        // index 3, the branch's own voltage, agrees.
        v.Trans(kMxB1, kMxB2, kMxB1, kMxB2, R(0), h.CapB1B2[3]);
        v.Trans(kMxB1, kMxB2, kMxB2, kMxC1, R(0), h.CapB1B2[1]);
        v.Trans(kMxB1, kMxB2, kMxB2, kMxC2, R(0), h.CapB1B2[2]);
        v.Trans(kMxB1, kMxB2, kMxB2, kMxE1, R(0), h.CapB1B2[0]);
    }
}

// The positions whose currents make up a terminal's current: the terminal and the
// internal nodes that a zero series resistance joins to it.
template <class T> std::array<bool, kMexNodeCount> MexTerminalChain(const MEX504instance<T>& h, Mex504Node terminal) {
    using R = typename T::Real;
    // Currents are summed by position, not by circuit node, so positions that share a node each
    // hold a part of the terminal's current.
    std::array<bool, kMexNodeCount> in{};
    in[terminal] = true;
    switch (terminal) {
    case kMxC:
        // The collector is followed outward in the order C, C3, C4, C1 and stops at the first
        // separate node. With Rcc_T zero, C4 on the node of C3 and C1 apart, the result is C, C3
        // and C4.
        if (h.Rcc_T > R(0)) break;
        in[kMxC3] = true;
        if (h.Node(kMxC4) != h.Node(kMxC3)) break;
        in[kMxC4] = true;
        if (h.Node(kMxC1) != h.Node(kMxC4)) break;
        in[kMxC1] = true;
        break;
    case kMxB: in[kMxB1] = h.Node(kMxB1) == h.Node(kMxB); break;
    // The negated test also joins E1 to the terminal for a resistance that is not positive, not
    // just for zero.
    case kMxE: in[kMxE1] = !(h.Re_T > R(0)); break;
    // The substrate, like an internal position, stands for itself alone.
    default: break;
    }
    return in;
}

} // namespace tarvex
