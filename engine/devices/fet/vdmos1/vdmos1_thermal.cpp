// With SOA accounting on, the circuit set-up gives every VDMOS instance that has
// all six thermal resistances a thermal network of ordinary elements whose node
// voltages are temperatures: the dissipated power Id*Vds flows into a six-stage RC
// ladder from the junction to the case node "tc#<name>", which carries the heat
// sink's capacitance and reaches the ambient temperature through rthetaja. A
// mirror ladder (same values in reverse order, grounded at its far end) fed by
// |Vds| Id^iexponent / imult gives the factor by which the junction's rise over
// the case is amplified at "tj#<name>". The elements are generated as netlist
// cards and read by the element readers, so they are set up and solved with the
// circuit; the device itself never reads the temperatures.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/circuit/node_table.h"
#include "engine/circuit/topology_checks.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/fet/vdmos1/vdmos1_device.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/elements/generated_card.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"

#include <array>
#include <string>

namespace tarvex {

namespace {

// The tambient default of a model that gives none.
constexpr double kDefaultAmbient = 85;

// Positions in the thermal parameter arrays.
enum Vdmos1Thermal : std::size_t {
    kThAmbient = 0,
    kThRja = 1,
    kThCheatsink = 2,
    kThImult = 3,
    kThIexponent = 4,
    kThR1 = 5,
    kThC1 = 11,
};

// A node's .ic value; a node not made yet is handed to the later pass over the
// named initial conditions.
template <class T> void SetNodeIcByName(CKTcircuit<T>* circuit, const std::wstring& name, double value) {
    const std::uint32_t number = CKTnodeNumberByName(circuit, name);
    if (number != kNoNodeNumber) {
        if (CKTnode<T>* node = CKTnodeByNumber(circuit, number)) {
            CKTsetNodeInitial(0, *node, kNodeInitialIc, static_cast<RealOf<T>>(value));
            return;
        }
    }
    circuit->CKTicByName.push_back(NamedNodeValue{name, value});
}

template <class T> void BuildVdmosThermalNetwork(CKTcircuit<T>* circuit, const VDMOS1instance<T>& here) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    const auto& p = here.thermal;
    const auto at = [&](std::size_t k) { return static_cast<double>(p[k]); };
    int zeros = 0;
    for (std::size_t k = 0; k < 6; ++k)
        if (p[kThR1 + k] == R(0)) ++zeros;
    if (zeros == 6) return;
    if (zeros != 0) {
        std::wstring shown;
        HierVarNameCap(shown, here.name);
        LogWriteNotice(
            g, FormatWide(L"{:s}: each of R1, R2, R3, R4, R5, and R6 must be non-zero for SOA accounting.\n", shown));
        return;
    }
    const CKTnode<T>* drain = CKTnodeByNumber(circuit, static_cast<std::uint32_t>(here.DNode()));
    const CKTnode<T>* source = CKTnodeByNumber(circuit, static_cast<std::uint32_t>(here.SNode()));
    if (!drain || !source) RaiseInternalError(155);
    const std::wstring D = drain->name, S = source->name;
    const std::wstring N = here.name.find(L'\u00a7') != std::wstring::npos ? here.name.substr(1) : here.name;
    const std::wstring t1 = FormatWide(L"t1:{:s}", N);
    std::array<std::wstring, 11> L{}; // L[1] ... L[10]
    for (int k = 1; k <= 10; ++k)
        L[static_cast<std::size_t>(k)] = FormatWide(L"n{:03d}:{:s}", k, N);
    const std::wstring spirito = FormatWide(L"spirito:{:s}", N);
    const std::wstring tc = FormatWide(L"tc#{:s}", N);
    const std::wstring tj = FormatWide(L"tj#{:s}", N);
    const auto r = [&](int k) { return at(kThR1 + static_cast<std::size_t>(k - 1)); };
    const auto c = [&](int k) { return at(kThC1 + static_cast<std::size_t>(k - 1)); };

    const ElementCardReaders<T>& readers = InstalledCardReaders<T>();
    const auto B = [&](const std::wstring& text) { ReadGeneratedCard(circuit, text, readers.bSourceCard); };
    const auto C = [&](const std::wstring& text) { ReadGeneratedCard(circuit, text, readers.capacitorCard); };
    const auto Rr = [&](const std::wstring& text) { ReadGeneratedCard(circuit, text, readers.resistorCard); };

