// The current-controlled current source's output current and voltage for
// probes, legs and power pairs: gain times the controlling branch current, plus
// the gmin shunt's current when the gmincurrents option stamps one.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/cccs/cccs_device.h"
#include "engine/devices/passive/solution_values.h"

namespace tarvex {

namespace {

// Output current read from one solution vector.
template <class T>
typename T::Real CurrentFrom(const CKTcircuit<T>& circuit, const CCCSinstance<T>& here,
                             const std::vector<typename T::Real>& x) {
    using R = typename T::Real;
    // A gain of 2 and a branch current of 0.5 give 1. The gain is used without the source-stepping
    // factor that the load applies, so the two agree when that factor is 1.
    R current = here.gain * SolutionAt(x, here.ctrlBranch);
    // This tests the option bit that the load tests before stamping, so the shunt's current is
    // counted under the same option.
    if (circuit.CKToptFlags & kCktGminCurrents)
        current +=
            static_cast<R>(circuit.CKTgmin) * (SolutionAt(x, here.nodes[0]) - SolutionAt(x, here.nodes[1]));
    return current;
}

} // namespace

// Serves the probe; it differs from the leg's version only in the vector it reads.
template <class T> typename T::Real CCCScurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return CurrentFrom(*circuit, static_cast<const CCCSinstance<T>&>(*instance), circuit->CKTrhsOld);
}

// Serves the leg and the power pair, and reads `rhs`, not the older vector.
template <class T> typename T::Real CCCSlegCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return CurrentFrom(*circuit, static_cast<const CCCSinstance<T>&>(*instance), circuit->rhs);
}

template <class T>
std::complex<typename T::Real> CCCScurrentAC(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    const auto& here = static_cast<const CCCSinstance<T>&>(*instance);
    const auto& re = circuit->CKTrhsOld;
    const auto& im = circuit->CKTirhsOld;
    // The gain is real, so it scales the real and imaginary parts alike and adds no phase shift.
    std::complex<R> current =
        here.gain * std::complex<R>(SolutionAt(re, here.ctrlBranch), SolutionAt(im, here.ctrlBranch));
    if (circuit->CKToptFlags & kCktGminCurrents) {
        // The output voltage is formed as a complex difference, first node minus second, matching
        // the sign used in CurrentFrom.
        const std::complex<R> v(SolutionAt(re, here.nodes[0]) - SolutionAt(re, here.nodes[1]),
                                SolutionAt(im, here.nodes[0]) - SolutionAt(im, here.nodes[1]));
        current += static_cast<R>(circuit->CKTgmin) * v;
    }
    return current;
}

template <class T> typename T::Real CCCSvoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    return TerminalVoltage<T, CCCSinstance<T>>(circuit, instance);
}

TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, CCCScurrent)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, CCCSlegCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, CCCScurrentAC)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, CCCSvoltage)

} // namespace tarvex
