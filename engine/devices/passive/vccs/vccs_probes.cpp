// The G source's output current (leaving n+, through the source, into n-) and
// output voltage for probes, legs and power pairs. In a transient with a
// Laplace expression the current is the history term plus the newest lag's
// share; a table or square law reports its last evaluation; a plain gain
// includes the gmin shunt when gmincurrents is set.
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/vccs/vccs_device.h"
#include "engine/devices/passive/solution_values.h"

namespace tarvex {

namespace {

template <class T>
typename T::Real OutputCurrent(CKTcircuit<T>* circuit, const VCCSinstance<T>& here,
                               const std::vector<typename T::Real>& x) {
    using R = typename T::Real;
    const R vc = SolutionAt(x, here.nodes[2]) - SolutionAt(x, here.nodes[3]);
    const TransferFunctionFields<T>& f = here.transfer;
    if (f.laplace) {
        if (f.response.empty()) return static_cast<R>(f.dcGain) * vc;
        // What the last load drove (dcGain without a history term at the
        // operating point): by the time a point is written the circuit's step
        // is already the next one, so the factor is not taken from it.
        return static_cast<R>(f.conv.out) + vc * static_cast<R>(f.loadGain);
    }
    if (!here.table.empty()) return here.lastCurrent;
    R current = here.gain * vc;
    if (circuit->CKToptFlags & kCktGminCurrents)
        current +=
            static_cast<R>(circuit->CKTgmin) * (SolutionAt(x, here.nodes[0]) - SolutionAt(x, here.nodes[1]));
    return current;
}

} // namespace

template <class T> typename T::Real VCCSprobeCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return OutputCurrent(circuit, static_cast<const VCCSinstance<T>&>(*instance), circuit->CKTrhsOld);
}

template <class T> typename T::Real VCCSlegCurrent(CKTcircuit<T>* circuit, GENinstance* instance) {
    return OutputCurrent(circuit, static_cast<const VCCSinstance<T>&>(*instance), circuit->rhs);
}

template <class T>
std::complex<typename T::Real> VCCScurrentAC(CKTcircuit<T>* circuit, GENinstance* instance) {
    using R = typename T::Real;
    using C = std::complex<R>;
    const auto& here = static_cast<const VCCSinstance<T>&>(*instance);
    const auto voltage = [circuit](std::int32_t a, std::int32_t b) {
        return C(SolutionAt(circuit->CKTrhsOld, a) - SolutionAt(circuit->CKTrhsOld, b),
                 SolutionAt(circuit->CKTirhsOld, a) - SolutionAt(circuit->CKTirhsOld, b));
    };
    const C vc = voltage(here.nodes[2], here.nodes[3]);
    C current = here.gain * vc;
    if (circuit->CKToptFlags & kCktGminCurrents)
        current += static_cast<R>(circuit->CKTgmin) * voltage(here.nodes[0], here.nodes[1]);
    if (here.transfer.laplace) current += C(0, here.imagGain) * vc;
    return current;
}

template <class T> typename T::Real VCCSvoltage(CKTcircuit<T>* circuit, GENinstance* instance) {
    return TerminalVoltage<T, VCCSinstance<T>>(circuit, instance);
}

TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, VCCSprobeCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, VCCSlegCurrent)
TARVEX_INSTANTIATE_SLOT(InstanceComplexSlot, VCCScurrentAC)
TARVEX_INSTANTIATE_SLOT(InstanceValueSlot, VCCSvoltage)

} // namespace tarvex
