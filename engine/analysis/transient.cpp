#include "engine/analysis/transient.h"

#include "engine/core/tarvex_error.h"
#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

DCTranStateBase::~DCTranStateBase() = default;
template <class T> DCTranState<T>::~DCTranState() = default;

template <class T> void TRANinit(CKTcircuit<T>*, JOB*) {
    RaiseTarvexError(L"The transient analysis is not available in this build.");
}
template <class T> std::uint32_t TRANrun(CKTcircuit<T>*) {
    RaiseTarvexError(L"The transient analysis is not available in this build.");
}
template <class T> int DCtran(CKTcircuit<T>*, DCTranState<T>&, double) {
    RaiseTarvexError(L"The transient analysis is not available in this build.");
}

std::wstring FormatSeconds(const SolverGlobalsCommon&, double) { return {}; }

#define TARVEX_TRANSIENT(T)                                                                                   \
    template class DCTranState<T>;                                                                            \
    template void TRANinit(CKTcircuit<T>*, JOB*);                                                             \
    template std::uint32_t TRANrun(CKTcircuit<T>*);                                                           \
    template int DCtran(CKTcircuit<T>*, DCTranState<T>&, double);
TARVEX_TRANSIENT(solver_traits::Binary64T)
TARVEX_TRANSIENT(solver_traits::Binary80T)
#undef TARVEX_TRANSIENT

} // namespace tarvex
