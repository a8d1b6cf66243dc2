// The resistor that closes the output port of a two-port statement: found by
// name, marked so that its small-signal stamp gives way to the port's
// termination, and asked for the conductance that termination then uses.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/res/res_device.h"

namespace tarvex {

// Looks through the resistor models for a live instance of the given name, flags it so that
// RESacLoad skips its stamp while netSolving is set, and returns its nodes with a handle made from
// its model and instance positions. RESnetOutputConductance later takes that handle apart to reach
// the same record, so those positions must not shift in between.
template <class T>
bool RESfindNetOutput(CKTcircuit<T>* circuit, std::wstring_view name, std::uint32_t* node1, std::uint32_t* node2,
                      InstanceHandle* handle) {
    RESmodelVector<T>& models = RESmodels(circuit);
    for (std::size_t m = 0; m < models.size(); ++m) {
        auto& instances = models[m].instances;
        for (std::size_t i = 0; i < instances.size(); ++i) {
            RESinstance<T>& here = instances[i];
            // Records that are not live are skipped but still counted in i, which keeps the
            // handle's index equal to the position in the store. The first match ends the search.
            if (!here.IsLive() || here.name != name) continue;
            here.twoPortTermination = true;
            *node1 = static_cast<std::uint32_t>(here.nodes[0]);
            *node2 = static_cast<std::uint32_t>(here.nodes[1]);
            *handle = MakeInstanceHandle(MakeModelHandle(kResistorType, static_cast<std::uint32_t>(m)),
                                         static_cast<std::uint32_t>(i));
            return true;
        }
    }
    return false;
}

template <class T> double RESnetOutputConductance(CKTcircuit<T>* circuit, InstanceHandle handle) {
    RESmodelVector<T>& models = RESmodels(circuit);
    const auto m = static_cast<std::size_t>(InstanceHandleModelIndex(handle));
    const auto i = static_cast<std::size_t>(InstanceHandleIndex(handle));
    // The order matters: the model index is tested before models[m] is touched for its instance
    // count.
    if (InstanceHandleType(handle) != kResistorType || m >= models.size() || i >= models[m].instances.size())
        return 0;
    // With m = 2 and ac = 50 given, this yields 2 / 50 = 0.04.
    return static_cast<double>(RESsmallSignalConductance(models[m].instances[i]));
}

#define TARVEX_RES_NET_PORT_INSTANTIATE(T)                                                                   \
    template bool RESfindNetOutput<T>(CKTcircuit<T>*, std::wstring_view, std::uint32_t*, std::uint32_t*,      \
                                      InstanceHandle*);                                                      \
    template double RESnetOutputConductance<T>(CKTcircuit<T>*, InstanceHandle);

TARVEX_RES_NET_PORT_INSTANTIATE(solver_traits::Binary64T)
TARVEX_RES_NET_PORT_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
