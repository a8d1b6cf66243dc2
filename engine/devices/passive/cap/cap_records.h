// Records of the capacitor (device type 16). Temperatures are kelvin (cards give
// Celsius, the two offsets are differences). The series parasitics (rser, lser,
// rlshunt) fold with the parallel ones (rpar, cpar) into one two-terminal
// companion model, so an instance has no internal nodes but ten state slots.
// `nominal` is the capacitance at the nominal temperature after set-up; the
// temperature update derives `capacitance` from it afresh on every call.
// Instance: 2 leg texts; node cells of terminals 1-2; probe slot I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/passive/passive_temperature.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tarvex {

// Bit of CAPinstance::flags: `ic` was given. A capacitor with an initial
// condition must not be removed as a dangling device.
inline constexpr std::uint32_t kCapacitorKeptWhenDangling = 2;
inline constexpr std::uint32_t kCapacitorIcGiven = kCapacitorKeptWhenDangling;
// Bits of CAPinstance::flags that the temperature update sets for the
// transient's short paths (which still look at m themselves).
// kCapacitorChargeOnly: no cpar and no lser, so that with m not 0 the
// truncation test looks at the one charge. kCapacitorPlain: besides, rser is 0
// and the model has no voltage coefficients, so that with m positive the
// load's companion pair is the charge's own.
inline constexpr std::uint32_t kCapacitorChargeOnly = 4;
inline constexpr std::uint32_t kCapacitorPlain = 8;

template <class T>
class CAPmodel : public ModelParent<CAPmodel<T>, CAPinstance<T>>, public PassiveTemperatureModel<T> {
public:
    using Real = typename T::Real;

    CAPmodel() = default;
    CAPmodel(const CAPmodel&) = default;
    CAPmodel(CAPmodel&&) noexcept = default;
    ~CAPmodel() override = default;

    Real cj = 0;         // capacitance per unit area
    Real cjsw = 0;       // capacitance per unit edge length
    Real defw = 0;       // width of instances that give none
    Real narrow = 0;     // subtracted once from width and length in the area formula
    Real multiplier = 0; // `c`: multiplies every instance's given capacitance
    Real vc1 = 0;
    Real vc2 = 0;
    Real scale = 0;
    bool voltageDependent = false;

    bool cjGiven = false;
    bool cjswGiven = false;
    bool defwGiven = false;
    bool narrowGiven = false;
    bool multiplierGiven = false;
    bool vc1Given = false;
    bool vc2Given = false;
    bool scaleGiven = false;
};

template <class T> class CAPinstance : public NodalInstance<CAPinstance<T>, CAPmodel<T>, 2> {
public:
    using Real = typename T::Real;

    bool IcGiven() const { return (flags & kCapacitorIcGiven) != 0; }

    // The fields the load reads come first, in one stretch of the record: those
    // of a capacitor without series branch or cpar before the others, and the
    // terminal current's (nodes and companion pair) at its head.
    // First of ten state slots: q, i of the capacitance; q, i of cpar; flux and
    // voltage of lser; then the series branch's E, Rs, Gb, Ib (i = Gb v + Ib).
    std::uint32_t stateIndex = 0;
    std::array<std::int32_t, 2> nodes{};
    // kCapacitorIcGiven and the short paths' bits; the other given flags follow
    // as bools.
    std::uint32_t flags = 0;
    Real companionCurrent = 0;     // J of the last load
    Real companionConductance = 0; // Gt of the last load
    Real m = 0;
    Real capacitance = 0;     // effective, at the instance temperature
    Real rparConductance = 0; // m / rpar, or 0
    Real gfaradConductance = 0;
    Real rser = 0;
    Real lser = 0;
    // Matrix elements (first, first), (second, second), (second, first), (first, second).
    Real* posPos = nullptr;
    Real* negNeg = nullptr;
    Real* negPos = nullptr;
    Real* posNeg = nullptr;
    bool cparGiven = false;
    Real shuntConductance = 0; // 1 / rlshunt, or 0
    Real cpar = 0;
    Real ic = 0;

    Real nominal = 0; // as given (times the model multiplier), at the nominal temperature
    Real w = 0;
    Real l = 0;
    Real rpar = 0;
    Real rlshunt = 0;
    Real temperature = 0;
    Real stepFloor = 0; // smallest step the series inductance's truncation test may ask for
    std::vector<Real> tcList;
    std::array<ProbeSlot<T>, 1> probes{}; // I

    bool capacitanceGiven = false;
    bool wGiven = false;
    bool lGiven = false;
    bool rserGiven = false;
    bool lserGiven = false;
    bool rparGiven = false;
    bool rlshuntGiven = false;
    bool mGiven = false;
    bool temperatureGiven = false;
    bool tcListGiven = false;
    bool noiseless = false;
};

TARVEX_EXTERN_DEVICE_RECORDS(CAP)

} // namespace tarvex
