// What every device takes from the scaffold for its header and descriptor: the
// types its operations name (declared only), the vector of its models with
// their instances as the circuit's store keeps it, and the descriptor slots and
// clear-off entries that many types fill alike.
#pragma once

#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/device_type_list.h"
#include "engine/devices/registry/model_functions.h"

#include <vector>

namespace tarvex {

class Card;
struct Ndata;
template <class T> struct ParseTables;

template <class M> using ModelVectorOf = std::vector<ModelEntry<M>>;

// The circuit's models of M's device type (M is the type's model class) with their instances.
template <class M, class T> ModelVectorOf<M>& ModelsOf(CKTcircuit<T>* circuit) {
    return *static_cast<ModelVectorOf<M>*>(CircuitDevices(circuit).ModelVector(ModelTypeIndex<M>::value));
}

// The clear-off entry of a type: clear(here) clears a live instance's off (or
// on) flag and answers whether it was set; true when it was set in any.
template <class M, class T, class Clear> bool ClearEachLiveInstance(CKTcircuit<T>* circuit, Clear clear) {
    bool any = false;
    for (auto& entry : ModelsOf<M>(circuit))
        for (auto& here : entry.instances)
            if (here.IsLive() && clear(here)) any = true;
    return any;
}

// The operating-point slot of a type whose every AC and noise analysis starts
// from an operating point.
template <class T> bool AlwaysNeedsOperatingPoint(CKTcircuit<T>*) {
    return true;
}

} // namespace tarvex
