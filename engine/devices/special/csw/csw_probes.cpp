// The current-controlled switch's current for probes and its power leg: from N1
// through the switch to N2, the conductance of the last load times V(N1) - V(N2).
#include "engine/circuit/circuit.h"
#include "engine/devices/special/csw/csw_device.h"

#include <vector>

namespace tarvex {

namespace {

// Computes the switch's current and voltage from solution vectors and the stored conductance,
// without writing anything. CswDrop and CswConductance supply the factors; the functions built on
// them differ in the vector they read, CKTrhsOld for the probe and the leg voltage, rhs for the
// leg current, CKTrhsOld with CKTirhsOld for the complex current.
template <class T> typename T::Real CswDrop(GENinstance* instance, const std::vector<typename T::Real>& v) {
    const auto& here = static_cast<const CSWinstance<T>&>(*instance);
    return v[static_cast<std::size_t>(here.nodes[0])] - v[static_cast<std::size_t>(here.nodes[1])];
}

// The slot at stateBase holds the switch state, hence the + 1 for the conductance.
template <class T> typename T::Real CswConductance(CKTcircuit<T>* circuit, GENinstance* instance) {
    const auto& here = static_cast<const CSWinstance<T>&>(*instance);
    return circuit->states[0][static_cast<std::size_t>(here.stateBase) + 1];
}

} // namespace

template <class T> typename T::Real CSWprobeCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return CswDrop<T>(instance, circuit->CKTrhsOld) * CswConductance(circuit, instance);
}

// Agrees with CSWprobeCurrent only while rhs and CKTrhsOld hold equal node voltages.
template <class T> typename T::Real CSWlegCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return CswDrop<T>(instance, circuit->rhs) * CswConductance(circuit, instance);
}

template <class T> std::complex<typename T::Real> CSWacLegCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    using C = std::complex<typename T::Real>;
    const auto& here = static_cast<const CSWinstance<T>&>(*instance);
    const auto v = [&](std::int32_t node) {
        return C(circuit->CKTrhsOld[static_cast<std::size_t>(node)], circuit->CKTirhsOld[static_cast<std::size_t>(node)]);
    };
    return CswConductance(circuit, instance) * (v(here.nodes[0]) - v(here.nodes[1]));
}

template <class T> typename T::Real CSWlegVoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    return CswDrop<T>(instance, circuit->CKTrhsOld);
}

TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, CSWprobeCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, CSWlegCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, CSWacLegCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, CSWlegVoltage)

} // namespace tarvex
