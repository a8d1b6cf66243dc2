// Renumbering of instance terminals for a new frame of reference: node 0 and
// the chosen record's number trade places on every terminal of every live
// instance, from the type's last terminal down to the first.
#include "engine/devices/registry/circuit_store.h"
#include "engine/netlist/nodes/node_name_table.h"

#include "engine/circuit/circuit.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/device_table.h"

namespace tarvex {

template <class T> void CKTrenumberReference(CKTcircuit<T>* ckt) {
    if (!ckt->referenceRecord || !ckt->models) return;
    const auto r = static_cast<std::int32_t>(ckt->referenceRecord->number);
    for (std::int32_t type = 0; type < kDeviceTypeCount; ++type) {
        const auto terminals = static_cast<std::int32_t>(DeviceNodeCount<T>(type));
        if (terminals == 0) continue;
        for (const DevicePair& pair : ckt->models->GatherPairs(&type, 1)) {
            for (std::int32_t k = terminals; k >= 1; --k) {
                std::int32_t& node = *pair.instance->Terminal(k);
                if (node == 0)
                    node = r;
                else if (node == r)
                    node = 0;
            }
        }
    }
}

template void CKTrenumberReference(CKTcircuit<solver_traits::Binary64T>*);
template void CKTrenumberReference(CKTcircuit<solver_traits::Binary80T>*);

} // namespace tarvex
