// Records of the current-controlled switch (device type 20) as the device store keeps them.
// Model: the parameters with their given bits, the conductances and the smooth
// law's cubic (set-up). Instance: 2 leg texts; node cells of terminals 1-2; the
// controlling element's name and branch equation; probe slot I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/special/switch_shared/switch_records.h"

#include <cstdint>
#include <string>

namespace tarvex {

// Bits of CSWmodel::given: the iswitch form and the given bits.
enum CswModelFlag : std::uint8_t {
    kCswIswitchForm = 1u << 0,
    kCswRonGiven = 1u << 1,
    kCswRoffGiven = 1u << 2,
    kCswItGiven = 1u << 3,
    kCswIhGiven = 1u << 4,
    kCswIoffGiven = 1u << 5,
    kCswIonGiven = 1u << 6,
};

template <class T> class CSWmodel : public CubicSwitchModelRecord<CSWmodel<T>, CSWinstance<T>, T> {
public:
    using Real = typename T::Real;

    bool Smooth() const { return ih < Real(0); }

    Real it = 0, ih = 0; // after set-up ih < 0 selects the smooth law
    Real ioff = 0, ion = 0;
    std::uint8_t given = 0;
};

// 2 state slots from stateBase: switch state, conductance.
template <class T> class CSWinstance : public SwitchInstanceRecord<CSWinstance<T>, CSWmodel<T>, T, 2> {
public:
    using Real = typename T::Real;

    std::int32_t ctrlBranch = 0;
    std::wstring controlName;
    // Smooth law only: (N1, control branch) and (N2, control branch).
    Real* posCtrl = nullptr;
    Real* negCtrl = nullptr;
    bool onFlag = false;
};

TARVEX_EXTERN_DEVICE_RECORDS(CSW)

} // namespace tarvex
