// The rows of a model's real parameters kept by position in one array, made
// from one list of those parameters: a parameter's position in the array also
// names its id and its given mark (the first id and the first mark plus the
// position), so that the list gives only its keyword, position, help text and
// how its value is kept (JoinParamRows puts a table together from these and
// the rows written out).
#pragma once

#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_parts.h"
#include "engine/devices/registry/param_value_type.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

namespace tarvex {

// A parameter kept by position: its keyword, its element of the array, its
// help text and how its value is kept. Rows that share a position are aliases.
struct PositionalParam {
    const wchar_t* name;
    std::uint32_t index;
    const wchar_t* help;
    ParamStore store = ParamStore::Plain;
    double factor = 0;
};

namespace positional_rows_detail {

template <class T, class Record, auto Array, const auto& Params, std::uint32_t FirstId,
          std::uint32_t FirstMark, std::size_t... K>
constexpr ParamRowArray<ParamRow<T, Record>, sizeof...(K)> PositionalRowsOf(std::index_sequence<K...>) {
    return {{ParamRow<T, Record>{Params[K].name, FirstId + Params[K].index, kParamReal,
                                 At<Array>(Params[K].index), FirstMark + Params[K].index, Params[K].help,
                                 Params[K].store, Params[K].factor}...}};
}

} // namespace positional_rows_detail

// The rows of Params in their order, each kept in its element of the array
// member Array, with id FirstId + position and given mark FirstMark + position.
template <class T, class Record, auto Array, const auto& Params, std::uint32_t FirstId,
          std::uint32_t FirstMark = 0>
constexpr ParamRowArray<ParamRow<T, Record>, std::size(Params)> PositionalParamRows() {
    return positional_rows_detail::PositionalRowsOf<T, Record, Array, Params, FirstId, FirstMark>(
        std::make_index_sequence<std::size(Params)>());
}

} // namespace tarvex
