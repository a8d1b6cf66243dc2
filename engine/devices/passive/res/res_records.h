// Records of the resistor (device type 29). Temperatures are kelvin (cards give
// Celsius, the two offsets are differences); `conductance` is m over the
// temperature-corrected resistance and is all the load needs. Every parameter
// has a "given" flag; set-up and temperature fill only what was not given.
// Instance: 2 leg texts; node cells of terminals 1-2; probe slot I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/passive/passive_temperature.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tarvex {

template <class T>
class RESmodel : public ModelParent<RESmodel<T>, RESinstance<T>>, public PassiveTemperatureModel<T> {
public:
    using Real = typename T::Real;

    RESmodel() = default;
    RESmodel(const RESmodel&) = default;
    RESmodel(RESmodel&&) noexcept = default;
    ~RESmodel() override = default;

    Real tce = 0;    // exponential coefficient, base 1.01 per kelvin
    Real rsh = 0;    // sheet resistance, ohm per square
    Real defw = 0;   // width of instances that give none
    Real defl = 0;   // length of instances that give none
    Real narrow = 0; // total narrowing when dw or dlr is absent
    Real scale = 0;  // multiplier of given instance resistances
    Real dw = 0;
    Real dlr = 0;
    Real noise = 0; // multiplier of the noise densities
    Real kf = 0;
    Real af = 0;
    Real lf = 0;
    Real wf = 0;
    Real ef = 0;

    bool tceGiven = false;
    bool rshGiven = false;
    bool defwGiven = false;
    bool deflGiven = false;
    bool narrowGiven = false;
    bool scaleGiven = false;
    bool dwGiven = false;
    bool dlrGiven = false;
    bool noiseGiven = false;
    bool kfGiven = false;
    bool afGiven = false;
    bool lfGiven = false;
    bool wfGiven = false;
    bool efGiven = false;
};

// What few resistors give or need: geometry, instance temperature coefficients,
// the small-signal resistance and noise factor, and the DC current of a flicker
// noise analysis. It lives beside the instance and is made on the first of them,
// so that a circuit of a million plain resistors carries one pointer each.
template <class T> struct RESsideValues {
    using Real = typename T::Real;

    Real w = 0;
    Real l = 0;
    Real tc1 = 0;
    Real tc2 = 0;
    Real tce = 0;
    Real ac = 0;              // small-signal resistance, bypasses the temperature terms
    Real noise = 0;
    Real dcCurrent = 0;       // at the operating point of a noise analysis
    std::vector<Real> tcList; // c1, c2, ... of 1 + c1 d + c2 d^2 + ...
};

template <class T> class RESinstance : public NodalInstance<RESinstance<T>, RESmodel<T>, 2> {
public:
    using Real = typename T::Real;

    // The side values for writing (made on first use), and for reading: a shared
    // all-zero set while none were written.
    RESsideValues<T>& Side() { return side.Writable(); }
    const RESsideValues<T>& ReadSide() const {
        static const RESsideValues<T> none{};
        return side.Get() ? *side.Get() : none;
    }

    std::array<std::int32_t, 2> nodes{};
    bool tcListGiven = false;
    bool resistanceGiven = false;
    bool mGiven = false;
    bool wGiven = false;
    bool lGiven = false;
    bool temperatureGiven = false;
    bool tc1Given = false;
    bool tc2Given = false;
    bool tceGiven = false;
    bool acGiven = false;
    bool noiseGiven = false;
    bool noiseless = false;
    bool twoPortTermination = false; // set by the two-port analysis on a port's resistor
    Real m = 0;
    Real conductance = 0;
    // Matrix elements (first, first), (second, second), (first, second), (second, first),
    // next to the two values the load reads, so that a load touches one stretch of the record.
    Real* posPos = nullptr;
    Real* negNeg = nullptr;
    Real* posNeg = nullptr;
    Real* negPos = nullptr;
    Real temperature = 0;
    Real resistance = 0;
    LazyRecordValue<RESsideValues<T>> side;
    std::array<ProbeSlot<T>, 1> probes{}; // I
};

TARVEX_EXTERN_DEVICE_RECORDS(RES)

} // namespace tarvex
