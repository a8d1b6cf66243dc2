// Records of the Gummel-Poon bipolar transistor (device type 2) as the device store keeps them.
// Instance: 4 leg texts; node cells of terminals 1-4 then 4 internal nodes; probe slots Ic Ib Is Ie.
// The model may own the parasitic-transistor block; a copied model gets its own.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <array>
#include <cstdint>
#include <memory>

namespace tarvex {

// Values and given flags of the parasitic-transistor parameters, in this order:
// p_is, p_bf, p_nf, p_vaf, p_ikf, p_tikf1, p_tikf2, p_isc, p_nc, p_xtb, p_eg, p_xti, p_renode.
template <class T> struct BJTparasiticBlock {
    std::array<typename T::Real, 13> value{};
    std::array<std::uint8_t, 13> given{};
};

// The bipolar model's parameter fields.
template <class M, class I> class BJTmodelBase : public ModelParent<M, I> {
public:
    BJTmodelBase() = default;
    BJTmodelBase(const BJTmodelBase&) = default;
    BJTmodelBase(BJTmodelBase&&) noexcept = default;
    ~BJTmodelBase() override = default;
};

template <class T> class BJTmodel : public BJTmodelBase<BJTmodel<T>, BJTinstance<T>> {
public:
    BJTmodel() = default;
    BJTmodel(const BJTmodel& other)
        : BJTmodelBase<BJTmodel<T>, BJTinstance<T>>(other),
          parasitic(other.parasitic ? std::make_unique<BJTparasiticBlock<T>>(*other.parasitic) : nullptr) {}
    BJTmodel(BJTmodel&&) noexcept = default;
    ~BJTmodel() override = default;

    std::unique_ptr<BJTparasiticBlock<T>> parasitic; // none until a p_ parameter is given
};

template <class T> class BJTinstance : public PowerLegs<BJTmodel<T>, 4> {
public:
    BJTinstance() = default;
    BJTinstance(BJTinstance&&) noexcept = default;
    BJTinstance(const BJTinstance&) = delete;
    ~BJTinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 8> nodes{};
    std::array<ProbeSlot<T>, 4> probes{}; // Ic, Ib, Is, Ie
};

extern template class BJTmodel<solver_traits::Binary64T>;
extern template class BJTmodel<solver_traits::Binary80T>;
extern template class BJTinstance<solver_traits::Binary64T>;
extern template class BJTinstance<solver_traits::Binary80T>;

} // namespace tarvex
