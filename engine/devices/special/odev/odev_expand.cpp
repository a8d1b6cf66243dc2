// After parsing, every ODEV element becomes two behavioural current sources,
// written as B cards and read by the B card reader, so that from then on they
// are loaded, probed and saved like any other source. b1 feeds terminal 1 from
// terminal 2 and b2 from terminal 3, both controlled by V(4) - V(5): with a
// bias current they are soft-limited transconductances around the quiescent
// current (the two cancel at terminal 1 when the inputs are equal), without it
// one-sided transconductances with a square-law term.
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/core/raise_format.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/analysis_device_hooks.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/special/odev/odev_device.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"

#include <vector>

namespace tarvex {

namespace {

// Quiescent current of each source per unit of ibias, and the soft limit's
// width per unit of that current (10/3 as the nearest double).
constexpr double kQuiescentPerBias = 0.604126;
constexpr double kLimitWidthPerQuiescent = 3.3333333333333335;

template <class T> std::vector<std::uint32_t> SourceCounts(CKTcircuit<T>* circuit) {
    DeviceTable<T>& devices = CircuitDevices(circuit);
    std::vector<std::uint32_t> counts(devices.ModelCount(kOdevSourceType));
    for (std::uint32_t m = 0; m < counts.size(); ++m)
        counts[m] = devices.ModelInstanceCount(MakeModelHandle(kOdevSourceType, m), 0);
    return counts;
}

// The instance the reader has just made: the one appended to the model whose
// instance count grew (a new model holds it alone).
template <class T>
InstanceHandle NewSource(CKTcircuit<T>* circuit, const std::vector<std::uint32_t>& before) {
    const std::vector<std::uint32_t> after = SourceCounts(circuit);
    for (std::uint32_t m = 0; m < after.size(); ++m) {
        const std::uint32_t was = m < before.size() ? before[m] : 0;
        if (after[m] > was) return MakeInstanceHandle(MakeModelHandle(kOdevSourceType, m), after[m] - 1);
    }
    return kNoInstance;
}

template <class T> InstanceHandle ReadSourceCard(CKTcircuit<T>* circuit, const std::wstring& text) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    Card* card = NewCard(SizedWcsdup(text.c_str()), -1, 1, 0);
    TrackCard(g, card); // the state's owned lists free it with the deck's other cards
    const std::vector<std::uint32_t> before = SourceCounts(circuit);
    InstalledCardReaders<T>().bSourceCard(circuit, CurrentParseTables(g), card);
    return NewSource(circuit, before);
}

} // namespace

template <class T> void FormatVoltageRef(std::wstring& result, const CKTnode<T>& a, const CKTnode<T>& b) {
    result = FormatWide(L"v({:s},{:s})", a.name, b.name);
}

template <class T>
std::array<std::wstring, 2>
ODEVsourceCardTexts(std::wstring_view name, const std::array<std::wstring_view, 3>& n, std::wstring_view c,
                    std::wstring_view d, typename T::Real gm1, typename T::Real gm2, typename T::Real ibias) {
    using R = typename T::Real;
    const R k = ibias * R(kQuiescentPerBias);
    const R w = k * R(kLimitWidthPerQuiescent);
    if (k > 0) {
        return {FormatWide(L"b1:{:s} {:s} {:s} "
                           L"i=dnlim({:s}*{:.15g},{:.15g},{:.15g})+{:.15g}+{:.15g}*if({:s}<=0,{:s}*{:s},0)",
                           name, n[1], n[0], c, -gm1, -k, w, k, gm2, c, c, c),
                FormatWide(L"b2:{:s} {:s} {:s} "
                           L"i=uplim({:s}*{:.15g},{:.15g},{:.15g})-{:.15g}-{:.15g}*if({:s}< 0,{:s}*{:s},0)",
                           name, n[2], n[0], d, gm1, k, w, k, gm2, d, d, d)};
    }
    return {FormatWide(L"b1:{:s} {:s} {:s} i=if({:s}>=0,{:s}*({:.15g}+{:.15g}*{:s}),0)", name, n[1], n[0], d,
                       d, gm1, gm2, d),
            FormatWide(L"b2:{:s} {:s} {:s} i=if({:s}< 0,{:s}*({:.15g}-{:.15g}*{:s}),0)", name, n[2], n[0], d,
                       d, gm1, gm2, d)};
}

template <class T> void ExpandODEV(CKTcircuit<T>* circuit) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    DeviceTable<T>& devices = CircuitDevices(circuit);
    const std::uint32_t modelCount = devices.ModelCount(kOdevType);
    bool expanded = false;
    for (std::uint32_t m = 0; m < modelCount; ++m) {
        const ModelHandle model = MakeModelHandle(kOdevType, m);
        const std::uint32_t count = devices.ModelInstanceCount(model, 0);
        for (std::uint32_t i = 0; i < count; ++i) {
            const InstanceHandle handle = MakeInstanceHandle(model, i);
            // Reading the source cards appends records, so the instance is
            // looked up again after each one.
            auto* here = static_cast<ODEVinstance<T>*>(devices.InstanceAt(handle));
            if (!here->IsLive()) continue;
            std::array<const CKTnode<T>*, 5> nodes{};
            for (std::size_t t = 0; t < 5; ++t) {
                nodes[t] = CKTnodeByNumber(circuit, static_cast<std::uint32_t>(here->nodes[t]));
                if (!nodes[t]) RaiseInternalError(155);
            }
            for (const std::size_t t : {3, 4, 0, 1, 2})
                CKTconnectNodes(g, here->nodes[t], 0);
            std::wstring c;
            std::wstring d;
            FormatVoltageRef(c, *nodes[3], *nodes[4]);
            FormatVoltageRef(d, *nodes[4], *nodes[3]);
            const std::wstring name = here->name;
            const std::array<std::wstring, 2> texts =
                ODEVsourceCardTexts<T>(name, {nodes[0]->name, nodes[1]->name, nodes[2]->name}, c, d,
                                       here->gm1, here->gm2, here->ibias);
            const InstanceHandle b1 = ReadSourceCard(circuit, texts[0]);
            const InstanceHandle b2 = ReadSourceCard(circuit, texts[1]);
            here = static_cast<ODEVinstance<T>*>(devices.InstanceAt(handle));
            here->b1Handle = b1;
            here->b2Handle = b2;
            expanded = true;
        }
    }
    // The circuit set-up gives the behavioural sources their display names
    // before it expands elements; the sources made here get theirs now (the
    // renaming leaves names that have it already alone).
    if (expanded)
        if (const auto names = DeviceHooks<T>().ASRCsetupAll) names(circuit);
}

template <class T> void ODEVexpandAtSetup(MatrixFrame<T>*, CKTcircuit<T>* circuit, int*) {
    ExpandODEV(circuit);
}

#define TARVEX_ODEV_EXPAND(T)                                                                                \
    template void FormatVoltageRef<T>(std::wstring&, const CKTnode<T>&, const CKTnode<T>&);                  \
    template std::array<std::wstring, 2> ODEVsourceCardTexts<T>(                                             \
        std::wstring_view, const std::array<std::wstring_view, 3>&, std::wstring_view, std::wstring_view,    \
        typename T::Real, typename T::Real, typename T::Real);

TARVEX_ODEV_EXPAND(solver_traits::Binary64T)
TARVEX_ODEV_EXPAND(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, ExpandODEV)
TARVEX_INSTANTIATE_SLOT(SetupSlot, ODEVexpandAtSetup)

} // namespace tarvex
