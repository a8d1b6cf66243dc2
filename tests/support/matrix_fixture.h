// The matrix tests (sparse and circuit): the process-wide solver state of a number type
// with the Matrix Compiler fixed to given methods, and a matrix built from a list of
// entries whose values can be stamped again before every refactorisation.
#pragma once

#include "engine/circuit/matrix_passes.h"
#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/compiled_code.h"
#include "engine/sparse/sparse_matrix.h"
#include "tests/support/engine_owners.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tarvex::test_support {

using B64 = solver_traits::Binary64T;
using B80 = solver_traits::Binary80T;

template <class T> SolverGlobals<T>& Globals() {
    return static_cast<SolverGlobals<T>&>(*CreateSolverGlobals());
}

// Fixes the factor and solve methods (as the compilematrix options do) and drops
// any compiled sequences of earlier tests.
template <class T> SolverGlobals<T>& GlobalsWithMethods(int factorMethod, int solveMethod) {
    SolverGlobals<T>& g = Globals<T>();
    spFreeCompiledCode(g);
    SetFactorMethodOption(g, factorMethod);
    SetSolveMethodOption(g, solveMethod);
    return g;
}

struct Entry {
    std::int32_t row;
    std::int32_t col;
    double value;
    double imag = 0.0;
};

// A matrix made from entries (external numbers); Stamp() clears the values and adds
// the entries again, as a device load would.
template <class T> class TestMatrix {
public:
    using Real = typename T::Real;

    explicit TestMatrix(std::vector<Entry> entries, std::int32_t complex = 0) : m_entries(std::move(entries)) {
        m_frame = spCreate(Globals<T>(), 0, complex);
        for (const Entry& e : m_entries) m_slots.push_back(spGetElement(*m_frame, e.row, e.col));
        Stamp();
    }
    ~TestMatrix() { spDestroy(m_frame); }
    TestMatrix(const TestMatrix&) = delete;
    TestMatrix& operator=(const TestMatrix&) = delete;

    MatrixFrame<T>* frame() const { return m_frame; }
    MatrixFrame<T>& operator*() const { return *m_frame; }
    MatrixFrame<T>* operator->() const { return m_frame; }

    void Stamp() {
        Clear();
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            auto* e = reinterpret_cast<MatrixElement<T>*>(m_slots[i]);
            e->Real += static_cast<Real>(m_entries[i].value);
            e->Imag += static_cast<Real>(m_entries[i].imag);
        }
    }
    void Clear() {
        for (std::int32_t col = 1; col <= m_frame->Size; ++col)
            for (MatrixElement<T>* e = m_frame->FirstInCol[col]; e; e = e->NextInCol) e->Real = e->Imag = 0;
        m_frame->TrashCan.Real = m_frame->TrashCan.Imag = 0;
        m_frame->Error = 0;
        m_frame->Factored = 0;
        m_frame->SingularRow = m_frame->SingularCol = 0;
    }
    void SetValue(std::size_t entry, double value) { m_entries[entry].value = value; }

private:
    std::vector<Entry> m_entries;
    std::vector<Real*> m_slots;
    MatrixFrame<T>* m_frame = nullptr;
};

// Solves A x = b for an order-and-factor followed by a restamp, a refactorisation
// and a solve by the methods in force; returns x indexed by external number.
template <class T>
std::vector<typename T::Real> FactorTwiceAndSolve(SolverGlobals<T>& g, TestMatrix<T>& m,
                                                  const std::vector<double>& b) {
    std::vector<typename T::Real> x(b.begin(), b.end());
    EXPECT_EQ(spFactor(g, m.frame()), 0);
    m.Stamp();
    EXPECT_EQ(spFactor(g, m.frame()), 0);
    spSolve(g, m.frame(), x.data());
    return x;
}

} // namespace tarvex::test_support
