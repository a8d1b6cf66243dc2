// Records of the current-controlled switch (device type 20) as the device store keeps them.
// Model: the parameters with their given bits, the conductances and the smooth
// law's cubic (set-up). Instance: 2 leg texts; node cells of terminals 1-2; the
// controlling element's name and branch equation; probe slot I.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/scaffold/record_bases.h"

#include <array>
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

template <class T> class CSWmodel : public GivenModelParent<CSWmodel<T>, CSWinstance<T>> {
public:
    using Real = typename T::Real;

    CSWmodel() = default;
    CSWmodel(const CSWmodel&) = default;
    CSWmodel(CSWmodel&&) noexcept = default;
    ~CSWmodel() override = default;

    bool Has(CswModelFlag f) const { return (given & f) != 0; }
    bool Smooth() const { return ih < Real(0); }

    Real ron = 0, roff = 0;
    Real it = 0, ih = 0; // after set-up ih < 0 selects the smooth law
    Real ioff = 0, ion = 0;
    Real gon = 0, goff = 0;
    Real cubicA = 0, cubicB = 0, cubicC = 0; // ln g = A x^3 + C x + B, x = ic - it
    std::uint8_t given = 0;
};

template <class T> class CSWinstance : public NodalInstance<CSWinstance<T>, CSWmodel<T>, 2> {
public:
    using Real = typename T::Real;

    std::int32_t stateBase = 0; // 2 state slots: switch state, conductance
    std::array<std::int32_t, 2> nodes{};
    std::int32_t ctrlBranch = 0;
    std::wstring controlName;
    // Matrix elements (row, column).
    Real* posPos = nullptr;
    Real* negPos = nullptr;
    Real* posNeg = nullptr;
    Real* negNeg = nullptr;
    // Smooth law only: (N1, control branch) and (N2, control branch).
    Real* posCtrl = nullptr;
    Real* negCtrl = nullptr;
    std::array<ProbeSlot<T>, 1> probes{}; // I
    bool onFlag = false;
};

extern template class CSWmodel<solver_traits::Binary64T>;
extern template class CSWmodel<solver_traits::Binary80T>;
extern template class CSWinstance<solver_traits::Binary64T>;
extern template class CSWinstance<solver_traits::Binary80T>;

} // namespace tarvex
