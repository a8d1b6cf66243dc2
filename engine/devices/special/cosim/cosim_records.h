// Records of the co-simulation device (device type 39) as the device store keeps them.
// Instance: no leg texts; node cells of terminals 1-32.
// The chip-state object moves with its record when the instance vector grows.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>
#include <memory>

namespace tarvex {

// The per-instance state of a co-simulated chip; owned by its instance record.
class COSIMchipState {
public:
    COSIMchipState() = default;
    COSIMchipState(const COSIMchipState&) = delete;
    COSIMchipState& operator=(const COSIMchipState&) = delete;
    virtual ~COSIMchipState();
};

template <class T> class COSIMmodel : public ModelParent<COSIMmodel<T>, COSIMinstance<T>> {
public:
    COSIMmodel() = default;
    COSIMmodel(const COSIMmodel&) = default;
    COSIMmodel(COSIMmodel&&) noexcept = default;
    ~COSIMmodel() override = default;
};

template <class T> class COSIMinstance : public PowerLegs<COSIMmodel<T>, 0> {
public:
    COSIMinstance() = default;
    COSIMinstance(COSIMinstance&&) noexcept = default;
    COSIMinstance(const COSIMinstance&) = delete;
    ~COSIMinstance() override = default;

    std::wstring& Leg(std::int32_t) override { RaiseNoLegs(); }
    std::wstring& Leg2(std::int32_t) override { RaiseNoLegs(); }
    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 32> nodes{};
    std::unique_ptr<COSIMchipState> chipState; // made by the device set-up per live instance
};

extern template class COSIMmodel<solver_traits::Binary64T>;
extern template class COSIMmodel<solver_traits::Binary80T>;
extern template class COSIMinstance<solver_traits::Binary64T>;
extern template class COSIMinstance<solver_traits::Binary80T>;

} // namespace tarvex
