// Records of the special-function device (device type 36) as the device store keeps them.
// Model: the function name (the model's name) and its code. Instance: 8 leg
// texts; node cells of terminals 1-8 (1-5 inputs, 6 the second output, 7 the
// main output, 8 the common terminal); the parameters with their given bits in
// `flags`; the output stage set-up derives; the five function state records
// the load edits and the accept commits; probe slots I8 I7 I6 I2 I1.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"
#include "engine/expr/expression_owner.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

// Function codes, one bit each.
enum TvFunction : std::uint32_t {
    kTvAnd = 1,
    kTvOr = 2, // also "buf"
    kTvSchmitt = 4,
    kTvXor = 8,
    kTvSrFlop = 16,
    kTvDFlop = 32,
    kTvAmp = 64,
    kTvOta = 128,
    kTvOnTime = 256,
    kTvVaristor = 512,
    kTvSwitchyard = 1024,
    kTvExtOsc = 2048,
    kTvPulseCount = 4096,
    kTvModulator = 8192,
    kTvDac5 = 16384,
    kTvCounter = 32768,
    kTvSampleHold = 65536,
    kTvPhaseDet = 131072,
    kTvSpiDac = 262144,
    kTvSmbusDac = 524288,
};

// The functions that share the logic family's block of set-up defaults.
inline constexpr std::uint32_t kTvLogicFamily = kTvAnd | kTvOr | kTvSchmitt | kTvXor | kTvSrFlop | kTvDFlop |
                                                kTvOnTime | kTvSwitchyard | kTvPulseCount | kTvDac5 |
                                                kTvCounter | kTvSpiDac | kTvSmbusDac;
// The functions whose ic set-up turns into a logic state, 1 above the threshold and 0 below;
// the others keep it as a level.
inline constexpr std::uint32_t kTvIcIsLogicState = kTvLogicFamily | kTvExtOsc;

// Bits of TVinstance::flags: flags, then the given bits of the parameters.
enum TvFlagBit : unsigned {
    kTvTableGiven = 0,
    kTvTimingFunction = 1,
    kTvInvBurst = 2,
    kTvNoBreak = 3,
    kTvFullDuty = 4,
    kTvForceOn = 5,
    kTvAReset = 6,
    kTvInvGo = 7,
    kTvRefGiven = 8,
    kTvRoutGiven = 9,
    kTvCoutGiven = 10,
    kTvRlowGiven = 11,
    kTvRhighGiven = 12,
    kTvIoutGiven = 13,
    kTvIsinkGiven = 14,
    kTvIsourceGiven = 15,
    kTvGGiven = 16,
    kTvVlowGiven = 17,
    kTvVhighGiven = 18,
    kTvTauGiven = 19,
    kTvGbwGiven = 20,
    kTvTriseGiven = 21,
    kTvTfallGiven = 22,
    kTvIcGiven = 23,
    kTvAvolGiven = 24,
    kTvMinoffGiven = 25,
    kTvMinonGiven = 26,
    kTvMaxonGiven = 27,
    kTvTdGiven = 28,
    kTvVtGiven = 29,
    kTvVhGiven = 30,
    kTvRclampGiven = 31,
    kTvTtolGiven = 32,
    kTvVtgoGiven = 33,
    kTvVhgoGiven = 34,
    kTvReciprocalGiven = 35,
    kTvDutyGiven = 36,
    kTvLinear = 37,
    kTvAsym = 38,
    kTvMarkGiven = 39,
    kTvSpaceGiven = 40,
    kTvVextresGiven = 41,
    kTvIdischargeGiven = 42,
    kTvIchargeGiven = 43,
    kTvVtcapGiven = 44,
    kTvVhcapGiven = 45,
    kTvTripdtGiven = 46,
    kTvIoffsetGiven = 47,
    kTvRmuxGiven = 48,
    kTvIerrGiven = 49,
    kTvPseudoGiven = 50,
    kTvDiv1Clk = 51,
};

inline constexpr std::uint64_t TvBit(unsigned bit) {
    return std::uint64_t{1} << bit;
}

// What one function remembers from one time point to the next.
template <class T> struct TVfunctionState {
    using Real = typename T::Real;
    Real time = 0;
    Real edgeTime = -1;         // a pending output edge's estimated instant; -1: none
    std::uint8_t level = 0;     // the latest undelayed result
    std::uint8_t edgeLevel = 0; // what the pending edge goes to
    std::uint8_t outLevel = 0;  // the delayed output
    std::uint8_t aux1 = 0;
    std::uint8_t aux2 = 0;
    Real mark = -1;
    Real val1 = 0, val2 = 0, val3 = 0;
    Real phase = 0;
    std::uint8_t latch = 0;
};

// A serial DAC's registers. The load works on a copy taken from the committed
// set at every iteration and the accept commits it, so a repeated iteration or
// a rejected time point never counts an edge twice.
struct TvSerialRegisters {
    std::uint32_t dacValue = 0, shiftReg = 0, bitCount = 0, fallCount = 0, smbCommand = 0, smbData = 0;
    bool csSeenLow = false, dirSeenLow = false, sdoBit = false;
};

