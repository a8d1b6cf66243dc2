// What the card reader and the listings see of a parameter table: a row of
// keyword, id and value type, and the fixed-size table a device makes of these
// rows from its own parameter rows (engine/devices/registry/model_param_fields.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvex {

// A row of a parameter table: keyword (lower case), the device's own id, and
// how the netlist reader reads the value (ParamValueType flags; a string list is
// 0x8020).
struct ParameterRow {
    const wchar_t* name;
    std::uint32_t id;
    std::uint32_t valueType;
};

// N rows in table order, as one object so that a constant expression can make it.
template <std::size_t N> struct ParameterRowTable {
    ParameterRow rows[N];
};

} // namespace tarvex
