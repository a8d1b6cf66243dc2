// The place of a matrix element in a device's table of element cells: the table
// lists {row, col, ...} in the order of the instance's element cells, and the
// place is looked up where a constant is needed, so that a pair outside the
// table does not compile.
#pragma once

#include <array>
#include <cstddef>

namespace tarvex {

template <class Cell, std::size_t N, class Node>
constexpr std::size_t ElementCellOf(const std::array<Cell, N>& table, Node row, Node col) {
    for (std::size_t k = 0; k < N; ++k)
        if (table[k].row == row && table[k].col == col) return k;
    throw "no such matrix element";
}

} // namespace tarvex
