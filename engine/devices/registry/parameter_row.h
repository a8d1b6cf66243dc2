// What the card reader and the listings see of a parameter table: a row of
// keyword, id and value type, the fixed-size table a device makes of these
// rows from its own parameter rows (engine/devices/registry/model_param_fields.h),
// and the declaration of a device's tables for its header.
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

// Declares a device's instance (model) parameter table of N rows, which its
// parameters source makes of its rows, and the rows as Stem##instanceParams
// (Stem##modelParams), as the descriptor, the card reader and the tests read them.
#define TARVEX_INSTANCE_PARAM_TABLE(Stem, N)                                                                 \
    extern const ::tarvex::ParameterRowTable<N> Stem##instanceParamTable;                                    \
    inline constexpr const ::tarvex::ParameterRow(&Stem##instanceParams)[N] = Stem##instanceParamTable.rows;
#define TARVEX_MODEL_PARAM_TABLE(Stem, N)                                                                    \
    extern const ::tarvex::ParameterRowTable<N> Stem##modelParamTable;                                       \
    inline constexpr const ::tarvex::ParameterRow(&Stem##modelParams)[N] = Stem##modelParamTable.rows;
// Both tables of a device with instance and model parameters.
#define TARVEX_DEVICE_PARAM_TABLES(Stem, InstanceRows, ModelRows)                                            \
    TARVEX_INSTANCE_PARAM_TABLE(Stem, InstanceRows)                                                          \
    TARVEX_MODEL_PARAM_TABLE(Stem, ModelRows)
