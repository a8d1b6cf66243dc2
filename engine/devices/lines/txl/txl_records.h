// Records of the TXL single lossy line (device type 37) as the device store keeps them. The
// line is loaded by the circuit load itself (before the device loads): its state, the fitted
// responses and the history of accepted end values live in the line records below.
// Instance: 4 leg texts; node cells of terminals 1-2 (the card's N1 and N3; 3 and 4: one
// cell shared by all TXLs).
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/lines/line_step_weights.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <complex>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace tarvex {

// One exponential term c / (s - p) of a response with its convolution states of the two ends.
template <class R> struct TxlTerm {
    R coefficient = 0;
    R pole = 0; // per second
    R end1State = 0;
    R end2State = 0;
};

// The end voltages and branch currents of one accepted time point.
template <class R> struct TxlHistoryEntry {
    std::int64_t time = 0; // picoseconds
    R v1 = 0;
    R v2 = 0;
    R i1 = 0;
    R i2 = 0;
};

// The state of a circuit node named at a line end, shared by the lines that name it.
template <class R> struct TxlEndNode {
    std::wstring name;
    R voltage = 0; // at the latest accepted point
    R slope = 0;   // its change per picosecond over the latest accepted step
};

// One line state: the fitted constants, the convolution states and where its history starts.
template <class R> struct TxlLine {
    bool lossless = false;
    bool extrapolated = false;
    bool complexPair = false; // H's terms 1 and 2 are the real and imaginary parts of a pair
    R extrapolationRatio = 0;
    R delay = 0; // picoseconds
    R admittanceDirect = 0;
    R currentTransferDirect = 0;
    R voltageTransferDirect = 0;
    R admittanceSum = 0;
    std::array<R, 3> admittanceFactor{};
    std::array<TxlTerm<R>, 3> admittanceTerms{};
    std::array<TxlTerm<R>, 3> currentTransferTerms{};
    std::array<TxlTerm<R>, 6> voltageTransferTerms{}; // the poles of Y, then those of H
    R end1DcVoltage = 0;
    R end2DcVoltage = 0;
    R end1DcCurrent = 0; // the end currents of the DC solution the transient starts from
    R end2DcCurrent = 0;
    std::size_t historyHead = 0; // index into the instance's history
};

// The step weights (decay, newest, oldest) of the lines' terms, shared by the lines of a circuit:
// those of the admittance terms, and those of the transfer terms, a complex pair as one.
template <class R> struct TxlWeightTables {
    LineStepWeights<R, R, std::array<R, 3>> admittance;
    LineStepWeights<R, std::complex<R>, std::array<std::complex<R>, 3>> transfer;
};

template <class T> class TXLmodel : public GivenModelParent<TXLmodel<T>, TXLinstance<T>> {
public:
    using Real = typename T::Real;

    TXLmodel() = default;
    TXLmodel(const TXLmodel&) = default;
    TXLmodel(TXLmodel&&) noexcept = default;
    ~TXLmodel() override = default;

    Real r = 0;
    Real l = 0;
    Real g = 0;
    Real c = 0;
    Real length = 0;
    std::uint8_t given = 0; // 1 r, 2 l, 4 g, 8 c, 16 length
};

template <class T> class TXLinstance : public MoveOnlyInstance<TXLmodel<T>, 4> {
public:
    using Real = typename T::Real;

    std::int32_t* Terminal(std::int32_t i) override {
        return i <= 2 ? &nodes[static_cast<std::size_t>(i - 1)] : &sharedNode;
    }

    // Shared by every TXL instance of the number type; starts as the ground node.
    static inline std::int32_t sharedNode = 0;
    std::array<std::int32_t, 2> nodes{}; // end 1, end 2
    std::int32_t branch1 = 0;
    std::int32_t branch2 = 0;
    Real length = 0;
    // The accepted and the working state; both read the shared end nodes and the history.
    std::unique_ptr<TxlLine<Real>> accepted;
    std::unique_ptr<TxlLine<Real>> working;
    std::shared_ptr<TxlEndNode<Real>> end1;
    std::shared_ptr<TxlEndNode<Real>> end2;
    std::deque<TxlHistoryEntry<Real>> history; // oldest first; the accepted state's head is at 0
    std::shared_ptr<TxlWeightTables<Real>> weights;
    // Each term's pole in `weights`: admittance terms 0-2, then voltage-transfer terms 3-8 and
    // current-transfer terms 9-11 (a complex pair at its first term).
    std::array<std::uint32_t, 12> weightIndex{};
    // The last transient load's stamps (the admittance entry, the right-hand sides of the two
    // branch rows, the cross entries when it made them) and the time and step it was made for: a
    // later Newton iteration of the same step loads the same values.
    std::array<Real, 5> loadStamps{};
    double loadedTime = -1;
    double loadedDelta = 0;
    bool loadedCross = false;
    Real* posPos = nullptr;
    Real* posNeg = nullptr;
    Real* negPos = nullptr;
    Real* negNeg = nullptr;
    Real* b1Pos = nullptr;
    Real* b2Neg = nullptr;
    Real* posB1 = nullptr;
    Real* negB2 = nullptr;
    Real* b1Neg = nullptr;
    Real* b2Pos = nullptr;
    Real* b1b1 = nullptr;
    Real* b2b2 = nullptr;
    Real* b1B2 = nullptr;
    Real* b2B1 = nullptr;
    std::uint8_t flags = 0; // 8 length given, 4 history started
};

TARVEX_EXTERN_DEVICE_RECORDS(TXL)

} // namespace tarvex
