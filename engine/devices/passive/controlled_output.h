// The output side the controlled sources share: a current source's (F, G) gmin
// shunt across its terminals, a voltage source's (E, H) branch equation with
// the elements that tie it to its terminals, and the probe slot I of each.
// The elements are made where each source's set-up asks for them.
#pragma once

#include "engine/devices/registry/device_record_bases.h"
#include "engine/sparse/sparse_matrix.h"

#include <array>
#include <cstdint>

namespace tarvex {

template <class Base, class T> class ControlledOutput : public Base {
public:
    std::array<ProbeSlot<T>, 1> probes{}; // I
};

// The gmin shunt, only with the gmincurrents option: (pos, pos), (pos, neg),
// (neg, pos), (neg, neg).
template <class Base, class T> class ShuntedCurrentOutput : public ControlledOutput<Base, T> {
public:
    using Real = typename T::Real;

    Real* posPos = nullptr;
    Real* posNeg = nullptr;
    Real* negPos = nullptr;
    Real* negNeg = nullptr;

    void MakeShunt(MatrixFrame<T>& matrix, std::int32_t p, std::int32_t n, bool gminCurrents) {
        if (gminCurrents) {
            posPos = spGetElement(matrix, p, p);
            posNeg = spGetElement(matrix, p, n);
            negPos = spGetElement(matrix, n, p);
            negNeg = spGetElement(matrix, n, n);
        } else {
            posPos = posNeg = negPos = negNeg = nullptr;
        }
    }
};

// The branch equation of the output current (0 until made) and (pos, branch),
// (neg, branch), (branch, neg), (branch, pos); (branch, branch) exists only
// while a Thevenin resistance applies.
template <class Base, class T> class BranchVoltageOutput : public ControlledOutput<Base, T> {
public:
    using Real = typename T::Real;

    std::int32_t branch = 0;
    Real* posBranch = nullptr;
    Real* negBranch = nullptr;
    Real* branchNeg = nullptr;
    Real* branchPos = nullptr;
    Real* branchBranch = nullptr;

    void MakeBranchElements(MatrixFrame<T>& matrix, std::int32_t p, std::int32_t n) {
        posBranch = spGetElement(matrix, p, branch);
        negBranch = spGetElement(matrix, n, branch);
        branchNeg = spGetElement(matrix, branch, n);
        branchPos = spGetElement(matrix, branch, p);
    }
};

} // namespace tarvex
