// The behavioural source's small-signal load: the partials the operating point
// left (taken again at the analysis frequency when the expression holds state
// functions), passed through the transfer function when there is one, stamped
// as a controlled source; the incidence and Thevenin resistance of a voltage
// source and the parallel conductance. It adds nothing to the right-hand side:
// the source has no excitation of its own.
#include "engine/circuit/circuit.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/passive/asrc/asrc_device.h"
#include "engine/devices/passive/asrc/asrc_load_support.h"
#include "engine/devices/registry/device_refs.h"
#include "engine/expr/expr_kinds.h"
#include "engine/expr/expr_state.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/small_signal_eval.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <complex>

namespace tarvex {

namespace {

// A matrix element is a pair of adjacent numbers, real part first.
template <class R> void AddComplex(R* element, std::complex<R> y) {
    element[0] += y.real();
    element[1] += y.imag();
}

// Stamps the branch current into the two node rows and the node voltages into the branch row, all
// real. It moves the cursor on by four, so the elements of the controlling terms follow.
template <class T> void AcIncidence(const ASRCinstance<T>& here, std::size_t& e) {
    using R = typename T::Real;
    here.elements[e][0] += R(1);
    here.elements[e + 1][0] -= R(1);
    here.elements[e + 2][0] -= R(1);
    here.elements[e + 3][0] += R(1);
    e += 4;
}

} // namespace

template <class T> void ASRCacLoad(GENmodel*, GENinstance* instance, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    using C = std::complex<R>;
    auto& here = static_cast<ASRCinstance<T>&>(*instance);
    CompiledExpression<T>* e = here.expression.get();
    if (!e) RaiseInternalError(87);
    const std::size_t count = e->vars.size();
    // Growing keeps the partials already stored and fills only the new places with zero.
    if (here.ssDerivs.size() < count + 1) here.ssDerivs.resize(count + 1, R(0));
    if (here.acTransfer.size() < count + 1) here.acTransfer.resize(count + 1);

    const AsrcBuffers<R> buffers = AsrcThreadBuffers<R>(count);
    R* im = buffers.partials;
    // The buffer is shared scratch space. Without state functions nothing else writes it, yet the
    // transfer path still reads it, so old contents would turn up as imaginary parts.
    std::fill(im, im + count, R(0));
    const bool states = !here.ssValues.empty();
    if (states) {
        // Replaces the stored real partials and fills in the imaginary ones for the present
        // frequency.
        EvaluateSmallSignalDerivatives(OwnerOf(circuit), e, here.ssValues.data(),
                                       static_cast<R>(circuit->CKTomega), here.ssDerivs.data(), im);
    }
    const bool transfer = AsrcHasTransfer(here);
    C h(1);
    if (transfer) {
        const std::complex<double> t = ASRCtransferAt(circuit, here, circuit->CKTomega);
        h = C(static_cast<R>(t.real()), static_cast<R>(t.imag()));
    }

    const bool voltage = here.kind == kAsrcVoltage;
    bool incidence = true;
    // The cursor must step through the elements in the order they were laid out: four for the
    // incidence, then one per controlling term for a voltage source; two per term for a current
    // source.
    std::size_t at = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::int32_t kind = e->varKinds[k];
        // These terms have no matrix column, so they are passed over without moving the cursor.
        if (kind == VAR_NAME || kind == kTermDeviceQuantity) continue;
        if (kind != VAR_NODE && kind != VAR_CURRENT) RaiseInternalError(85);
        const R d = here.ssDerivs[k];
        const bool complexY = transfer || states;
        const C y = transfer ? h * C(d, im[k]) : C(d, im[k]);
        if (voltage) {
            // The incidence goes in once, ahead of the first controlling term.
            if (incidence) {
                AcIncidence(here, at);
                incidence = false;
            }
            if (complexY) {
                // The branch equation reads V(p) - V(n) - sum of y*x = 0, hence the minus sign.
                AddComplex(here.elements[at], -y);
            } else {
                here.elements[at][0] -= d;
            }
            at += 1;
        } else {
            if (complexY) {
                here.acTransfer[k] = y;
                // Equal and opposite entries: what leaves one node enters the other.
                AddComplex(here.elements[at], y);
                AddComplex(here.elements[at + 1], -y);
            } else {
                here.elements[at][0] += d;
                here.elements[at + 1][0] -= d;
            }
            at += 2;
        }
    }

    if (voltage) {
        if (here.branchDiagElement) {
            const SolverGlobals<T>& g = OwnerOf(circuit);
            const bool floating = here.nodes[0] != 0 && here.nodes[1] != 0;
            // The floating limit applies only when it is set and neither node is node 0; otherwise
            // thevlim is used, and zero adds no resistance.
            const double r = g.floatthevlim != 0 && floating ? g.floatthevlim : g.thevlim;
            if (r != 0) here.branchDiagElement[0] -= static_cast<R>(r);
        }
        // An expression without controlling terms, such as one of time alone, never reached the
        // incidence in the loop; without it the branch row would lack its node voltages.
        if (incidence) AcIncidence(here, at);
    }
    // The first two elements take the conductance with a plus sign, the last two with a minus.
    if (here.gPar != R(0)) {
        here.gParElements[0][0] += here.gPar;
        here.gParElements[1][0] += here.gPar;
        here.gParElements[2][0] -= here.gPar;
        here.gParElements[3][0] -= here.gPar;
    }
}

TARVEX_INSTANTIATE_SLOT(InstanceSlot, ASRCacLoad)

} // namespace tarvex
