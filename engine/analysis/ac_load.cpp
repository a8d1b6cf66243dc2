// The AC load that stamps every device through its descriptor's acLoad slot is
// not built yet: reaching it stops the run with a plain message instead of
// solving an empty matrix.
#include "engine/analysis/ac_load.h"

#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"

namespace tarvex {

template <class T> int CKTacLoad(CKTcircuit<T>&) {
    RaiseTarvexError(L"The small-signal device load is not available in this build.");
}

template int CKTacLoad(CKTcircuit<solver_traits::Binary64T>&);
template int CKTacLoad(CKTcircuit<solver_traits::Binary80T>&);

} // namespace tarvex
