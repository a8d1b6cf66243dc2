// The transfer function of a behavioural source (a laplace= expression or a
// freq= table) between its expression's value and its output: the table put
// into (Hz, dB, rad) rows in frequency order, the DC gain or the transient's
// impulse response made at set-up, H(j omega) for the AC load, the output the
// load takes (the value itself in DC, the convolution of the input history in
// a transient), and the history kept at each accepted time point.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/core/math_constants.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/passive/asrc/asrc_device.h"
#include "engine/devices/passive/asrc/asrc_load_support.h"
#include "engine/devices/passive/transfer/convolution.h"
#include "engine/devices/passive/transfer/freq_response_table.h"
#include "engine/devices/passive/transfer/impulse_response.h"
#include "engine/expr/expr_state.h"
#include "engine/expr/laplace_eval.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/parse_tree_eval.h"
#include "engine/expr/source_derivatives.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvex {

// Everything here turns on one response, ASRCtransferAt, which reads either the converted table
// rows or the laplace expression. ASRCprepareTransfer takes from it a DC gain, or for an impulse
// transient has the impulse response computed. AsrcTransferOutput then picks its path by whether
// that response is empty, and ASRCaccept extends the input history in here.conv, the state the two
// share. A table has to be converted before its first use and only once: the unit fields stay as
// they were, so a second pass would scale degrees again.
template <class T> void ASRCconvertFreqTable(CKTcircuit<T>* circuit, ASRCinstance<T>& here) {
    // A count of 7 fails the first test; a count of 6 with five stored values fails the second,
    // which keeps the reads below inside the vector. A count of 0 passes and leaves no rows.
    if (here.freqCount % 3 != 0 || here.freq.size() < static_cast<std::size_t>(here.freqCount))
        RaiseTarvexErrorStr(L"{:s}: Bad freq data.", AsrcDisplayName(here.name));
    // Zero stands for a unit that was not set. The defaults have to be in place before the loop,
    // which tests both fields for every row.
    if (here.magUnit == 0) here.magUnit = kAsrcDb;
    if (here.phaseUnit == 0) here.phaseUnit = kAsrcDeg;

    const std::size_t rows = static_cast<std::size_t>(here.freqCount) / 3;
    std::vector<std::array<double, 3>> table(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        double f = here.freq[3 * r];
        double a = here.freq[3 * r + 1];
        double b = here.freq[3 * r + 2];
        if (here.magUnit == kAsrcReIm) {
            // The level goes into a temporary because atan2 still needs the real part in a. For 3
            // + 4i this gives 10 log10(25) = 13.98 dB and 0.927 rad; the phase is already in
            // radians, so phaseUnit is not consulted here.
            const double level = 10 * std::log10(a * a + b * b);
            b = std::atan2(b, a);
            a = level;
        } else {
            // A plain magnitude of 10 becomes 20 dB and 180 degrees become pi; a row already in dB
            // and radians passes through unchanged.
            if (here.magUnit == kAsrcMag) a = 20 * std::log10(a);
            if (here.phaseUnit == kAsrcDeg) b *= kDegreesToRadians;
        }
        if ((here.given & kAsrcGivenDelay) && here.delay != 0) b += here.delay * kTwoPi * f;
        table[r] = {f, a, b};
    }

    const auto byFrequency = [](const std::array<double, 3>& x, const std::array<double, 3>& y) {
        return x[0] < y[0];
    };
    // Equal frequencies count as sorted, so duplicates alone cause no message, and the stable sort
    // keeps them in the order given.
    if (rows >= 2 && !std::is_sorted(table.begin(), table.end(), byFrequency)) {
        LogWrite(
            OwnerOf(circuit),
            FormatWide(L"{:s}: Frequency table not in order of monotonic increasing frequency, sorting...\n",
                       AsrcDisplayName(here.name)));
        std::stable_sort(table.begin(), table.end(), byFrequency);
    }
    // Stored values beyond freqCount are cut off here, so the vector holds whole rows only.
    here.freq.resize(3 * rows);
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < 3; ++c)
            here.freq[3 * r + c] = table[r][c];
    here.laplace.SetMarker();
}

// A table takes precedence over an expression, and with neither the response is unity. The
// expression is evaluated in the solver's own real type and then narrowed to double.
template <class T>
std::complex<double> ASRCtransferAt(CKTcircuit<T>* circuit, const ASRCinstance<T>& here, double omega) {
    if (!here.freq.empty()) return PWLtableRespond(here.freq, omega);
    const CompiledExpression<T>* e = here.laplace.get();
    if (!e) return {1, 0};
    const ComplexValue<T> h = EvaluateLaplaceAt(OwnerOf(circuit), *e, static_cast<RealOf<T>>(omega));
    return {static_cast<double>(h.re), static_cast<double>(h.im)};
}

