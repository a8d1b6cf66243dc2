// Records of the voltage-controlled switch (device type 30) as the device store keeps them.
// Model: the parameters as given with their given bits, the conductances, the
// smooth law's cubic and the hysteresis law's thresholds (set-up).
// Instance: 4 leg texts; node cells of terminals 1-4 (the switched branch N1 N2,
// the control N3 N4); what the last load left for AC, noise and the probe;
// the control value at the last accepted point; probe slot I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/special/switch_shared/switch_records.h"

#include <cstdint>

namespace tarvex {

// The switch's own bits of SWmodel::given: the vswitch form and the given bits
// of its own real parameters.
enum SwModelFlag : std::uint16_t {
    kSwVswitchForm = kVoltageSwitchOwnFlag << 0,
    kSwVonGiven = kVoltageSwitchOwnFlag << 1,
    kSwVoffGiven = kVoltageSwitchOwnFlag << 2,
    kSwLserGiven = kVoltageSwitchOwnFlag << 3,
    kSwVtolGiven = kVoltageSwitchOwnFlag << 4,
    kSwTtolGiven = kVoltageSwitchOwnFlag << 5,
};

template <class T> class SWmodel : public CubicSwitchModelRecord<SWmodel<T>, SWinstance<T>, T> {
public:
    using Real = typename T::Real;

    bool Smooth() const { return vh < Real(0); }

    Real vt = 0, vh = 0; // after set-up vh < 0 selects the smooth law
    Real von = 0, voff = 0;
    Real vLow = 0, vHigh = 0;                // turn-off and turn-on thresholds
    Real lser = 0, vser = 0;
    Real vtol = 0, ttol = 0;
    Real ilimit = 0;
    std::uint16_t given = 0; // VoltageSwitchGiven and SwModelFlag bits
};

// 11 state slots from stateBase.
template <class T> class SWinstance : public VoltageSwitchInstance<SWinstance<T>, SWmodel<T>, T> {
public:
    using Real = typename T::Real;

    Real acceptedX = 0; // vc - vt at the last accepted point
    Real acceptedTime = 0;
    // Left by the last load.
    Real gSwitch = 0;           // switch conductance after the limit, with gmin
    Real gBranch = 0, iBranch = 0; // Norton equivalent of the whole branch
    Real gmCtrl = 0, rhsCtrl = 0;  // the smooth law's control derivative and its right-hand side
    bool onFlag = false;
};

TARVEX_EXTERN_DEVICE_RECORDS(SW)

} // namespace tarvex
