// Exclusive ownership of a compiled behavioural expression by a device record
// or a parameter value. The expression engine defines the object and its
// release; records only hold, hand over and release it.
#pragma once

#include <memory>

namespace tarvex {

template <class T> struct CompiledExpression;

// Destroys the expression and everything it owns; null releases nothing.
// Defined by the expression engine.
template <class T> void ReleaseCompiledExpression(CompiledExpression<T>* expression) noexcept;

template <class T> struct ExprRelease {
    void operator()(CompiledExpression<T>* expression) const noexcept {
        ReleaseCompiledExpression(expression);
    }
};

template <class T> using ExprOwner = std::unique_ptr<CompiledExpression<T>, ExprRelease<T>>;

} // namespace tarvex
