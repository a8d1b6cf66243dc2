// Scaffold: replaced by the operating point.
#include "engine/analysis/operating_point.h"

#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"

namespace tarvex {

template <class T> int CKTop(CKTcircuit<T>*, unsigned, unsigned, int) {
    RaiseTarvexError(L"The operating point is not available in this build.");
}

template <class T> std::uint32_t OPan(CKTcircuit<T>* ckt) {
    return static_cast<std::uint32_t>(CKTop(ckt, 0, 0, 0));
}

template int CKTop(CKTcircuit<solver_traits::Binary64T>*, unsigned, unsigned, int);
template int CKTop(CKTcircuit<solver_traits::Binary80T>*, unsigned, unsigned, int);
template std::uint32_t OPan(CKTcircuit<solver_traits::Binary64T>*);
template std::uint32_t OPan(CKTcircuit<solver_traits::Binary80T>*);

} // namespace tarvex
