// Records of the vertical DMOS transistor (device type 15) as the device store keeps them.
// Model: polarity (+1 n-channel, -1 p-channel), the noise selector, the channel,
// gate-drain capacitance, body diode and series resistance parameters (temperatures
// in kelvin), the defaults of the thermal network, the given word and a flag byte.
// Instance: 4 leg texts; node cells of the terminals d g s, then the card's gate,
// the body node and the prime drain and source (the gate cell becomes the internal
// gate behind rg); the thermal network's parameters, temperature-adjusted values,
// what the load leaves for the other slots, the given word, 23 matrix elements and
// the probe slots Id Ig Is.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

// Bits of VDMOS1model::given; the bits from 32 on are those of the flag byte.
enum Vdmos1ModelGiven : unsigned {
    kVdmos1TambientGiven = 0,
    kVdmos1NlevGiven = 1,
    kVdmos1GdsnoiGiven = 2,
    kVdmos1MtriodeGiven = 3,
    kVdmos1CgdminGiven = 4,
    kVdmos1CgdmaxGiven = 5,
    kVdmos1AGiven = 6,
    kVdmos1VdsGiven = 7,
    kVdmos1EgGiven = 8,
    kVdmos1XtiGiven = 9,
    kVdmos1MjGiven = 10,
    kVdmos1VjGiven = 11,
    kVdmos1CjoGiven = 12,
    kVdmos1TypeGiven = 13,
    kVdmos1IsGiven = 14,
    kVdmos1RdGiven = 15,
    kVdmos1RsGiven = 16,
    kVdmos1KpGiven = 17,
    kVdmos1CgsoGiven = 18,
    kVdmos1VtoGiven = 19,
    kVdmos1FcGiven = 20,
    kVdmos1PhiGiven = 21,
    kVdmos1LambdaGiven = 22,
    kVdmos1TnomGiven = 23,
    kVdmos1KfGiven = 24,
    kVdmos1AfGiven = 25,
    kVdmos1LGiven = 26,
    kVdmos1WGiven = 27,
    kVdmos1RgGiven = 28,
    kVdmos1RbGiven = 29,
    kVdmos1NGiven = 30,
    kVdmos1RdsGiven = 31,
    kVdmos1TtGiven = 32,       // flag bit 0
    kVdmos1OnewayFlag = 33,    // flag bit 1
    kVdmos1NoiselessFlag = 34, // flag bit 2
    kVdmos1BexGiven = 35,      // flag bit 3
    kVdmos1VtotcGiven = 36,    // flag bit 4
};

// Bits of VDMOS1instance::given: bits 0-16 the thermal parameters in table order.
enum Vdmos1InstanceFlag : std::uint32_t {
    kVdmos1ThermalGivenFirst = 1u << 0,
    kVdmos1InternalDevice = 1u << 17, // made inside another device; not listed
    kVdmos1Off = 1u << 18,
    kVdmos1TempGivenFlag = 1u << 19,
    kVdmos1LGivenFlag = 1u << 20,
    kVdmos1WGivenFlag = 1u << 21,
    kVdmos1IcVdsGivenFlag = 1u << 24,
    kVdmos1IcVgsGivenFlag = 1u << 25,
    kVdmos1MGivenFlag = 1u << 27,
};
inline constexpr unsigned kVdmos1ThermalCount = 17;

// State slots from VDMOS1instance::states.
enum Vdmos1State : std::uint32_t {
    kVdmos1Vgs = 0,
    kVdmos1Vds = 1,
    kVdmos1Qgs = 2,
    kVdmos1Cqgs = 3,
    kVdmos1Vd = 4,    // body diode S - B, circuit polarity
    kVdmos1Cd = 5,    // body diode current
    kVdmos1Gd = 6,    // body diode conductance
    kVdmos1Geqbd = 7, // integration conductance of the diode charge
    kVdmos1Qbd = 8,
    kVdmos1Cqbd = 9, // small-signal pass: the diode capacitance
    kVdmos1Vdg = 10,
    kVdmos1Held = 11,
    kVdmos1Geqgd = 12,
    kVdmos1Qgd = 13,
    kVdmos1Cqgd = 14, // small-signal pass: the gate-drain capacitance
    kVdmos1CdOld = 15,
    kVdmos1StateCount = 16,
};

