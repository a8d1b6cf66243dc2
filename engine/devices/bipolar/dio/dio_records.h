// Records of the junction diode (device type 21) as the device store keeps them.
// One type carries the junction diode, the piecewise-linear diode (a model that
// gives any of ron, roff, vfwd, vrev, rrev) and the bidirectional zener (split
// into two anti-series diodes at set-up). Temperatures are kelvin; set-up and
// temperature fill only what was not given. Values prefixed t are at the device
// temperature; per-junction values see the terminal voltage divided by `n`.
// Instance: 2 leg texts; node cells of terminals 1-2 then 3 internal nodes; probe slot I.
// Diode instances are copyable: set-up duplicates them, and a growing instance
// vector relocates them by copying (they have no move constructor).
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

// Bits of DIOmodel::given. kDioPiecewise is set by set-up, not by a setter;
// kDioNoiseless holds the flag's value.
enum DioModelGiven : unsigned {
    kDioIsGiven = 0,
    kDioLeakageGiven = 1,
    kDioRonGiven = 2,
    kDioRoffGiven = 3,
    kDioVfwdGiven = 4,
    kDioVrevGiven = 5,
    kDioRrevGiven = 6,
    kDioPiecewise = 7,
    kDioRsGiven = 8,
    kDioNGiven = 9,
    kDioTtGiven = 10,
    kDioCjoGiven = 11,
    kDioVjGiven = 12,
    kDioMGiven = 13,
    kDioEgGiven = 14,
    kDioXtiGiven = 15,
    kDioFcGiven = 16,
    kDioBvGiven = 17,
    kDioIbvGiven = 18,
    kDioTnomGiven = 19,
    kDioTabsGiven = 20,
    kDioTrelLocalGiven = 21,
    kDioTrelGlobalGiven = 22,
    kDioKfGiven = 23,
    kDioAfGiven = 24,
    kDioIsrGiven = 25,
    kDioNrGiven = 26,
    kDioIkfGiven = 27,
    kDioNbvGiven = 28,
    kDioTbv1Given = 29,
    kDioTbv2Given = 30,
    kDioTikfGiven = 31,
    kDioTrs1Given = 32,
    kDioTrs2Given = 33,
    kDioIbvlGiven = 34,
    kDioNbvlGiven = 35,
    kDioNoiseless = 36,
};

// Model kinds chosen by the `type` text.
enum DioKind : std::uint32_t {
    kDioKindNone = 0,
    kDioKindSilicon = 1,
    kDioKindSchottky = 2,
    kDioKindZener = 3,
    kDioKindLed = 4,
    kDioKindTvs = 5,
    kDioKindBidirectionalZener = 6,
};

template <class T> class DIOmodel : public GivenModelParent<DIOmodel<T>, DIOinstance<T>> {
public:
    using Real = typename T::Real;

    bool Piecewise() const { return this->Given(kDioPiecewise); }

    std::uint32_t kind = kDioKindNone;
    std::uint64_t given = 0;

    Real tbv1 = 0, tbv2 = 0, tikf = 0, trs1 = 0, trs2 = 0;
    Real isr = 0, nr = 0, ikf = 0, nbv = 0;
    Real is = 0, leakage = 0;
    Real ron = 0, roff = 0, vfwd = 0, vrev = 0, rrev = 0;
    Real gOn = 0, gOff = 0, gRev = 0; // piecewise segment conductances (set-up)
    Real ilimit = 0, revilimit = 0, ibvl = 0, nbvl = 0, rs = 0;
    Real gS = 0; // 1/rs (temperature)
    Real n = 0, tt = 0, cjo = 0, vj = 0, m = 0, eg = 0, xti = 0, fc = 0, bv = 0, ibv = 0;
    Real f2 = 0, f3 = 0; // depletion-capacitance coefficients (temperature)
    Real tnom = 0, tAbs = 0, tRelLocal = 0, tRelGlobal = 0;
    Real kf = 0, af = 0;
    Real vpk = 0, ipk = 0, iave = 0, irms = 0, diss = 0; // ratings
    Real revepsilon = 0, epsilon = 0;
    // Piecewise shape (set-up).
    Real fwdTanhScale = 0, revTanhScale = 0;
    Real fwdQuad = 0, fwdShift = 0, revQuad = 0, revShift = 0;
    Real fwdOffCurrent = 0, revOffCurrent = 0;
    // Reverse recovery and sidewall junction.
    Real vp = 0, perim = 0, isw = 0, ns = 0, rsw = 0, cjsw = 0, vjsw = 0, mjsw = 0, fcs = 0;
    Real f2sw = 0, f3sw = 0; // (temperature)
};

