// The Laplace part of the E and G set-ups. A transient run needs the impulse
// response for its convolution; every other run only the DC gain, and a
// transfer function that cannot be evaluated at DC is then noted and taken as 0.
#include "engine/devices/passive/vcvs/controlled_transfer.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/run_log.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/passive/transfer/impulse_response.h"
#include "engine/expr/laplace_eval.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

template <class T>
void SetUpTransferFunction(CKTcircuit<T>* circuit, std::wstring_view name, TransferFunctionFields<T>& f) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    if (ImpulseTransientJob(circuit)) {
        f.response =
            ComputeImpulseResponseShowing(circuit, f.laplace.get(), f.nfft, f.window, f.dcGain, f.conv.step,
                                          f.cache, f.mtol, name, f.impulse, nullptr, f.method);
        return;
    }
    try {
        f.dcGain = static_cast<double>(EvaluateLaplaceAt<T>(g, *f.laplace, RealOf<T>(0)).re);
    } catch (const TarvexError&) {
        std::wstring display;
        HierVarNameCap(display, name);
        LogMessageStr(g, L"{:s}: Trouble evaluating Laplacian at DC\n", display);
        f.dcGain = 0;
    }
}

template void SetUpTransferFunction(CKTcircuit<solver_traits::Binary64T>*, std::wstring_view,
                                    TransferFunctionFields<solver_traits::Binary64T>&);
template void SetUpTransferFunction(CKTcircuit<solver_traits::Binary80T>*, std::wstring_view,
                                    TransferFunctionFields<solver_traits::Binary80T>&);

} // namespace tarvex
