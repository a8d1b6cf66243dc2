// The values of every element of a sparse matrix, column by column and in list
// order, with the real part before the imaginary one: the snapshot tests take
// before and after a load to compare two loads bit for bit.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/sparse/sparse_matrix.h"

#include <cstdint>
#include <vector>

namespace tarvex::test_support {

template <class T> std::vector<RealOf<T>> MatrixValuesByColumn(const MatrixFrame<T>& m) {
    std::vector<RealOf<T>> values;
    for (std::int32_t col = 1; col <= m.Size; ++col)
        for (const MatrixElement<T>* e = m.FirstInCol[col]; e; e = e->NextInCol) {
            values.push_back(e->Real);
            values.push_back(e->Imag);
        }
    return values;
}

template <class T> void ZeroMatrixValues(MatrixFrame<T>& m) {
    for (std::int32_t col = 1; col <= m.Size; ++col)
        for (MatrixElement<T>* e = m.FirstInCol[col]; e; e = e->NextInCol) e->Real = e->Imag = 0;
}

} // namespace tarvex::test_support
