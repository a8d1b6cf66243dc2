// The record parts the switches share. Model: its form and given bits in the
// word `given` of the model class (Has takes a mask), the on and off
// resistances as given, and for the hysteresis and smooth laws the on and off
// conductances with the smooth law's cubic (set-up). Instance: the first state slot, the node cells of its
// terminals (the switched branch n+ n-, then the control nc+ nc- of a
// voltage-controlled switch) and the matrix elements (row, column) of the
// branch, and of its control columns; the probe slot I.
#pragma once

#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstdint>

namespace tarvex {

// Bits of the voltage-controlled switches' (SW, SW2) model word `given` that
// mean the same in both; each switch numbers its own flags from
// kVoltageSwitchOwnFlag on.
enum VoltageSwitchGiven : std::uint16_t {
    kVswRonGiven = 1u << 0,
    kVswRoffGiven = 1u << 1,
    kVswVtGiven = 1u << 2,
    kVswVhGiven = 1u << 3,
    kVswVserGiven = 1u << 4,
    kVswIlimitGiven = 1u << 5,
    kVswNoiseless = 1u << 6,
};
inline constexpr std::uint16_t kVoltageSwitchOwnFlag = 1u << 7;

template <class M, class I, class T> class SwitchModelRecord : public GivenModelParent<M, I> {
public:
    using Real = typename T::Real;

    bool Has(std::uint32_t mask) const { return (static_cast<const M&>(*this).given & mask) != 0; }

    Real ron = 0, roff = 0;
};

template <class M, class I, class T> class CubicSwitchModelRecord : public SwitchModelRecord<M, I, T> {
public:
    using Real = typename T::Real;

    Real gon = 0, goff = 0;
    Real cubicA = 0, cubicB = 0, cubicC = 0; // ln g = A x^3 + C x + B, x the control value less the threshold
};

template <class I, class M, class T, int kTerminals>
class SwitchInstanceRecord : public NodalInstance<I, M, kTerminals> {
public:
    using Real = typename T::Real;

    std::int32_t stateBase = 0;
    std::array<std::int32_t, kTerminals> nodes{};
    Real* posPos = nullptr;
    Real* negPos = nullptr;
    Real* posNeg = nullptr;
    Real* negNeg = nullptr;
    std::array<ProbeSlot<T>, 1> probes{}; // I
};

template <class I, class M, class T> class VoltageSwitchInstance : public SwitchInstanceRecord<I, M, T, 4> {
public:
    using Real = typename T::Real;

    std::int32_t PosNode() const { return this->nodes[0]; }
    std::int32_t NegNode() const { return this->nodes[1]; }
    std::int32_t CtrlPosNode() const { return this->nodes[2]; }
    std::int32_t CtrlNegNode() const { return this->nodes[3]; }

    Real* posCtrlPos = nullptr;
    Real* posCtrlNeg = nullptr;
    Real* negCtrlPos = nullptr;
    Real* negCtrlNeg = nullptr;
};

} // namespace tarvex