// Outside an impulse transient only the gain at omega 0 is needed, and impulseResponse is left
// untouched.
template <class T> void ASRCprepareTransfer(CKTcircuit<T>* circuit, ASRCinstance<T>& here) {
    if (!AsrcHasTransfer(here)) return;
    if (!ImpulseTransientJob(circuit)) {
        try {
            here.dcGain = ASRCtransferAt(circuit, here, 0.0).real();
        } catch (const TarvexError&) {
            LogWrite(OwnerOf(circuit),
                     FormatWide(L"{:s}: Trouble evaluating Laplacian at DC.\n", AsrcDisplayName(here.name)));
            // A failed evaluation does not stop the run. A gain of 0 makes AsrcTransferOutput zero
            // the partials, while the value it returns is unaffected.
            here.dcGain = 0;
        }
        return;
    }
    // This call stands outside the try block, so an error raised in it reaches the caller. The
    // table pointer is null when the response comes from the expression.
    here.impulseResponse = ComputeImpulseResponseShowing(
        circuit, here.laplace.get(), here.nfft, here.window, here.dcGain, here.conv.step, here.cache,
        here.mtol, here.name, here.impulsePath, here.freq.empty() ? nullptr : &here.freq, here.method);
}

// On entry partials holds the expression's count derivatives, or is null when they are not wanted;
// they are scaled in place. newton reports which path produced the result.
template <class T>
typename T::Real AsrcTransferOutput(CKTcircuit<T>* circuit, ASRCinstance<T>& here, typename T::Real value,
                                    typename T::Real* partials, std::size_t count, bool& newton) {
    using R = typename T::Real;
    ConvolutionState& s = here.conv;
    const bool transient = !here.impulseResponse.empty();
    // The reset repeats at every load of the transient's operating point, so the history that
    // remains starts from the last iteration's value. The times go to -1, ahead of time 0.
    if ((circuit->mode & MODETRANOP) && transient) {
        ResetHistory(s.history, static_cast<double>(value));
        s.committed = 0;
        s.tEval = s.lastT = s.nextT = -1;
    }
    if (!transient || (circuit->mode & MODETRANOP)) {
        // The DC gain enters only the Jacobian: the Newton correction then makes
        // the converged output the expression's value whatever the gain.
        newton = true;
        // With a gain of 2 a partial of 3 becomes 6, yet the value is returned unscaled.
        if (partials)
            for (std::size_t k = 0; k < count; ++k)
                partials[k] *= static_cast<R>(here.dcGain);
        return value;
    }
    // The present value is not passed in: the output is read from s.out after the call, and the
    // returned factor serves only to scale the partials.
    const double a =
        ConvolutionLoad(s, here.impulseResponse, here.cache, circuit->CKTtime, circuit->CKTdelta);
    newton = false;
    if (partials)
        for (std::size_t k = 0; k < count; ++k)
            partials[k] *= static_cast<R>(a);
    return static_cast<R>(s.out);
}

// The expression is evaluated afresh from the circuit's solution rather than taken from the last
// load, and its value, the input of the transfer and not the output, goes into the history.
template <class T> void ASRCaccept(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    SolverGlobals<T>& g = OwnerOf(circuit);
    bool any = false;
    for (auto& entry : ASRCmodels(circuit)) {
        for (ASRCinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            // Set before the transfer test, so a live source without a transfer also gets the
            // prepass installed.
            any = true;
            if (!AsrcHasTransfer(here)) continue;
            CompiledExpression<T>* e = here.expression.get();
            if (!e) continue;
            const AsrcBuffers<R> buffers = AsrcThreadBuffers<R>(e->vars.size());
            ASRCvariableValues(circuit, here, buffers.values);
            // The cached nodes are refreshed from the same values that the tree evaluation then
            // uses, so the two calls keep this order.
            RefreshCachedNodes(g, e, buffers.values);
            const R x = EvaluateParseTree(g, e->root, buffers.values);
            ConvolutionAccept(here.conv, here.window, circuit->CKTtime, static_cast<double>(x),
                              circuit->CKTreltol, circuit->CKTvoltTol);
        }
    }
    // Predictor steps follow accepted points only: from here on the loads keep
    // the integrators' hold flag in step with them.
    if (any) AsrcInstallLoadPrepass<T>(g);
}

// The templates are defined in this source file, so each solver type needs its explicit
// instantiations here; ASRCaccept gets its own through the slot macro.
#define TARVEX_ASRC_TRANSFER(T)                                                                              \
    template void ASRCconvertFreqTable<T>(CKTcircuit<T>*, ASRCinstance<T>&);                                 \
    template std::complex<double> ASRCtransferAt<T>(CKTcircuit<T>*, const ASRCinstance<T>&, double);         \
    template void ASRCprepareTransfer<T>(CKTcircuit<T>*, ASRCinstance<T>&);                                  \
    template typename T::Real AsrcTransferOutput<T>(CKTcircuit<T>*, ASRCinstance<T>&, typename T::Real,      \
                                                    typename T::Real*, std::size_t, bool&);
TARVEX_ASRC_TRANSFER(solver_traits::Binary64T)
TARVEX_ASRC_TRANSFER(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(CircuitSlot, ASRCaccept)

} // namespace tarvex