template <class T> class VDMOS1model : public ModelParent<VDMOS1model<T>, VDMOS1instance<T>> {
public:
    using Real = typename T::Real;

    bool Given(unsigned bit) const {
        return bit < 32 ? ((given >> bit) & 1u) != 0 : ((flags >> (bit - 32)) & 1u) != 0;
    }
    void SetGiven(unsigned bit) {
        if (bit < 32)
            given |= 1u << bit;
        else
            flags = static_cast<std::uint8_t>(flags | (1u << (bit - 32)));
    }
    void ClearFlag(unsigned bit) { flags = static_cast<std::uint8_t>(flags & ~(1u << (bit - 32))); }

    std::int32_t type = 0; // VDMOS1type
    std::int32_t nlev = 0;
    Real gdsnoi = 0;
    Real tnom = 0;
    Real is = 0, rd = 0, rs = 0, rg = 0, rb = 0, kp = 0, bex = 0, vtotc = 0, cgso = 0, vto = 0, fc = 0, phi = 0;
    Real lambda = 0; // after set-up divided by mtriode
    Real kf = 0, af = 0, l = 0, w = 0, n = 0, rds = 0;
    Real rdsConductance = 0;
    Real tt = 0, cjo = 0, vj = 0, m = 0;
    Real f2 = 0, f3 = 0;
    Real eg = 0, xti = 0, vds = 0, cgdmin = 0, cgdmax = 0, a = 0, bv = 0, ibv = 0, nbv = 0, theta = 0;
    Real mtriode = 0, subthres = 0, ksubthres = 0, tksubthres1 = 0, tksubthres2 = 0;
    // The thermal network's defaults in table order: tambient, rthetaja, cheatsink,
    // imult, iexponent, r1-r6, c1-c6.
    std::array<Real, kVdmos1ThermalCount> thermal{};
    Real trd1 = 0, trs1 = 0, trg1 = 0, trb1 = 0, trd2 = 0, trs2 = 0, trg2 = 0, trb2 = 0;
    std::uint32_t given = 0;
    std::uint8_t flags = 0;
};

template <class T> class VDMOS1instance : public NodalInstance<VDMOS1instance<T>, VDMOS1model<T>, 4> {
public:
    using Real = typename T::Real;

    std::int32_t DNode() const { return nodes[0]; }
    std::int32_t GNode() const { return nodes[1]; } // internal gate behind rg
    std::int32_t SNode() const { return nodes[2]; }
    std::int32_t GNodeExt() const { return nodes[3]; }
    std::int32_t BNode() const { return nodes[4]; }
    std::int32_t DNodePrime() const { return nodes[5]; }
    std::int32_t SNodePrime() const { return nodes[6]; }

    bool Has(std::uint32_t bit) const { return (given & bit) != 0; }
    void Mark(std::uint32_t bit) { given |= bit; }
    bool Off() const { return Has(kVdmos1Off); }

    std::int32_t states = 0; // first of 16 state slots
    // dNode, gNode, sNode, gNodeExt, bNode, dNodePrime, sNodePrime.
    std::array<std::int32_t, 7> nodes{};
    std::int32_t mode = 0;   // +1 forward, -1 reverse (last evaluation)
    bool bodyCapPresent = false;
    std::int32_t region = 0; // 1 cut off, 2 triode, 3 saturation
    Real vdsat = 0;
    Real l = 0, w = 0;
    Real sourceConductance = 0, drainConductance = 0, gateConductance = 0, bodyConductance = 0;
    Real temp = 0; // kelvin
    Real tKP = 0, tVto = 0, tIs = 0, tDepCap = 0, tVj = 0, tVth = 0;
    Real icVDS = 0, icVGS = 0;
    Real von = 0, tVcrit = 0;
    Real cd = 0; // mode x channel current
    Real gm = 0, gds = 0;
    Real m = 0;
    // tambient, rthetaja, cheatsink, imult, iexponent, r1-r6, c1-c6.
    std::array<Real, kVdmos1ThermalCount> thermal{};
    Real capbd = 0, f1 = 0, tCj = 0, tKsubthres = 0, cgs = 0, beta = 0;
    std::uint32_t given = 0;

    // Matrix elements (row, column): d g s the terminals with g the internal
    // gate, dp sp the prime nodes, gx the gate terminal, b the body node.
    Real* DdPtr = nullptr;
    Real* GgPtr = nullptr;
    Real* SsPtr = nullptr;
    Real* DPdpPtr = nullptr;
    Real* SPspPtr = nullptr;
    Real* GXgxPtr = nullptr;
    Real* BbPtr = nullptr;
    Real* DdpPtr = nullptr;
    Real* DPdPtr = nullptr;
    Real* GdpPtr = nullptr;
    Real* DPgPtr = nullptr;
    Real* GspPtr = nullptr;
    Real* SPgPtr = nullptr;
    Real* SspPtr = nullptr;
    Real* SPsPtr = nullptr;
    Real* DPspPtr = nullptr;
    Real* SPdpPtr = nullptr;
    Real* GXgPtr = nullptr;
    Real* GgxPtr = nullptr;
    Real* BdPtr = nullptr;
    Real* DbPtr = nullptr;
    Real* BsPtr = nullptr;
    Real* SbPtr = nullptr;

    std::array<ProbeSlot<T>, 3> probes{}; // Id, Ig, Is
};

TARVEX_EXTERN_DEVICE_RECORDS(VDMOS1)

} // namespace tarvex