// Bits of DIOinstance::flags.
enum DioInstanceFlag : std::uint8_t {
    kDioOff = 1u << 0,
    kDioAreaGiven = 1u << 1,
    kDioIcGiven = 1u << 2,
    kDioTempGiven = 1u << 3,
    kDioNameHasColon = 1u << 4,
    kDioRparGiven = 1u << 5,
    kDioMGivenFlag = 1u << 6,
    kDioNGivenFlag = 1u << 7,
};

template <class T> class DIOinstance : public NodeCells<DIOinstance<T>, InstanceLegs<DIOmodel<T>, 2>> {
public:
    using Real = typename T::Real;

    DIOinstance() = default;
    DIOinstance(const DIOinstance&) = default;

    std::int32_t PosNode() const { return nodes[0]; }
    std::int32_t NegNode() const { return nodes[1]; }
    std::int32_t PosPrimeNode() const { return nodes[2]; }
    std::int32_t SwNode() const { return nodes[3]; }
    std::int32_t VpNode() const { return nodes[4]; }

    std::uint32_t state = 0; // first of 12 state entries
    // posNode (anode), negNode (cathode), posPrimeNode, swNode, vpNode.
    std::array<std::int32_t, 5> nodes{};

    // Matrix elements (row, column).
    Real* swSw = nullptr;
    Real* swNeg = nullptr;
    Real* negSw = nullptr;
    Real* negNeg = nullptr;
    Real* swPos = nullptr;
    Real* posSw = nullptr;
    Real* posPosPrime = nullptr;
    Real* negPosPrime = nullptr;
    Real* posPrimePos = nullptr;
    Real* posPrimeNeg = nullptr;
    Real* posPos = nullptr;
    Real* posPrimePosPrime = nullptr;
    Real* vpPos = nullptr;
    Real* vpPosPrime = nullptr;
    Real* vpVp = nullptr;
    Real* negPos = nullptr;
    Real* negVp = nullptr;
    Real* posVp = nullptr;

    std::uint8_t noSidewall = 0;
    // A plain junction kind (no piecewise characteristic, sidewall junction or
    // recovery node) whose DIOplainParameters hold, as the temperature update found it.
    std::uint8_t plainParameters = 0;
    Real cap = 0; // total junction capacitance of the last charge evaluation
    std::uint8_t flags = 0;

    bool Off() const { return (flags & kDioOff) != 0; }
    bool Has(DioInstanceFlag f) const { return (flags & f) != 0; }

    Real rpar = 0;
    Real gPar = 0; // (temperature)
    Real m = 0, n = 0, area = 0, ic = 0;
    Real temp = 0; // kelvin

    // Temperature-adjusted values.
    Real tVj = 0, tCj = 0, tDepCap = 0, tIs = 0, gLeak = 0, tVcrit = 0, tBvVcrit = 0, tF1 = 0;
    Real tBV = 0, tIkf = 0, tIbvl = 0, tIbvlOffset = 0, tIsr = 0;
    Real invNVt = 0, invNrVt = 0, invNbvVt = 0, invNbvlVt = 0;
    Real areaM = 0, gSpr = 0, nVt = 0, nbvVt = 0;

    // Left by the load for the listing, probes, AC load and convergence test.
    Real gLin = 0, iLin = 0, gd = 0, cd = 0;

    // Maximum-conductance knee of the extended forward model.
    Real kneeV = 0, kneeG = 0, kneeI = 0;

    Real perim = 0;

    // Sidewall junction: temperature values, then what the load leaves.
    Real tCjsw = 0, tIsw = 0, vcritSw = 0, gSw = 0, tVjsw = 0, tF1sw = 0;
    Real gSwDc = 0, gSwCap = 0, ceqSw = 0;

    std::array<ProbeSlot<T>, 1> probes{}; // I
};

TARVEX_EXTERN_DEVICE_RECORDS(DIO)

} // namespace tarvex
