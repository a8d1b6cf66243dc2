// The voltage-controlled switch's current for probes and its power leg: from
// N2 through the switch to N1 (the branch's Norton equivalent of the last load,
// with the smooth law's control term), on the newest solution for the leg; in
// AC analysis from the complex solution. The leg voltage is V(N2) - V(N1); the
// energy is that of the series inductance.
#include "engine/circuit/circuit.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/special/sw/sw_device.h"

#include <vector>

namespace tarvex {

namespace {

template <class T>
typename T::Real SwCurrentOn(CKTcircuit<T>* circuit, GENinstance* instance, const std::vector<typename T::Real>& v) {
    using R = typename T::Real;
    const auto& here = static_cast<const SWinstance<T>&>(*instance);
    const auto& model = static_cast<const SWmodel<T>&>(*CircuitDevices(circuit).ModelAt(here.owner));
    const auto at = [&](std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    const R vd = at(here.PosNode()) - at(here.NegNode());
    R i = -(here.gBranch * vd + here.iBranch);
    if (model.Smooth()) i -= here.gmCtrl * (at(here.CtrlPosNode()) - at(here.CtrlNegNode())) + here.rhsCtrl;
    return i;
}

} // namespace

template <class T> typename T::Real SWprobeCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return SwCurrentOn(circuit, instance, circuit->CKTrhsOld);
}

template <class T> typename T::Real SWlegCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return SwCurrentOn(circuit, instance, circuit->rhs);
}

template <class T> std::complex<typename T::Real> SWacLegCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    using C = std::complex<typename T::Real>;
    const auto& here = static_cast<const SWinstance<T>&>(*instance);
    const auto& model = static_cast<const SWmodel<T>&>(*CircuitDevices(circuit).ModelAt(here.owner));
    const auto v = [&](std::int32_t node) {
        return C(circuit->CKTrhsOld[static_cast<std::size_t>(node)], circuit->CKTirhsOld[static_cast<std::size_t>(node)]);
    };
    C i = -here.gBranch * (v(here.PosNode()) - v(here.NegNode()));
    if (model.Smooth()) i -= here.gmCtrl * (v(here.CtrlPosNode()) - v(here.CtrlNegNode()));
    return i;
}

template <class T> typename T::Real SWlegVoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const SWinstance<T>&>(*instance);
    const auto& v = circuit->CKTrhsOld;
    return v[static_cast<std::size_t>(here.NegNode())] - v[static_cast<std::size_t>(here.PosNode())];
}

template <class T> typename T::Real SWenergy(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const SWinstance<T>&>(*instance);
    const auto& model = static_cast<const SWmodel<T>&>(*CircuitDevices(circuit).ModelAt(here.owner));
    const R i = SWlegCurrent(circuit, instance);
    return R(0.5) * model.lser * i * i;
}

TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, SWprobeCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, SWlegCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, SWacLegCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, SWlegVoltage)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, SWenergy)

} // namespace tarvex
