// Records of the behavioural source (device type 1) as the device store keeps them.
// Instance: 2 leg texts; node cells of terminals 1-2; probe slots I.
// The laplace reference may hold the marker 1, which owns nothing.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/expr/expression_owner.h"

#include <array>
#include <cstdint>

namespace tarvex {

// Owning reference of the "laplace" expression. Besides null and an owned
// expression it may hold the marker 1, which stands for an expression the
// record does not own: the marker is never released.
template <class T> class LaplaceExprRef {
public:
    LaplaceExprRef() = default;
    LaplaceExprRef(LaplaceExprRef&& other) noexcept : m_expression(other.m_expression) {
        other.m_expression = nullptr;
    }
    LaplaceExprRef(const LaplaceExprRef&) = delete;
    LaplaceExprRef& operator=(const LaplaceExprRef&) = delete;
    LaplaceExprRef& operator=(LaplaceExprRef&&) = delete;
    ~LaplaceExprRef() { Release(); }

    // Takes over `expression`, releasing what the reference held.
    void Reset(CompiledExpression<T>* expression) noexcept {
        Release();
        m_expression = expression;
    }
    void SetMarker() noexcept { Reset(Marker()); }
    bool IsMarker() const { return m_expression == Marker(); }
    // The owned expression; null for none and for the marker.
    CompiledExpression<T>* get() const { return IsMarker() ? nullptr : m_expression; }

private:
    static CompiledExpression<T>* Marker() {
        return reinterpret_cast<CompiledExpression<T>*>(std::uintptr_t{1});
    }
    void Release() noexcept {
        if (reinterpret_cast<std::uintptr_t>(m_expression) > 1) ReleaseCompiledExpression(m_expression);
        m_expression = nullptr;
    }

    CompiledExpression<T>* m_expression = nullptr;
};

template <class T> class ASRCmodel : public ModelParent<ASRCmodel<T>, ASRCinstance<T>> {
public:
    ASRCmodel() = default;
    ASRCmodel(const ASRCmodel&) = default;
    ASRCmodel(ASRCmodel&&) noexcept = default;
    ~ASRCmodel() override = default;
};

template <class T> class ASRCinstance : public PowerLegs<ASRCmodel<T>, 2> {
public:
    ASRCinstance() = default;
    ASRCinstance(ASRCinstance&&) noexcept = default;
    ASRCinstance(const ASRCinstance&) = delete;
    ~ASRCinstance() override = default;

    std::int32_t* Terminal(std::int32_t i) override { return &nodes[static_cast<std::size_t>(i - 1)]; }

    std::array<std::int32_t, 2> nodes{};
    std::array<ProbeSlot<T>, 1> probes{};    // I
    ExprOwner<T> expression;                 // the "v", "i", "r" or "p" expression
    LaplaceExprRef<T> laplace;               // the "laplace" expression, or the marker 1
    InstanceHandle cparHandle = kNoInstance; // the parallel capacitor made for "cpar"
};

extern template class ASRCmodel<solver_traits::Binary64T>;
extern template class ASRCmodel<solver_traits::Binary80T>;
extern template class ASRCinstance<solver_traits::Binary64T>;
extern template class ASRCinstance<solver_traits::Binary80T>;

} // namespace tarvex
