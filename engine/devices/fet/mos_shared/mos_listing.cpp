// The "MOSFET Transistors" section of the operating-point listing, shared by
// the levels 1, 2 and 3 (and closed by the EKV entry, whose instances add no
// column). The section spans several listing functions, so its table lives
// here between the opening and the closing call, one per run state.
#include "engine/core/op_table.h"
#include "engine/devices/fet/mos_shared/mos_shared.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace tarvex {

const std::array<const wchar_t*, kMosListingRows> kMosListingLabels{
    L"Name:     ", L"Model:    ", L"Id:       ", L"Vgs:      ", L"Vds:      ", L"Vbs:      ", L"Vth:      ",
    L"Vdsat:    ", L"Gm:       ", L"Gds:      ", L"Gmb:      ", L"Cbd:      ", L"Cbs:      ", L"Cgsov:    ",
    L"Cgdov:    ", L"Cgbov:    ", L"Cgs:      ", L"Cgd:      ", L"Cgb:      "};

namespace {

// The open sections, by the run state whose log they print to.
struct OpenSections {
    std::mutex lock;
    std::map<const InterfaceVars*, std::unique_ptr<OpTable>> tables;
};

OpenSections& Sections() {
    static OpenSections sections;
    return sections;
}

OpTable* FindOpen(const InterfaceVars* owner) {
    OpenSections& s = Sections();
    std::lock_guard guard(s.lock);
    const auto it = s.tables.find(owner);
    return it == s.tables.end() ? nullptr : it->second.get();
}

} // namespace

template <class T> bool MOSlistingOpen(CKTcircuit<T>* circuit) {
    DeviceTable<T>& devices = CircuitDevices(circuit);
    const bool any = std::any_of(kMosListedTypes.begin(), kMosListedTypes.end(),
                                 [&](std::int32_t type) { return devices.ModelCount(type) != 0; });
    if (!any) return false;
    SolverGlobals<T>& g = OwnerOf(circuit);
    auto table = std::make_unique<OpTable>(&g);
    table->PrintOpSectionHeader(L"MOSFET Transistors", kMosListingLabels.data(),
                                static_cast<std::uint32_t>(kMosListingRows));
    OpenSections& s = Sections();
    std::lock_guard guard(s.lock);
    s.tables[&g] = std::move(table); // a section left open by an earlier listing is dropped
    return true;
}

template <class T> bool MOSlistingColumn(CKTcircuit<T>* circuit, const OpTableColumn& column) {
    OpTable* table = FindOpen(&OwnerOf(circuit));
    if (!table) return false;
    table->Print(&column);
    return true;
}

template <class T> void MOSlistingClose(CKTcircuit<T>* circuit) {
    const InterfaceVars* owner = &OwnerOf(circuit);
    std::unique_ptr<OpTable> table;
    {
        OpenSections& s = Sections();
        std::lock_guard guard(s.lock);
        const auto it = s.tables.find(owner);
        if (it == s.tables.end()) return;
        table = std::move(it->second);
        s.tables.erase(it);
    }
    table->Print(nullptr);
    table->Clear();
}

#define TARVEX_MOS_LISTING(T)                                                                                  \
    template bool MOSlistingOpen(CKTcircuit<T>*);                                                              \
    template bool MOSlistingColumn(CKTcircuit<T>*, const OpTableColumn&);                                      \
    template void MOSlistingClose(CKTcircuit<T>*);
TARVEX_MOS_LISTING(solver_traits::Binary64T)
TARVEX_MOS_LISTING(solver_traits::Binary80T)
#undef TARVEX_MOS_LISTING

} // namespace tarvex
