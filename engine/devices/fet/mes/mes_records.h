// Records of the MESFET (device type 28) as the device store keeps them.
// Model: polarity, the fourteen real parameters in id order (volts, amperes,
// ohms and farads per unit area), the series conductances and the gate diode's
// critical voltage (temperature update), and one given bit per real parameter.
// Instance: 3 leg texts; node cells of terminals 1-3 then drain-prime and
// source-prime (each its terminal when the resistance is 0); 12 state entries
// from stateBase; probe slots Id Ig Is; the off word; given bits of the
// instance parameters.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

// Bits of MESmodel::given, in the order of the real parameters.
enum MesModelGiven : unsigned {
    kMesVtoGiven = 0,
    kMesAlphaGiven = 1,
    kMesBetaGiven = 2,
    kMesLambdaGiven = 3,
    kMesBGiven = 4,
    kMesRdGiven = 5,
    kMesRsGiven = 6,
    kMesCgsGiven = 7,
    kMesCgdGiven = 8,
    kMesPbGiven = 9,
    kMesIsGiven = 10,
    kMesFcGiven = 11,
    kMesKfGiven = 12,
    kMesAfGiven = 13,
};

template <class T> class MESmodel : public GivenModelParent<MESmodel<T>, MESinstance<T>> {
public:
    using Real = typename T::Real;

    std::int32_t type = 0; // +1 N-type, -1 P-type

    Real vto = 0, alpha = 0, beta = 0, lambda = 0, b = 0, rd = 0, rs = 0;
    Real cgs = 0, cgd = 0, pb = 0, is = 0, fc = 0, kf = 0, af = 0;

    Real drainConductance = 0;  // 1/rd, 0 without rd
    Real sourceConductance = 0; // 1/rs, 0 without rs
    Real vcrit = 0;             // gate diode's critical voltage

    std::uint16_t given = 0;
};

// Bits of MESinstance::given.
enum MesInstanceGiven : std::uint8_t {
    kMesAreaGiven = 0x1,
    kMesIcVdsGiven = 0x2,
    kMesIcVgsGiven = 0x4,
    kMesMGiven = 0x8,
};

template <class T> class MESinstance : public MoveOnlyInstance<MESmodel<T>, 3> {
public:
    using Real = typename T::Real;

    std::int32_t* Terminal(std::int32_t i) override {
        switch (i) {
        case 1: return &drainNode;
        case 2: return &gateNode;
        case 3: return &sourceNode;
        case 4: return &drainPrimeNode;
        default: return &sourcePrimeNode;
        }
    }

    bool Has(MesInstanceGiven bit) const { return (given & bit) != 0; }

    std::int32_t stateBase = 0; // first of 12 state entries
    std::int32_t drainNode = 0, gateNode = 0, sourceNode = 0;
    std::int32_t drainPrimeNode = 0, sourcePrimeNode = 0;

    Real area = 0, icVDS = 0, icVGS = 0, m = 0;

    // Matrix elements (row, column).
    Real* drainDrainPrimePtr = nullptr;
    Real* gateDrainPrimePtr = nullptr;
    Real* gateSourcePrimePtr = nullptr;
    Real* sourceSourcePrimePtr = nullptr;
    Real* drainPrimeDrainPtr = nullptr;
    Real* drainPrimeGatePtr = nullptr;
    Real* drainPrimeSourcePrimePtr = nullptr;
    Real* sourcePrimeGatePtr = nullptr;
    Real* sourcePrimeSourcePtr = nullptr;
    Real* sourcePrimeDrainPrimePtr = nullptr;
    Real* drainDrainPtr = nullptr;
    Real* gateGatePtr = nullptr;
    Real* sourceSourcePtr = nullptr;
    Real* drainPrimeDrainPrimePtr = nullptr;
    Real* sourcePrimeSourcePrimePtr = nullptr;

    std::array<ProbeSlot<T>, 3> probes{}; // Id, Ig, Is

    std::int32_t off = 0; // non-zero: the instance starts off
    std::uint8_t given = 0;
};

TARVEX_EXTERN_DEVICE_RECORDS(MES)

} // namespace tarvex
