// The tagged parameter value that the value reader produces and the parameter
// setters consume. The alternative indices are fixed (ParamValueIndex): readers
// and setters agree on them, and the expression terms reuse the same variant.
// Code reads a value through the named accessors below, never by a bare index;
// an accessor on a value that holds another alternative throws
// std::bad_variant_access, as reading the wrong alternative always did.
#pragma once

#include "engine/circuit/device_quantity_ref.h"
#include "engine/expr/expression_owner.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tarvex {

// Placeholder alternatives that keep the fixed indices.
template <int N> struct UnusedParamAlternative {
    friend bool operator==(UnusedParamAlternative, UnusedParamAlternative) = default;
};

// What each alternative of a ParamVariant holds; 3, 9 and 10 are unused.
enum ParamValueIndex : std::size_t {
    kValueNone = 0,            // nothing was read
    kValueInteger = 1,         // an integer, and the 0/1 of a flag
    kValueReal = 2,            // a real number in the run's number type
    kValueText = 4,            // a string, a name
    kValueNode = 5,            // a node number
    kValueExpression = 6,      // an owned compiled expression
    kValueIntegerList = 7,     // a list of integers
    kValueRealList = 8,        // a list of reals (also a PWL list)
    kValueDeviceQuantity = 11, // a bound device quantity
};

template <class T>
using ParamVariant =
    std::variant<std::monostate, std::int64_t, typename T::Real, UnusedParamAlternative<3>, std::wstring,
                 std::uint32_t, ExprOwner<T>, std::vector<std::int32_t>, std::vector<typename T::Real>,
                 UnusedParamAlternative<9>, UnusedParamAlternative<10>, DeviceQuantityRef>;

// Tests of what a value holds.
template <class T> bool HasValue(const ParamVariant<T>& v) {
    return v.index() != kValueNone;
}
template <class T> bool HasInteger(const ParamVariant<T>& v) {
    return v.index() == kValueInteger;
}
template <class T> bool HasReal(const ParamVariant<T>& v) {
    return v.index() == kValueReal;
}
template <class T> bool HasText(const ParamVariant<T>& v) {
    return v.index() == kValueText;
}
template <class T> bool HasNode(const ParamVariant<T>& v) {
    return v.index() == kValueNode;
}
template <class T> bool HasExpression(const ParamVariant<T>& v) {
    return v.index() == kValueExpression;
}
template <class T> bool HasIntegerList(const ParamVariant<T>& v) {
    return v.index() == kValueIntegerList;
}
template <class T> bool HasRealList(const ParamVariant<T>& v) {
    return v.index() == kValueRealList;
}
template <class T> bool HasDeviceQuantity(const ParamVariant<T>& v) {
    return v.index() == kValueDeviceQuantity;
}

// The held value; the mutable forms let a setter take a list or an expression over.
template <class T> std::int64_t AsInteger(const ParamVariant<T>& v) {
    return std::get<kValueInteger>(v);
}
template <class T> typename T::Real AsReal(const ParamVariant<T>& v) {
    return std::get<kValueReal>(v);
}
template <class T> const std::wstring& AsText(const ParamVariant<T>& v) {
    return std::get<kValueText>(v);
}
template <class T> std::uint32_t AsNode(const ParamVariant<T>& v) {
    return std::get<kValueNode>(v);
}
template <class T> const ExprOwner<T>& AsExpression(const ParamVariant<T>& v) {
    return std::get<kValueExpression>(v);
}
template <class T> ExprOwner<T>& AsExpression(ParamVariant<T>& v) {
    return std::get<kValueExpression>(v);
}
template <class T> const std::vector<std::int32_t>& AsIntegerList(const ParamVariant<T>& v) {
    return std::get<kValueIntegerList>(v);
}
template <class T> const std::vector<typename T::Real>& AsRealList(const ParamVariant<T>& v) {
    return std::get<kValueRealList>(v);
}
template <class T> std::vector<typename T::Real>& AsRealList(ParamVariant<T>& v) {
    return std::get<kValueRealList>(v);
}
template <class T> const DeviceQuantityRef& AsDeviceQuantity(const ParamVariant<T>& v) {
    return std::get<kValueDeviceQuantity>(v);
}

} // namespace tarvex
