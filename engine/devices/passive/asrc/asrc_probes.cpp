// The behavioural source's current and voltage for the probes, power legs and
// power pairs. A voltage source reads its branch; a current source adds to its
// output the current of its parallel conductance and of the capacitor made for
// cpar, which that capacitor reports through its own descriptor.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/asrc/asrc_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_table.h"
#include "engine/expr/expr_kinds.h"
#include "engine/expr/parse_tree.h"

#include <complex>

namespace tarvex {

namespace {

// The device type held in the handle picks the table entry, so the capacitor is reached without
// naming its functions here. The entry is dereferenced untested: callers first compare the handle
// with kNoInstance.
template <class T> const DeviceDescriptor<T>& DescriptorOf(InstanceHandle handle) {
    return *DeviceDescriptorTable<T>()[static_cast<std::size_t>(InstanceHandleType(handle))];
}

// First node minus second, so a positive result means n+ is above n-. The vector is a parameter
// because the AC current needs the same difference from the real and the imaginary solution.
template <class T>
typename T::Real Across(const std::vector<typename T::Real>& x, const ASRCinstance<T>& here) {
    return x[static_cast<std::size_t>(here.nodes[0])] - x[static_cast<std::size_t>(here.nodes[1])];
}

} // namespace

template <class T> typename T::Real ASRCprobe(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const ASRCinstance<T>&>(*instance);
    if (here.kind == kAsrcVoltage) return circuit->CKTrhsOld[static_cast<std::size_t>(here.branch)];
    // The state slot holds the expression's output, without the parallel parts. With an output of
    // 2 mA, gPar of 1e-3 and 1 V across the source, the sum is 3 mA before the capacitor is added.
    typename T::Real current = circuit->states[0][static_cast<std::size_t>(here.state)] +
                               here.gPar * Across(circuit->CKTrhsOld, here);
    if (here.cparHandle != kNoInstance) {
        GENinstance* cap = CircuitDevices(circuit).InstanceAt(here.cparHandle);
        current += DescriptorOf<T>(here.cparHandle).probes[0].value(circuit, cap);
    }
    return current;
}

template <class T>
std::complex<typename T::Real> ASRCacCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    using C = std::complex<R>;
    const auto& here = static_cast<const ASRCinstance<T>&>(*instance);
    const std::vector<R>& re = circuit->CKTrhsOld;
    const std::vector<R>& im = circuit->CKTirhsOld;
    if (here.kind == kAsrcVoltage) {
        const auto b = static_cast<std::size_t>(here.branch);
        return {re[b], im[b]};
    }
    C current(here.gPar * Across(re, here), here.gPar * Across(im, here));
    if (const CompiledExpression<T>* e = here.expression.get()) {
        // Products with the operating-point derivatives suffice only without a transfer function
        // and without state functions; otherwise the per-variable transfers of the last AC load
        // take their place. IsMarker is tested separately because get() returns null for the
        // marker.
        const bool plain = !(here.laplace.IsMarker() || here.laplace.get()) && here.ssValues.empty();
        std::size_t j = 0;
        // k counts every variable, but ctrlEquations lists just node and branch ones, so j moves
        // on only for those. If variable 0 is of another kind and variable 1 is a node, the node
        // pairs ssDerivs[1] with ctrlEquations[0].
        for (std::size_t k = 0; k < e->vars.size() && j < here.ctrlEquations.size(); ++k) {
            const std::int32_t kind = e->varKinds[k];
            if (kind != VAR_NODE && kind != VAR_CURRENT) continue;
            const std::size_t x = here.ctrlEquations[j++];
            const C v(re[x], im[x]);
            if (plain) {
                if (k < here.ssDerivs.size()) current += here.ssDerivs[k] * v;
            } else if (k < here.acTransfer.size()) {
                current += here.acTransfer[k] * v;
            }
        }
    }
    if (here.cparHandle != kNoInstance) {
        const LegEntry<T>& leg = DescriptorOf<T>(here.cparHandle).legs[0];
        if (leg.acCurrent)
            current += leg.acCurrent(circuit, CircuitDevices(circuit).InstanceAt(here.cparHandle));
    }
    return current;
}

template <class T> typename T::Real ASRCvoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Across(circuit->CKTrhsOld, static_cast<const ASRCinstance<T>&>(*instance));
}

TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, ASRCprobe)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, ASRCacCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, ASRCvoltage)

} // namespace tarvex
