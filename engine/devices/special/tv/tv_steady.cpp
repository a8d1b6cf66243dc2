// What the transient's steady-state detection and the waveform output ask of
// the special-function instances: the error amplifiers and the burst
// controllers, an instance by name, the output states, and whether a node is
// driven by a special function (or, failing that, by a voltage source).
#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/device_type_list.h"
#include "engine/devices/special/tv/tv_device.h"

namespace tarvex {

namespace {

// The live instances, in model and instance order, whose text `field` is not empty.
template <class T>
void InstancesGiving(CKTcircuit<T>* circuit, std::wstring TVinstance<T>::*field,
                     std::vector<const GENinstance*>& out) {
    // Appends without clearing out. The pointers refer to the circuit's own instances, so they are
    // not the caller's to free.
    for (auto& entry : TVmodels(circuit))
        for (const TVinstance<T>& here : entry.instances)
            if (here.IsLive() && !(here.*field).empty()) out.push_back(&here);
}

} // namespace

// An instance counts as an error amplifier when its eaclk text is given; the model's function code
// is not consulted.
template <class T> void TVerrorAmpInstances(CKTcircuit<T>* circuit, std::vector<const GENinstance*>& out) {
    InstancesGiving(circuit, &TVinstance<T>::eaclk, out);
}

template <class T> void TVburstInstances(CKTcircuit<T>* circuit, std::vector<const GENinstance*>& out) {
    InstancesGiving(circuit, &TVinstance<T>::burst, out);
}

template <class T> InstanceHandle TVfindInstance(CKTcircuit<T>* circuit, std::wstring_view name) {
    return CircuitDevices(circuit).FindInstance(name.data(), name.size(), kTVType);
}

// The cast is unchecked, so the handle must name a special-function instance, such as one found by
// TVfindInstance.
template <class T> bool TVclockHigh(CKTcircuit<T>* circuit, InstanceHandle clock) {
    const auto& here = static_cast<const TVinstance<T>&>(*CircuitDevices(circuit).InstanceAt(clock));
    return TVresultHigh(circuit, here);
}

// The output state depends on the model too, which is reached through the instance's owner handle.
template <class T> bool TVoutputHighOf(CKTcircuit<T>* circuit, const GENinstance* instance) {
    const auto& here = static_cast<const TVinstance<T>&>(*instance);
    const auto& model = static_cast<const TVmodel<T>&>(*CircuitDevices(circuit).ModelAt(here.owner));
    return TVmodelOutputHigh(circuit, model, here);
}

// Returns the code TVsetup stored in the model, so it is meaningful only after set-up.
template <class T> std::uint32_t TVfunctionOf(CKTcircuit<T>* circuit, const GENinstance* instance) {
    const auto& here = static_cast<const TVinstance<T>&>(*instance);
    return static_cast<const TVmodel<T>&>(*CircuitDevices(circuit).ModelAt(here.owner)).functionType;
}

// The result is double in both builds, so the extended type loses its additional digits here.
template <class T> double TVerrorAmpValue(CKTcircuit<T>* circuit, const GENinstance* instance) {
    return static_cast<double>(TVoutputCurrent(circuit, static_cast<const TVinstance<T>&>(*instance)));
}

// True if the named node touches any terminal of a live special function, inputs included, or
// either end of a live voltage source. An unknown name gives false.
template <class T> bool TVdrivesNode(CKTcircuit<T>* circuit, std::wstring_view name) {
    const std::uint32_t n = CKTnodeNumberByName(circuit, name);
    if (n == kNoNodeNumber) return false;
    const auto node = static_cast<std::int32_t>(n);
    // Node 0 skips the special functions but still reaches the source search below, where one
    // grounded source is enough for true.
    if (n >= 1)
        for (auto& entry : TVmodels(circuit)) {
            // Amplifiers of this type are left out, so a node that touches nothing else is judged
            // by the voltage sources alone.
            if (entry.model.functionType == kTvOta) continue;
            for (const TVinstance<T>& here : entry.instances)
                if (here.IsLive())
                    for (std::int32_t k : here.nodes)
                        if (k == node) return true;
        }
    DeviceTable<T>& devices = CircuitDevices(circuit);
    // Sources are walked by handle: type and model number make the model handle, and that with the
    // instance number makes the instance handle.
    const std::uint32_t models = devices.ModelCount(kVoltageSourceType);
    for (std::uint32_t m = 0; m < models; ++m) {
        const ModelHandle mh = MakeModelHandle(kVoltageSourceType, m);
        const std::uint32_t count = devices.ModelInstanceCount(mh, 0);
        for (std::uint32_t k = 0; k < count; ++k) {
            GENinstance* source = devices.InstanceAt(MakeInstanceHandle(mh, k));
            // Terminal gives a pointer to the node number, hence the dereference; terminals 1 and
            // 2 are the two ends of the source.
            if (source->IsLive() && (*source->Terminal(1) == node || *source->Terminal(2) == node))
                return true;
        }
    }
    return false;
}

#define TARVEX_TV_STEADY(T)                                                                                  \
    template void TVerrorAmpInstances<T>(CKTcircuit<T>*, std::vector<const GENinstance*>&);                  \
    template void TVburstInstances<T>(CKTcircuit<T>*, std::vector<const GENinstance*>&);                     \
    template InstanceHandle TVfindInstance<T>(CKTcircuit<T>*, std::wstring_view);                            \
    template bool TVclockHigh<T>(CKTcircuit<T>*, InstanceHandle);                                            \
    template bool TVoutputHighOf<T>(CKTcircuit<T>*, const GENinstance*);                                     \
    template std::uint32_t TVfunctionOf<T>(CKTcircuit<T>*, const GENinstance*);                              \
    template double TVerrorAmpValue<T>(CKTcircuit<T>*, const GENinstance*);                                  \
    template bool TVdrivesNode<T>(CKTcircuit<T>*, std::wstring_view);
// The template bodies live in this source file, so other files can link only against the two
// number types instantiated here.
TARVEX_TV_STEADY(solver_traits::Binary64T)
TARVEX_TV_STEADY(solver_traits::Binary80T)
#undef TARVEX_TV_STEADY

} // namespace tarvex
