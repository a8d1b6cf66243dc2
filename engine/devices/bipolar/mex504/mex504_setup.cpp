// Mextram 504 set-up: the defaults and ranges of every model parameter; per instance
// the conducting paths for the floating-node check (the substrate counts as tied to
// ground), the area and multiplier, 29 state entries, up to seven internal nodes (a
// zero series resistance joins its far end to its neighbour) and 50 matrix elements,
// four more with overlap capacitances. Initial conditions come from the node values
// of the .ic vector; the operating point's fallbacks clear the off marks.
#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/mex504/mex504_device.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <array>
#include <cstddef>

namespace tarvex {

namespace {

template <class T>
void MexSetUpInstance(MatrixFrame<T>& matrix, CKTcircuit<T>* circuit, const MEX504model<T>& model,
                      MEX504instance<T>& here, int* stateCount) {
    using R = typename T::Real;
    auto& n = here.nodes;
    SolverGlobals<T>& g = OwnerOf(circuit);
    CKTconnectNodes(g, n[kMxB], n[kMxC]);
    CKTconnectNodes(g, n[kMxB], n[kMxE]);
    CKTconnectNodes(g, n[kMxE], n[kMxC]);
    NoteNoDcTerminal(g, n[kMxS]);

    if (!here.Has(kMexMGiven)) here.m = 1;
    if (!here.Has(kMexAreaGiven)) here.area = 1;
    if (!(here.area > R(0))) here.area = 1;
    here.m = here.area * (here.m > R(0) ? here.m : R(1));

    here.state = static_cast<std::uint32_t>(*stateCount);
    *stateCount += kMexStatesPerInstance;

    const auto make = [&](Mex504Node far, Mex504Node near, Mex504Param r, const wchar_t* suffix) {
        if (n[far] != 0) return;
        n[far] = model.P(r) == R(0) ? n[near]
                                    : static_cast<std::int32_t>(CKTmkVolt(circuit, here.name, suffix)->number);
    };
    make(kMxE1, kMxE, kMexRe, L"e1");
    make(kMxC3, kMxC, kMexRcc, L"c3");
    make(kMxB1, kMxB, kMexRbc, L"b1");
    make(kMxC4, kMxC3, kMexRcblx, L"c4");
    make(kMxC1, kMxC4, kMexRcbli, L"c1");
    if (n[kMxB2] == 0) n[kMxB2] = static_cast<std::int32_t>(CKTmkVolt(circuit, here.name, L"b2")->number);
    if (n[kMxC2] == 0) n[kMxC2] = static_cast<std::int32_t>(CKTmkVolt(circuit, here.name, L"c2")->number);

    // The set-up's order of the elements, then the overlap ones that exist.
    static constexpr std::array<std::uint8_t, kMexAlwaysElements> kMadeOrder = [] {
        std::array<std::uint8_t, kMexAlwaysElements> order{};
        for (std::size_t k = 0; k < kMexAlwaysElements; ++k)
            order[kMexElementTable[k].made - 1u] = static_cast<std::uint8_t>(k);
        return order;
    }();
    const auto element = [&](std::size_t k) {
        const Mex504ElementCell& c = kMexElementTable[k];
        here.elements[k] = spGetElement(matrix, n[c.row], n[c.col]);
    };
    for (const std::uint8_t k : kMadeOrder) element(k);
    if (model.P(kMexCbco) > R(0)) {
        element(MexElement(kMxC, kMxB));
        element(MexElement(kMxB, kMxC));
    }
    if (model.P(kMexCbeo) > R(0)) {
        element(MexElement(kMxB, kMxE));
        element(MexElement(kMxE, kMxB));
    }
}

} // namespace

template <class T> void MEX504setup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    for (auto& entry : MEX504models(circuit)) {
        MEX504completeModel(entry.model);
        for (MEX504instance<T>& here : entry.instances)
            if (here.IsLive()) MexSetUpInstance(*matrix, circuit, entry.model, here, stateCount);
    }
}

template <class T> void MEX504ic(CKTcircuit<T>* circuit) {
    const auto& v = circuit->rhs;
    const auto at = [&v](std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    for (auto& entry : MEX504models(circuit))
        for (MEX504instance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            if (!here.Has(kMexIcVbeGiven)) here.icVBE = at(here.nodes[kMxB]) - at(here.nodes[kMxE]);
            if (!here.Has(kMexIcVceGiven)) here.icVCE = at(here.nodes[kMxC]) - at(here.nodes[kMxE]);
        }
}

template <class T> bool MEX504clearOff(CKTcircuit<T>* circuit) {
    bool any = false;
    for (auto& entry : MEX504models(circuit))
        for (MEX504instance<T>& here : entry.instances)
            if (here.IsLive() && here.Off()) {
                here.flags = static_cast<std::uint8_t>(here.flags & ~kMexOff);
                any = true;
            }
    return any;
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, MEX504setup)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, MEX504ic)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, MEX504clearOff)

} // namespace tarvex
