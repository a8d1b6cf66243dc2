// The bidirectional zener: each instance D between a and b becomes D from a to
// the node "midpoint:D" and a copy "daux:D" from b to that node, two junctions
// in anti-series, cathode to cathode. Runs first in set-up, before any node or
// element of the diode is made.
#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_state.h"
#include "engine/devices/bipolar/dio/dio_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"

#include <string>

namespace tarvex {

template <class T> void DIOsplitBidirectional(CKTcircuit<T>* circuit, InstanceHandle instance) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    DeviceTable<T>& devices = CircuitDevices(circuit);
    std::wstring name = devices.InstanceAt(instance)->name;
    if (name.find(L'\u00a7') != std::wstring::npos) name.erase(0, 1);

    const std::wstring midName = L"midpoint:" + name;
    const auto mid = static_cast<std::int32_t>(
        FindOrCreateNode(circuit, midName.data(), midName.size(), CurrentParseTables(g), true, nullptr)
            .first->number);

    // The copy may move the instance vector: both records are fetched afterwards.
    const InstanceHandle copyHandle = devices.DuplicateInstance(instance);
    auto& here = static_cast<DIOinstance<T>&>(*devices.InstanceAt(instance));
    auto& copy = static_cast<DIOinstance<T>&>(*devices.InstanceAt(copyHandle));
    copy.name = L"daux:" + name;
    copy.nodes[0] = here.nodes[1];
    copy.nodes[1] = mid;
    here.nodes[1] = mid;
    AddToSaveList(g, copy.name.data(), copy.name.size());
}

template <class T> void DIOexpandBidirectional(CKTcircuit<T>* circuit) {
    DIOmodelVector<T>& models = DIOmodels(circuit);
    for (std::size_t m = 0; m < models.size(); ++m) {
        if (models[m].model.kind != kDioKindBidirectionalZener) continue;
        const ModelHandle model = MakeModelHandle(kDioType, static_cast<std::uint32_t>(m));
        // Copies appended by this pass are not split again.
        const std::size_t count = models[m].instances.size();
        for (std::size_t i = 0; i < count; ++i)
            if (models[m].instances[i].IsLive())
                DIOsplitBidirectional(circuit, MakeInstanceHandle(model, static_cast<std::uint32_t>(i)));
    }
}

#define TARVEX_DIO_BIDIRECTIONAL(T)                                                                          \
    template void DIOsplitBidirectional<T>(CKTcircuit<T>*, InstanceHandle);
TARVEX_DIO_BIDIRECTIONAL(solver_traits::Binary64T)
TARVEX_DIO_BIDIRECTIONAL(solver_traits::Binary80T)
#undef TARVEX_DIO_BIDIRECTIONAL
TARVEX_INSTANTIATE_SLOT(CircuitSlot, DIOexpandBidirectional)

} // namespace tarvex
