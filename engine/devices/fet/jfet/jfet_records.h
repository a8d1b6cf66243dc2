// Records of the JFET (device type 26) as the device store keeps them.
// Model: polarity (+1 N-channel, -1 P-channel), parameters as given (temperatures
// in kelvin), constants derived at set-up and temperature update, given bits.
// Instance: 3 leg texts; nodes drain, gate, source, drain-prime, source-prime
// (a prime node stands for its terminal when the series resistance is 0);
// per-unit-area values at the device temperature; what the load leaves for the
// probes and noise; probe slots Id Ig Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

// Bits of JFETmodel::given.
enum JfetModelGiven : unsigned {
    kJfetVtoGiven = 0,
    kJfetBetaGiven = 1,
    kJfetLambdaGiven = 2,
    kJfetRdGiven = 3,
    kJfetRsGiven = 4,
    kJfetCgsGiven = 5,
    kJfetCgdGiven = 6,
    kJfetPbGiven = 7,
    kJfetIsGiven = 8,
    kJfetFcGiven = 9,
    kJfetBGiven = 10,
    kJfetTnomGiven = 11,
    kJfetTabsGiven = 12,
    kJfetTrelLocalGiven = 13,
    kJfetTrelGlobalGiven = 14,
    kJfetKfGiven = 15,
    kJfetAfGiven = 16,
    kJfetBetatceGiven = 17,
    kJfetVtotcGiven = 18,
    kJfetIsrGiven = 19,
    kJfetNGiven = 20,
    kJfetNrGiven = 21,
    kJfetAlphaGiven = 22,
    kJfetVkGiven = 23,
    kJfetMjGiven = 24,
    kJfetXtiGiven = 25,
    kJfetNlevGiven = 26,
    kJfetGdsnoiGiven = 27,
};

template <class T> class JFETmodel : public GivenModelParent<JFETmodel<T>, JFETinstance<T>> {
public:
    using Real = typename T::Real;

    std::int32_t type = 0; // polarity; 0 until set-up or a polarity flag sets it
    std::int32_t nlev = 0;
    Real gdsnoi = 0;
    Real vto = 0, beta = 0, lambda = 0, rd = 0, rs = 0, cgs = 0, cgd = 0, pb = 0, is = 0, fc = 0, kf = 0, af = 0;
    Real drainConductance = 0, sourceConductance = 0; // 1/rd, 1/rs (0 for no resistance)
    Real depCapF2 = 0, depCapF3 = 0;
    Real b = 0, bFactor = 0; // bFactor = (1 - b)/(pb - vto)
    Real tnom = 0, tAbs = 0, tRelLocal = 0, tRelGlobal = 0;
    Real betatce = 0, vtotc = 0, isr = 0, n = 0, nr = 0, alpha = 0, vk = 0, mj = 0, xti = 0;
    std::uint32_t given = 0;
};

// Bits of JFETinstance::flags.
enum JfetInstanceFlag : std::uint32_t {
    kJfetOff = 1u << 0,
    kJfetAreaGiven = 1u << 1,
    kJfetIcVdsGiven = 1u << 2,
    kJfetIcVgsGiven = 1u << 3,
    kJfetTempGiven = 1u << 4,
    kJfetMGiven = 1u << 5,
};

template <class T> class JFETinstance : public NodalInstance<JFETinstance<T>, JFETmodel<T>, 3> {
public:
    using Real = typename T::Real;

    std::int32_t DrainNode() const { return nodes[0]; }
    std::int32_t GateNode() const { return nodes[1]; }
    std::int32_t SourceNode() const { return nodes[2]; }
    std::int32_t DrainPrimeNode() const { return nodes[3]; }
    std::int32_t SourcePrimeNode() const { return nodes[4]; }

    bool Off() const { return (flags & kJfetOff) != 0; }
    bool Has(JfetInstanceFlag f) const { return (flags & f) != 0; }

    std::int32_t stateBase = 0; // first of 12 state slots
    std::array<std::int32_t, 5> nodes{};

    // Matrix elements (row, column).
    Real* drainDrainPrime = nullptr;
    Real* gateDrainPrime = nullptr;
    Real* gateSourcePrime = nullptr;
    Real* sourceSourcePrime = nullptr;
    Real* drainPrimeDrain = nullptr;
    Real* drainPrimeGate = nullptr;
    Real* drainPrimeSourcePrime = nullptr;
    Real* sourcePrimeGate = nullptr;
    Real* sourcePrimeSource = nullptr;
    Real* sourcePrimeDrainPrime = nullptr;
    Real* drainDrain = nullptr;
    Real* gateGate = nullptr;
    Real* sourceSource = nullptr;
    Real* drainPrimeDrainPrime = nullptr;
    Real* sourcePrimeSourcePrime = nullptr;

    std::uint32_t flags = 0;
    Real area = 0, icVds = 0, icVgs = 0;
    Real temp = 0; // kelvin

    // At the device temperature, per unit area.
    Real tempIs = 0, tempIsr = 0, tempPb = 0, tempCgs = 0, tempCgd = 0;
    Real depCapCorner = 0, vcrit = 0, vcritR = 0, depCapF1 = 0;
    Real m = 0;
    Real tempBeta = 0, tempVto = 0;

    // Left by the load: impact-ionization currents (drain side in normal, source
    // side in inverse saturation) and the two junction currents.
    Real iiSource = 0, iiDrain = 0, igs = 0, igd = 0;

    std::array<ProbeSlot<T>, 3> probes{}; // Id, Ig, Is
};

TARVEX_EXTERN_DEVICE_RECORDS(JFET)

} // namespace tarvex
