// The co-simulation device's slots: set-up binds every model to the built-in
// chip model of its name and gives each instance its chip state; the other
// slots hand each call on to the bound chip model's function.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_workers.h"
#include "engine/core/solver_traits.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/scaffold/device_load.h"
#include "engine/devices/special/cosim/cosim_device.h"

#include <array>
#include <string>

namespace tarvex {

namespace {

// Mode bits in which the chip models are not asked about convergence: the
// operating points, the DC sweep and junction initialisation.
constexpr std::uint32_t kNoChipTestModes = MODEDCOP | MODETRANOP | MODEDCTRANCURVE | MODEINITJCT;

// Binds models to chip models once and afterwards only forwards. COSIMsetup looks up each model's
// name here, ignoring case, and copies the row's functions into the model record. Load,
// truncation, accept and the convergence test call through those pointers without a null check, so
// set-up has to come first. A name with no row gives null, which set-up turns into an error.
template <class T> const ChipModelRow<T>* FindRow(const std::wstring& name) {
    for (const ChipModelRow<T>& row : ChipModelTable<T>())
        if (EqualsNoCaseSV(name, row.name)) return &row;
    return nullptr;
}

} // namespace

template <class T> std::span<const ChipModelRow<T>> ChipModelTable() {
    // Built on the first call and kept for the rest of the run, so the returned span and the row
    // pointers from FindRow stay valid; a plain local array would leave both dangling.
    static const std::array<ChipModelRow<T>, 2> rows{QRC7001row<T>(), QRC7002row<T>()};
    return rows;
}

template <class T> bool COSIMpresent(CKTcircuit<T>* circuit) {
    // A model without a live instance does not count; the first live one ends the search.
    for (const auto& entry : ModelsOf<COSIMmodel<T>>(circuit))
        for (const COSIMinstance<T>& here : entry.instances)
            if (here.IsLive()) return true;
    return false;
}

template <class T> void COSIMsetup(MatrixFrame<T>*, CKTcircuit<T>* circuit, int*) {
    for (auto& entry : ModelsOf<COSIMmodel<T>>(circuit)) {
        COSIMmodel<T>& model = entry.model;
        const ChipModelRow<T>* row = FindRow<T>(model.name);
        if (!row) {
            // A model may have no instances, so front() is guarded; the message then carries an
            // empty element name.
            const std::wstring element =
                entry.instances.empty() ? std::wstring() : entry.instances.front().name;
            RaiseTarvexErrorStrStr(
                L"{:s}: Unknown chip model {:s}: the built-in models are QRC7001 and QRC7002.", element,
                model.name);
        }
        model.fns = row->fns;
        for (COSIMinstance<T>& here : entry.instances)
            row->init(here);
    }
}

template <class T> void COSIMload(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit) {
    auto& m = static_cast<COSIMmodel<T>&>(*model);
    m.fns.load(m, static_cast<COSIMinstance<T>&>(*instance), circuit);
}

template <class T>
void COSIMtrunc(GENmodel* model, GENinstance* instance, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    auto& m = static_cast<COSIMmodel<T>&>(*model);
    // The worker's proposal goes in by reference, so a chip model lowers the step in place rather
    // than returning one.
    m.fns.truncate(m, static_cast<COSIMinstance<T>&>(*instance), circuit, worker->truncationStep);
}

template <class T> void COSIMaccept(CKTcircuit<T>* circuit) {
    // This slot gets no pair list, so it walks the store itself and has to skip instances that are
    // not live.
    for (auto& entry : ModelsOf<COSIMmodel<T>>(circuit))
        for (COSIMinstance<T>& here : entry.instances)
            if (here.IsLive()) entry.model.fns.accept(entry.model, here, circuit);
}

template <class T>
void COSIMconvTest(const std::vector<DevicePair>* pairs, CKTcircuit<T>* circuit, SolverWorker<T>* worker) {
    if (circuit->mode & kNoChipTestModes) return;
    const auto stop = [&](COSIMmodel<T>& model, COSIMinstance<T>& here) {
        // converge returns nothing, so its finding cannot come back through this callback, which
        // answers false for every instance.
        model.fns.converge(model, here, circuit, worker);
        return false;
    };
    TestEachInstance<COSIMmodel<T>>(pairs, circuit, worker, stop);
}

// The table's template body is visible only in this file, so both number types are instantiated
// here for callers elsewhere.
#define TARVEX_COSIM_SLOTS(T)                                                                                \
    template std::span<const ChipModelRow<T>> ChipModelTable<T>();

TARVEX_COSIM_SLOTS(solver_traits::Binary64T)
TARVEX_COSIM_SLOTS(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, COSIMpresent)
TARVEX_INSTANTIATE_SLOT(SetupSlot, COSIMsetup)
TARVEX_INSTANTIATE_SLOT(InstanceSlot, COSIMload)
TARVEX_INSTANTIATE_SLOT(TruncationSlot, COSIMtrunc)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, COSIMaccept)
TARVEX_INSTANTIATE_SLOT(PairsSlot, COSIMconvTest)

} // namespace tarvex
