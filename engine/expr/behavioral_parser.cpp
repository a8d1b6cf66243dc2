// Stand-in until the behavioural-expression parser is built: a card that holds
// such an expression stops the run with a plain message.
#include "engine/expr/behavioral_parser.h"

#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"

namespace tarvex {

template <class T>
void ParseBehavioralExpression(ExprOwner<T>&, const wchar_t**, CKTcircuit<T>*, ParseTables<T>&, std::wstring_view,
                               int) {
    RaiseTarvexError(L"Behavioral expressions cannot be compiled in this build.");
}

template void ParseBehavioralExpression(ExprOwner<solver_traits::Binary64T>&, const wchar_t**,
                                        CKTcircuit<solver_traits::Binary64T>*,
                                        ParseTables<solver_traits::Binary64T>&, std::wstring_view, int);
template void ParseBehavioralExpression(ExprOwner<solver_traits::Binary80T>&, const wchar_t**,
                                        CKTcircuit<solver_traits::Binary80T>*,
                                        ParseTables<solver_traits::Binary80T>&, std::wstring_view, int);

} // namespace tarvex
