// The HiSIM-HV evaluation of one instance at one bias point: the stages in
// order, then the outputs the load reads.
#include "engine/core/tarvex_error.h"
#include "engine/devices/hisimhv/hsmhv/hsmhv_eval.h"

namespace tarvex {

template <class T>
void HSMHVevaluate(HSMHVinstance<T>&, const HSMHVmodel<T>&, CKTcircuit<T>*, double, double, double, double, double,
                   double, double, double, double, double) {
    RaiseTarvexError(L"HiSIM-HV evaluation not available yet");
}

#define TARVEX_HSMHV_EVALUATE(T)                                                                                 \
    template void HSMHVevaluate<T>(HSMHVinstance<T>&, const HSMHVmodel<T>&, CKTcircuit<T>*, double, double,      \
                                   double, double, double, double, double, double, double, double);
TARVEX_HSMHV_EVALUATE(solver_traits::Binary64T)
TARVEX_HSMHV_EVALUATE(solver_traits::Binary80T)
#undef TARVEX_HSMHV_EVALUATE

} // namespace tarvex
