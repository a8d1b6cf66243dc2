// The second switch model's current for probes and its power leg: from N2
// through the switch to N1 by the companion of the last load, gmin included;
// the leg voltage is V(N2) - V(N1).
#include "engine/circuit/circuit.h"
#include "engine/devices/special/sw2/sw2_device.h"

#include <vector>

namespace tarvex {

namespace {

// Evaluates the linear companion at the node voltages in v, without running the current law again.
// At the voltages of the last load the iEq term cancels the linear parts, leaving the law's
// current plus gmin times u.
template <class T>
typename T::Real Sw2CurrentOn(GENinstance* instance, const std::vector<typename T::Real>& v) {
    const auto& here = static_cast<const SW2instance<T>&>(*instance);
    const auto at = [&](std::int32_t node) { return v[static_cast<std::size_t>(node)]; };
    const auto u = at(here.NegNode()) - at(here.PosNode());
    const auto vc = at(here.CtrlPosNode()) - at(here.CtrlNegNode());
    return here.gdTotal * u + here.gmCtrl * vc - here.iEq;
}

} // namespace

template <class T> typename T::Real SW2probeCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Sw2CurrentOn<T>(instance, circuit->CKTrhsOld);
}

// Same companion as the probe, but on circuit->rhs instead of CKTrhsOld.
template <class T> typename T::Real SW2legCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return Sw2CurrentOn<T>(instance, circuit->rhs);
}

// Leaves out iEq, because a small-signal current is only the linear response around the operating
// point; the constant part belongs to the large-signal companion.
template <class T> std::complex<typename T::Real> SW2acLegCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    using C = std::complex<typename T::Real>;
    const auto& here = static_cast<const SW2instance<T>&>(*instance);
    const auto v = [&](std::int32_t node) {
        // The real and imaginary parts of the solution sit in two separate vectors.
        return C(circuit->CKTrhsOld[static_cast<std::size_t>(node)], circuit->CKTirhsOld[static_cast<std::size_t>(node)]);
    };
    return here.gdTotal * (v(here.NegNode()) - v(here.PosNode())) +
           here.gmCtrl * (v(here.CtrlPosNode()) - v(here.CtrlNegNode()));
}

// N2 minus N1 matches the direction of the leg current, so current flowing from the higher to the
// lower node gives a positive product.
template <class T> typename T::Real SW2legVoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const SW2instance<T>&>(*instance);
    const auto& v = circuit->CKTrhsOld;
    return v[static_cast<std::size_t>(here.NegNode())] - v[static_cast<std::size_t>(here.PosNode())];
}

TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, SW2probeCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, SW2legCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, SW2acLegCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, SW2legVoltage)

} // namespace tarvex
