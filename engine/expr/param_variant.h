// The tagged parameter value that the value reader produces and the parameter
// setters consume. Alternative indices are fixed: 0 no value, 1 integer,
// 2 real, 4 wide string, 5 node number, 6 owned expression, 7 integer list,
// 8 real list, 11 a bound device quantity; 3, 9 and 10 are not used.
#pragma once

#include "engine/circuit/device_quantity_ref.h"
#include "engine/expr/expression_owner.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tarvex {

// Placeholder alternatives that keep the fixed indices.
template <int N> struct UnusedParamAlternative {
    friend bool operator==(UnusedParamAlternative, UnusedParamAlternative) = default;
};

template <class T>
using ParamVariant =
    std::variant<std::monostate, std::int64_t, typename T::Real, UnusedParamAlternative<3>, std::wstring,
                 std::uint32_t, ExprOwner<T>, std::vector<std::int32_t>, std::vector<typename T::Real>,
                 UnusedParamAlternative<9>, UnusedParamAlternative<10>, DeviceQuantityRef>;

} // namespace tarvex
