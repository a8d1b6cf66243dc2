// The record bases the device families share, over the registry's: a model
// whose given bits live in its word `given`, and an instance whose terminals
// are the first cells of its array `nodes`. Both read the member of the record
// class itself (its template argument), so a record keeps its own layout: the
// loads read their fields in the order the record gives them.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace tarvex {

// Bit k of M::given stands for parameter k (a setter sets it); M::given is an
// unsigned word, or an array of 64-bit words for more than 64 parameters.
template <class M, class I> class GivenModelParent : public ModelParent<M, I> {
public:
    bool Given(unsigned bit) const {
        const auto& given = static_cast<const M&>(*this).given;
        if constexpr (std::is_integral_v<std::remove_cvref_t<decltype(given)>>)
            return (given >> bit) & 1u;
        else
            return (given[bit / 64] >> (bit % 64)) & 1u;
    }
    void SetGiven(unsigned bit) { SetBit(bit, true); }
    void ClearGiven(unsigned bit) { SetBit(bit, false); }
    void SetBit(unsigned bit, bool value) {
        auto& given = static_cast<M&>(*this).given;
        if constexpr (std::is_integral_v<std::remove_cvref_t<decltype(given)>>)
            given = Flip(given, bit, value);
        else
            given[bit / 64] = Flip(given[bit / 64], bit % 64, value);
    }

private:
    template <class W> static W Flip(W word, unsigned bit, bool value) {
        const W mask = static_cast<W>(W{1} << bit);
        return static_cast<W>(value ? word | mask : word & static_cast<W>(~mask));
    }
};

// The record base of a type without leg texts: Leg and Leg2 refuse.
template <class M> class LeglessInstance : public PowerLegs<M, 0> {
public:
    std::wstring& Leg(std::int32_t) override { RaiseNoLegs(); }
    std::wstring& Leg2(std::int32_t) override { RaiseNoLegs(); }
};

// The leg texts of a type with Legs of them; none for 0.
template <class M, int Legs>
using InstanceLegs = std::conditional_t<Legs == 0, LeglessInstance<M>, PowerLegs<M, Legs>>;

// An instance that moves with the store and is never copied.
template <class M, int Legs> class MoveOnlyInstance : public InstanceLegs<M, Legs> {
public:
    MoveOnlyInstance() = default;
    MoveOnlyInstance(MoveOnlyInstance&&) noexcept = default;
    MoveOnlyInstance(const MoveOnlyInstance&) = delete;
    ~MoveOnlyInstance() override = default;
};

// Terminal i (1-based) of instance class I is I::nodes[i - 1], followed there by
// its internal nodes; Base gives the legs and whether the record copies.
template <class I, class Base> class NodeCells : public Base {
public:
    std::int32_t* Terminal(std::int32_t i) override {
        return &static_cast<I&>(*this).nodes[static_cast<std::size_t>(i - 1)];
    }
};

template <class I, class M, int Legs> using NodalInstance = NodeCells<I, MoveOnlyInstance<M, Legs>>;

// A type whose instances have neither legs nor terminals (a coupling, a block of cards).
template <class M> class TerminallessInstance : public MoveOnlyInstance<M, 0> {
public:
    std::int32_t* Terminal(std::int32_t) override { RaiseNoTerminals(); }
};

} // namespace tarvex

// Declares that the records Stem##model and Stem##instance are instantiated for
// both number types elsewhere: in the records source, by
// TARVEX_INSTANTIATE_DEVICE_STORE(Stem, index).
#define TARVEX_EXTERN_DEVICE_RECORDS(Stem)                                                                   \
    extern template class Stem##model<::tarvex::solver_traits::Binary64T>;                                   \
    extern template class Stem##model<::tarvex::solver_traits::Binary80T>;                                   \
    extern template class Stem##instance<::tarvex::solver_traits::Binary64T>;                                \
    extern template class Stem##instance<::tarvex::solver_traits::Binary80T>;
