// VBIC set-up: the small-signal resistance rule, the polarity and the defaults
// of every model parameter not given; per instance the area and multiplier
// defaults, 62 state entries, seven internal nodes and 51 matrix elements.
// Initial conditions come from the node voltages of the .ic vector.
//
// In an AC or noise analysis (unless the option noachack is set) an extrinsic
// collector, base or emitter resistance that was never given becomes 1 mOhm and
// counts as given: the small-signal response then sees almost no series
// resistance, and the noise evaluation its thermal noise.
#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/bipolar/vbic/vbic_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <cstddef>
#include <string>
#include <utility>

namespace tarvex {

namespace {

constexpr double kVbicSmallSignalResistance = 0.001;

// The parameters the model keeps without using them: it has no thermal node and no excess phase.
void VbicReportIgnoredParams(SolverGlobalsCommon& g, const std::wstring& model, bool rth, bool cth, bool td) {
    const std::pair<bool, const wchar_t*> ignored[] = {{rth, L"RTH"}, {cth, L"CTH"}, {td, L"TD"}};
    for (const auto& [given, key] : ignored)
        if (given)
            LogWriteNotice(g, FormatWide(L"VBIC model {:s}: {:s} is ignored (no self-heating or excess phase)\n",
                                         model, key));
}

template <class T> void VbicCompleteModel(CKTcircuit<T>* circuit, VBICmodel<T>& model, bool smallSignalRule) {
    using R = typename T::Real;
    if (smallSignalRule)
        for (const VbicParam k : {kVbicRcx, kVbicRbx, kVbicRe})
            if (model.p[k] == R(0)) {
                model.p[k] = R(kVbicSmallSignalResistance);
                model.SetGiven(k);
            }
    if (model.type != 1 && model.type != -1) model.type = 1;
    for (std::size_t k = 0; k < kVbicParamCount; ++k) {
        const auto key = static_cast<VbicParam>(k);
        if (!model.Given(key)) model.p[k] = R(VBICdefault(key));
    }
    VbicReportIgnoredParams(OwnerOf(circuit), model.name, model.Given(kVbicRth), model.Given(kVbicCth),
                        model.Given(kVbicTd));
}

template <class T>
void VbicSetUpInstance(MatrixFrame<T>& matrix, CKTcircuit<T>* circuit, const VBICmodel<T>& model, VBICinstance<T>& here,
                   int* stateCount) {
    using R = typename T::Real;
    auto& n = here.nodes;
    SolverGlobals<T>& g = OwnerOf(circuit);
    CKTconnectNodes(g, n[kVbB], n[kVbC]);
    CKTconnectNodes(g, n[kVbB], n[kVbE]);
    CKTconnectNodes(g, n[kVbE], n[kVbC]);
    if (!here.Has(kVbicAreaGiven)) here.area = 1;
    if (!here.Has(kVbicMGiven)) here.m = 1;
    here.state = static_cast<std::uint32_t>(*stateCount);
    *stateCount += kVbicStatesPerInstance;

    const auto internal = [&](const wchar_t* suffix) {
        return static_cast<std::int32_t>(CKTmkVolt(circuit, here.name, suffix)->number);
    };
    // An extrinsic resistance of exactly 0 (never left by the setter) would join its ends.
    const struct {
        VbicParam resistance;
        VbicNode far, terminal;
        const wchar_t* suffix;
    } extrinsic[] = {{kVbicRcx, kVbCX, kVbC, L"collector"},
                     {kVbicRbx, kVbBX, kVbB, L"base"},
                     {kVbicRe, kVbEI, kVbE, L"emitter"},
                     {kVbicRs, kVbSI, kVbS, L"substrate"}};
    for (const auto& x : extrinsic) {
        if (model.P(x.resistance) == R(0))
            n[x.far] = n[x.terminal];
        else if (n[x.far] == 0)
            n[x.far] = internal(x.suffix);
    }
    n[kVbCI] = internal(L"collCI");
    n[kVbBP] = internal(L"baseBP");
    n[kVbBI] = internal(L"baseBI");

    // The table's order, except that (SI, CI) comes after (BP, BI).
    constexpr std::size_t kLate = VbicElement(kVbSI, kVbCI);
    const auto make = [&](std::size_t k) {
        const VbicElementCell& c = kVbicElementTable[k];
        here.elements[k] = spGetElement(matrix, n[c.row], n[c.col]);
    };
    for (std::size_t k = 0; k < kVbicElementTable.size(); ++k) {
        if (k == kLate) continue;
        make(k);
        if (k == VbicElement(kVbBP, kVbBI)) make(kLate);
    }
}

} // namespace

template <class T> void VBICsetup(MatrixFrame<T>* matrix, CKTcircuit<T>* circuit, int* stateCount) {
    const bool smallSignalRule = !(circuit->CKToptFlags & kCktNoAcHack) && CKTisSmallSignal(circuit);
    for (auto& entry : ModelsOf<VBICmodel<T>>(circuit)) {
        VbicCompleteModel(circuit, entry.model, smallSignalRule);
        for (VBICinstance<T>& here : entry.instances)
            if (here.IsLive()) VbicSetUpInstance(*matrix, circuit, entry.model, here, stateCount);
    }
}

template <class T> void VBICic(CKTcircuit<T>* circuit) {
    const auto& v = circuit->rhs;
    const auto at = [&v](std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    for (auto& entry : ModelsOf<VBICmodel<T>>(circuit))
        for (VBICinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            if (!here.Has(kVbicIcVbeGiven)) here.icVBE = at(here.nodes[kVbB]) - at(here.nodes[kVbE]);
            if (!here.Has(kVbicIcVceGiven)) here.icVCE = at(here.nodes[kVbC]) - at(here.nodes[kVbE]);
        }
}

TARVEX_INSTANTIATE_SLOT(SetupSlot, VBICsetup)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, VBICic)

} // namespace tarvex
