// The Markowitz ordering on arrays of the active submatrix, for both number
// types: the ordering of a thread, with its steps from the sources of their
// concerns.
#include "engine/sparse/sparse_active.h"
#include "engine/sparse/sparse_active_dense.h"
#include "engine/sparse/sparse_active_eliminate.h"
#include "engine/sparse/sparse_active_lists.h"
#include "engine/sparse/sparse_active_pivot.h"

#include "engine/core/solver_traits.h"

namespace tarvex {

template <class T>
int OrderByActiveArrays(MatrixFrame<T>& frame, const typename T::Real* rhs, std::int32_t step,
                        std::int32_t diagPivoting) {
    return ActiveSubmatrix<T>::ForThisThread().Order(frame, rhs, step, diagPivoting);
}

#define TARVEX_SPARSE_ACTIVE(T)                                                                              \
    template int OrderByActiveArrays(MatrixFrame<T>&, const typename T::Real*, std::int32_t, std::int32_t);
TARVEX_SPARSE_ACTIVE(solver_traits::Binary64T)
TARVEX_SPARSE_ACTIVE(solver_traits::Binary80T)

} // namespace tarvex
