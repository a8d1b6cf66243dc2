// The sparse solver's floor of the solver state. SparseCommonState (shared by both
// number types) holds the timing of the method choice, the operation counts, the
// two generated code blocks and the methods chosen for the next pivot order;
// SparseState<T> holds the two operation lists of one number type. The floors
// above derive their parts of the state from these two.
#pragma once

#include "engine/core/interface_vars.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tarvex {

// A block of generated code: bytes mapped, bytes emitted, start (null when unmapped).
struct ExecMemory {
    std::uint64_t Size = 0;
    std::uint64_t Used = 0;
    std::uint8_t* Address = nullptr;
};

// Timed samples of one method in microseconds; sample 0 is left out of the average.
struct SolverTimingRecord {
    static constexpr int kSamples = 31;
    std::int32_t Count = 0;
    std::array<double, kSamples> Samples{};
};

// One step of a compiled factorisation or substitution. A and B address element
// values (the element's Real, with Imag directly after it) or entries of the solve
// work vector; where a kind needs a number instead, B holds it in Count. A factor
// list's multiplier record (kind 0) gives in Run how many update records (kind 1)
// follow it, so that the interpreter runs them as one loop; the field fills the
// padding after Kind.
template <class T> struct OperationRecord {
    std::int32_t Kind;
    std::int32_t Run;
    typename T::Real* A;
    union {
        typename T::Real* B;
        std::intptr_t Count;
    };
};

class SparseCommonState : public virtual InterfaceVars {
public:
    SparseCommonState() = default;
    SparseCommonState(const SparseCommonState&) = delete;
    SparseCommonState& operator=(const SparseCommonState&) = delete;
    ~SparseCommonState() override;

    // Factorisation: timing of the trial (its phase is compileMatrix1Companion),
    // measured times of methods 0, 1, 2 (1e308 = not measured), list length, code.
    SolverTimingRecord FactorTiming;
    std::array<double, 3> FactorTimes{1e308, 1e308, 1e308};
    std::int64_t FactorOpCount = 0;
    ExecMemory FactorCode;
    std::uint8_t DisplacementOverflow = 0;
    // Substitution, the same (phase in compileMatrix2Companion).
    SolverTimingRecord SolveTiming;
    std::array<double, 3> SolveTimes{1e308, 1e308, 1e308};
    std::int64_t SolveForwardOpCount = 0;
    std::int64_t SolveOpCount = 0;
    ExecMemory SolveCode;
    // Serial number of the frame the lists and code were built for (0: none). A
    // frame's CompiledCurrent flag only counts while this matches it.
    std::uint64_t CompiledFrameSerial = 0;
    // Method of the real refactorisation (1) and of the substitution (2) for the
    // next pivot order, each with the companion method it falls back to.
    std::int32_t compileMatrix1 = 2;
    std::int32_t compileMatrix1Companion = 0;
    std::int32_t compileMatrix2 = 2;
    std::int32_t compileMatrix2Companion = 0;
};

template <class T> class SparseState : public virtual SparseCommonState {
public:
    SparseState() = default;
    SparseState(const SparseState&) = delete;
    SparseState& operator=(const SparseState&) = delete;
    ~SparseState() override;

    OperationRecord<T>* FactorOps = nullptr; // size-prefixed block
    OperationRecord<T>* SolveOps = nullptr;  // size-prefixed block
    // The factor list's packed form, which the list method runs on real matrices:
    // the same operations in the same order on a copy of the element values laid
    // out column by column (each column from its first row down), so that the
    // sources of a multiplier's updates, the entries below a pivot, are adjacent.
    // CompactSources gives the element each value is copied from and back to.
    // CompactShape holds, for each column from the second: its number of
    // multipliers; per multiplier its value's position, the pivot column's
    // diagonal position and its number of updates; then the column's own diagonal
    // position. CompactTargets holds the updates' target positions in order.
    std::vector<typename T::Real> CompactValues;
    std::vector<typename T::Real*> CompactSources;
    std::vector<std::int32_t> CompactShape;
    std::vector<std::int32_t> CompactTargets;
};

} // namespace tarvex
