// Records of the coupled multiconductor line (device type 38) as the device store keeps them.
// The line finds its end nodes by name and is loaded by the circuit load itself (before the
// device loads): its modal responses, the convolution states and the history of accepted end
// values live in the line records below.
// Instance: 4 leg texts; once set up, terminals 1 to n are the end-1 nodes and n + 1 to 2n
// the end-2 nodes of its n conductors; any other terminal is one cell shared by all CPLs.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/lines/line_step_weights.h"
#include "engine/devices/lines/txl/txl_records.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <complex>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace tarvex {

inline constexpr int kCplMaxConductors = 16;

// One response: a direct term and three exponential terms (term 0 real; terms 1 and 2 real,
// or the real and imaginary parts of one member of a complex pair).
template <class R> struct CplResponse {
    bool present = false;
    bool complexPair = false;
    R direct = 0;
    R sum = 0; // of the term coefficients, a pair counting twice its real part
    std::array<TxlTerm<R>, 3> terms{};
};

// The solution at one accepted time point, per conductor.
template <class R> struct CplHistoryEntry {
    std::int64_t time = 0; // picoseconds
    std::array<R, kCplMaxConductors> v1{}, v2{}, i1{}, i2{};
};

// One line state of n conductors: the parts of the admittances Y(i,j) and of the transfers
// V(i,j,k) and I(i,j,k) that go through mode k (index (i n + j) n + k); the admittance Y(i,j)
// is the sum of its parts.
template <class R> struct CplLine {
    int n = 0;
    bool extrapolated = false;
    std::array<R, kCplMaxConductors> extrapolationRatio{};
    std::array<R, kCplMaxConductors> modeDelay{}; // picoseconds
    std::vector<CplResponse<R>> admittance;
    std::vector<CplResponse<R>> currentTransfer;
    std::vector<CplResponse<R>> voltageTransfer;
    std::array<R, kCplMaxConductors> end1DcVoltage{}, end2DcVoltage{};
    std::array<R, kCplMaxConductors> end1DcCurrent{}, end2DcCurrent{}; // branch currents of that solution
    std::size_t historyHead = 0;                                       // index into the instance's history
};

template <class T> class CPLmodel : public ModelParent<CPLmodel<T>, CPLinstance<T>> {
public:
    using Real = typename T::Real;

    CPLmodel() = default;
    CPLmodel(const CPLmodel&) = default;
    CPLmodel(CPLmodel&&) noexcept = default;
    ~CPLmodel() override = default;

    // The list parameters "r", "g", "l" and "c": upper triangles row by row.
    std::vector<Real> r;
    std::vector<Real> g;
    std::vector<Real> l;
    std::vector<Real> c;
    Real length = 0;
    std::uint8_t given = 0; // 1 r, 2 l, 4 g, 8 c, 16 length
};

template <class T> class CPLinstance : public MoveOnlyInstance<CPLmodel<T>, 4> {
public:
    using Real = typename T::Real;

    std::int32_t* Terminal(std::int32_t i) override {
        const auto k = static_cast<std::size_t>(i - 1);
        if (i < 1 || k >= 2 * posNumbers.size()) return &sharedNode;
        return k < posNumbers.size() ? &posNumbers[k] : &negNumbers[k - posNumbers.size()];
    }
    std::uint32_t EndNodeCount() const {
        return static_cast<std::uint32_t>(posNumbers.size() + negNumbers.size());
    }

    // Shared by every CPL instance of the number type; starts as the ground node.
    static inline std::int32_t sharedNode = 0;
    std::int32_t dimension = 0;
    std::vector<std::int32_t> posNumbers, negNumbers, branch1Numbers, branch2Numbers;
    Real length = 0;
    std::unique_ptr<CplLine<Real>> accepted;
    std::unique_ptr<CplLine<Real>> working;
    std::vector<std::shared_ptr<TxlEndNode<Real>>> end1, end2;
    std::deque<CplHistoryEntry<Real>> history; // oldest first; the accepted state's head is at 0
    // The step weights (decay, early, late) by pole, shared by the lines of a circuit, and the
    // pole of each term: response r of the admittances, voltage and current transfers (0, 1, 2)
    // at (array n^3 + r) 3 + term, a complex pair at its first term.
    std::shared_ptr<LineStepWeights<Real, std::complex<Real>, std::array<std::complex<Real>, 3>>> weights;
    std::vector<std::uint32_t> weightIndex;
    // The stamps of the last transient load (n x n admittance, voltage and current transfer
    // entries, then the right-hand sides of the branch-1 and branch-2 rows) and the time and
    // step it was made for: a later Newton iteration of the same step loads the same values.
    std::vector<Real> loadStamps;
    double loadedTime = -1;
    double loadedDelta = 0;
    double admittanceDelta = -1; // the step of the admittance entries in loadStamps
    bool loadedExtrapolated = false;
    std::vector<std::wstring> posNodeNames, negNodeNames;
    // Per conductor.
    std::vector<Real*> b1b1, b2b2, posB1, negB2, posPos, negNeg, negPos, posNeg;
    // Per pair (i, j) at i n + j: the row of conductor i, the column of conductor j.
    std::vector<Real*> b1Pos, b2Neg, b1Neg, b2Pos, b1B2, b2B1;
    // The DC two-port's stamps (CPLdcTwoPort), n x n each, row-major.
    std::vector<Real> dcVoltage, dcDrop, dcReturned, dcLeak;
    std::uint8_t flags = 0; // 1, 2 branch variables made, 4 history started, 8 length given
};

TARVEX_EXTERN_DEVICE_RECORDS(CPL)

} // namespace tarvex