template <class T> class TVmodel : public ModelParent<TVmodel<T>, TVinstance<T>> {
public:
    std::uint32_t functionType = 0;
};

// The instance's expressions, in the order set-up resolves their device references.
enum TvExpression : std::size_t {
    kTvClkOffset,
    kTvVerr,
    kTvCrowbar,
    kTvCycles,
    kTvOffset,
    kTvFreqMult,
    kTvPowerUp,
    kTvFoldback,
    kTvIbuck,
    kTvEn,
    kTvIn,
    kTvIncm,
    kTvExpressionCount,
};

template <class T> class TVinstance : public NodalInstance<TVinstance<T>, TVmodel<T>, 8> {
public:
    using Real = typename T::Real;

    bool Has(unsigned bit) const { return (flags & TvBit(bit)) != 0; }
    void Mark(unsigned bit, bool on = true) { flags = on ? flags | TvBit(bit) : flags & ~TvBit(bit); }
    std::int32_t Node(int terminal) const { return nodes[static_cast<std::size_t>(terminal - 1)]; }
    // A terminal on the common terminal's node is not connected.
    bool Connected(int terminal) const { return Node(terminal) != nodes[7]; }

    std::int32_t stateBase = 0; // first of 17 state slots
    std::array<std::int32_t, 8> nodes{};
    // Per time point: a logic result changed; a latch changed and why.
    int edgeChanged = 0, latchChanged = 0, latchCause = 0;
    std::uint8_t toggleLevel = 0; // a toggling D flip-flop's new level within a time point
    int loadCounter = 0; // cleared by set-up
    // Committed by the accept: the phase detector's state and the edges seen
    // since the last point; the counters' cycles and their limit.
    bool edgeA = false, edgeB = false;
    int pdState = 0;
    bool countEnable = false, counterReset = false;
    int cycleCount = 0, cycleCount2 = 0, cyclesN = 0;
    int phaseOffset = 0, slopeValue = 0; // the counter's output phases, from its expressions
    std::wstring eaclk, burst;
    TvSerialRegisters serial, serialWorking; // committed, and of the present iteration
    int pseudo = 0;
    bool poweredUp = false;
    TVfunctionState<T> twoBack, oneBack, accepted, working, saved;

    Real ref = 0, rout = 0, cout = 0, rlow = 0, rhigh = 0, iout = 0, isink = 0, isource = 0, g = 0, vlow = 0,
         vhigh = 0, tau = 0, gbw = 0, trise = 0, tfall = 0;
    Real gLow = 0, gHigh = 0, gSwing = 0;
    Real iLow = 0, iHigh = 0, iSwing = 0;
    Real vSwing = 0, qSwing = 0;
    Real ic = 0;
    Real gain = 0, iHalf = 0, gainNeg = 0, iNeg = 0;
    Real avol = 0, minoff = 0, minon = 0, maxon = 0, td = 0, tripdt = 0, vt = 0, vh = 0, rclamp = 0,
         epsilon = 0;
    Real gClamp = 0;
    Real ttol = 0, vtgo = 0, vhgo = 0, reciprocal = 0, duty = 0;
    Real mark = 0, space = 0; // angular frequencies
    Real vextres = 0, idischarge = 0, icharge = 0, vtcap = 0, vhcap = 0;
    Real vcapLow = 0, vcapHigh = 0;
    Real vtcrow = 0, vhcrow = 0;
    Real offTime = 0, freqFactor = 0, modOmega = 0, ctCurrent = 0;
    Real slopeLevel = 0, verrValue = 0, foldbackValue = 0; // the controllers' last expression values
    Real ioffset = 0, rmux = 0, gMux = 0, ierr = 0;
    // Left by the last load.
    Real gTotal6 = 0, gTotal7 = 0, gmIn = 0, gmCtrl = 0, gMuxNow = 0, capGeq7 = 0, capCeq7 = 0;
    Real enk = 0, ink = 0, incmk = 0;
    std::array<ExprOwner<T>, kTvExpressionCount> expressions;
    std::vector<Real> table;
    std::uint32_t givenCrow = 0;
    std::uint64_t flags = 0;

    // Matrix elements (row, column): the diagonals of nodes 1-8, then the rest.
    std::array<Real*, 8> diag{};
    Real* n6n8 = nullptr;
    Real* n8n6 = nullptr;
    Real* n7n8 = nullptr;
    Real* n8n7 = nullptr;
    Real* n8n1 = nullptr;
    Real* n8n2 = nullptr;
    Real* n7n1 = nullptr;
    Real* n7n2 = nullptr;
    Real* n8n4 = nullptr;
    Real* n8n3 = nullptr;
    Real* n7n4 = nullptr;
    Real* n7n3 = nullptr;
    Real* n1n8 = nullptr;
    Real* n2n8 = nullptr;
    std::array<ProbeSlot<T>, 5> probes{}; // I8 I7 I6 I2 I1
};

TARVEX_EXTERN_DEVICE_RECORDS(TV)

} // namespace tarvex
