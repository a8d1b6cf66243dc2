// Stand-ins until the integration and truncation-error services are built:
// a device that integrates a charge stops the run with a plain message.
#include "engine/circuit/truncation_integration.h"

#include "engine/core/tarvex_error.h"

namespace tarvex {

template <class T> void NIintegrate(CKTcircuit<T>*, RealOf<T>*, RealOf<T>*, RealOf<T>, int) {
    RaiseTarvexError(L"Charge integration is not available in this build.");
}

template <class T> void CKTterr(int, CKTcircuit<T>*, double*) {
    RaiseTarvexError(L"The truncation-error estimate is not available in this build.");
}

#define TARVEX_INTEGRATION_STANDIN(T)                                                                        \
    template void NIintegrate<T>(CKTcircuit<T>*, RealOf<T>*, RealOf<T>*, RealOf<T>, int);                    \
    template void CKTterr<T>(int, CKTcircuit<T>*, double*);
TARVEX_INTEGRATION_STANDIN(solver_traits::Binary64T)
TARVEX_INTEGRATION_STANDIN(solver_traits::Binary80T)

} // namespace tarvex
