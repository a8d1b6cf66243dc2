// Stand-in until the sources' parameter-value reader is built: reading a
// device parameter value stops the run with a clear message.
#include "engine/devices/passive/vsrc/vsrc_pwl_reader.h"

#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"

namespace tarvex {

template <class T>
void ParsePWL(ParamVariant<T>&, SolverGlobals<T>&, CKTcircuit<T>*, const wchar_t**, std::uint32_t,
              ParseTables<T>&, std::wstring_view) {
    RaiseTarvexError(
        L"Device parameter values cannot be read yet: the parameter-value reader is not available.");
}

template void ParsePWL(ParamVariant<solver_traits::Binary64T>&, SolverGlobals<solver_traits::Binary64T>&,
                       CKTcircuit<solver_traits::Binary64T>*, const wchar_t**, std::uint32_t,
                       ParseTables<solver_traits::Binary64T>&, std::wstring_view);
template void ParsePWL(ParamVariant<solver_traits::Binary80T>&, SolverGlobals<solver_traits::Binary80T>&,
                       CKTcircuit<solver_traits::Binary80T>*, const wchar_t**, std::uint32_t,
                       ParseTables<solver_traits::Binary80T>&, std::wstring_view);

} // namespace tarvex