    B(FormatWide(L"bi1:{:s} 0 {:s} i=id({:s})*v({:s},{:s})", N, t1, N, D, S));
    B(FormatWide(L"bi2:{:s} 0 {:s} i=abs(v({:s},{:s}))*pwr(id({:s}),{:g})/{:g}", N, spirito, D, S, N,
                 at(kThIexponent), at(kThImult)));
    // The heat path's capacitors from the case side (c1 at L5) to t1, then the
    // mirror ladder's from spirito (c6) to its grounded end (c1 at L10).
    const std::array<std::pair<const std::wstring*, int>, 12> caps{{{&L[5], 1},
                                                                    {&L[4], 2},
                                                                    {&L[3], 3},
                                                                    {&L[2], 4},
                                                                    {&L[1], 5},
                                                                    {&t1, 6},
                                                                    {&spirito, 6},
                                                                    {&L[6], 5},
                                                                    {&L[7], 4},
                                                                    {&L[8], 3},
                                                                    {&L[9], 2},
                                                                    {&L[10], 1}}};
    for (std::size_t k = 0; k < caps.size(); ++k)
        C(FormatWide(L"c{:d}:{:s} {:s} 0 {:g}", k + 1, N, *caps[k].first, c(caps[k].second)));
    Rr(FormatWide(L"r1:{:s} {:s} {:s} {:g}", N, L[5], tc, r(1)));
    ReadGeneratedCard(circuit, FormatWide(L"vtambient:{:s} {:s} 0 {:g} rser={:g}", N, tc, at(kThAmbient), at(kThRja)),
                    readers.voltageSourceCard);
    C(FormatWide(L"cheatsink:{:s} {:s} 0 {:g}", N, tc, at(kThCheatsink)));
    B(FormatWide(L"b1:{:s} {:s} 0 v=v({:s})+v({:s},{:s})/(1-min(v({:s}),.99))", N, tj, tc, t1, tc, spirito));
    // The heat path's resistors r2 ... r6 towards t1, then the mirror ladder's
    // r7 ... r12 from spirito to ground (values r6 ... r1).
    const std::array<std::pair<const std::wstring*, const std::wstring*>, 5> path{
        {{&L[4], &L[5]}, {&L[3], &L[4]}, {&L[2], &L[3]}, {&L[1], &L[2]}, {&t1, &L[1]}}};
    for (std::size_t k = 0; k < path.size(); ++k)
        Rr(FormatWide(L"r{:d}:{:s} {:s} {:s} {:g}", k + 2, N, *path[k].first, *path[k].second,
                      r(static_cast<int>(k) + 2)));
    const std::array<std::pair<const std::wstring*, const std::wstring*>, 5> mirror{
        {{&spirito, &L[6]}, {&L[6], &L[7]}, {&L[7], &L[8]}, {&L[8], &L[9]}, {&L[9], &L[10]}}};
    for (std::size_t k = 0; k < mirror.size(); ++k)
        Rr(FormatWide(L"r{:d}:{:s} {:s} {:s} {:g}", k + 7, N, *mirror[k].first, *mirror[k].second,
                      r(6 - static_cast<int>(k))));
    Rr(FormatWide(L"r12:{:s} {:s} 0 {:g}", N, L[10], r(1)));

    // The network starts a transient cold, at the ambient temperature; an
    // operating point of its own (.op, .dc, .ac) shows the thermal steady state,
    // which initial conditions would hold at the ambient instead.
    if (!circuit->analysisName.starts_with(L".tran")) return;
    const double ambient = at(kThAmbient);
    SetNodeIcByName(circuit, spirito, 0.0);
    for (int k = 1; k <= 5; ++k)
        SetNodeIcByName(circuit, L[static_cast<std::size_t>(k)], ambient);
    SetNodeIcByName(circuit, tj, ambient);
    SetNodeIcByName(circuit, tc, ambient);
    SetNodeIcByName(circuit, t1, ambient);
}

} // namespace

template <class T> void ExpandVdmosThermalNetworks(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    if (circuit->CKTsoa == 0) return;
    for (auto& entry : ModelsOf<VDMOS1model<T>>(circuit)) {
        VDMOS1model<T>& model = entry.model;
        if (!model.Given(kVdmos1TambientGiven)) model.thermal[kThAmbient] = R(kDefaultAmbient);
        for (VDMOS1instance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            for (unsigned k = 0; k < kVdmos1ThermalCount; ++k)
                if (!here.Has(kVdmos1ThermalGivenFirst << k)) here.thermal[k] = model.thermal[k];
            BuildVdmosThermalNetwork(circuit, here);
        }
    }
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, ExpandVdmosThermalNetworks)

} // namespace tarvex
