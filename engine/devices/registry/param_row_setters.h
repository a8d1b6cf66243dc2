// A device's parameter table and setter made from its rows, once for every
// device whose setter is nothing but the look-up of the id in its rows: the
// table the card reader and the listings read, and the setter for both number
// types, of the type its descriptor slot names.
#pragma once

#include "engine/core/solver_traits.h"
#include "engine/devices/registry/device_slots.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_parts.h"
#include "engine/devices/registry/parameter_row.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace tarvex {

// The rows of a table written out, or joined from parts (JoinParamRows).
template <class Row, std::size_t N> constexpr const Row (&RowListOf(const Row (&rows)[N]))[N] {
    return rows;
}
template <class Row, std::size_t N> constexpr const Row (&RowListOf(const ParamRowArray<Row, N>& joined))[N] {
    return joined.rows;
}

// What a setter does before its look-up when nothing else is to be done first.
inline void NothingBeforeParam() {}

} // namespace tarvex

// The setter of records Record<T> that the slot hands over as Generic*, over
// the row template Rows<T> (an array of rows or a ParamRowArray): it calls
// First() and looks the id up in the rows. Alone, it serves a device that
// builds its table itself.
#define TARVEX_PARAM_SETTER_BY_ROWS(Setter, Record, Generic, Slot, Rows, First)                              \
    template <class T>                                                                                       \
    std::uint32_t Setter(::tarvex::RegistryCommonState& settings, std::uint32_t id,                          \
                         ::tarvex::ParamVariant<T>* value, ::tarvex::Generic* record) {                      \
        First();                                                                                             \
        return ::tarvex::SetParamByRows(settings, static_cast<Record<T>&>(*record),                          \
                                        ::tarvex::RowListOf(Rows<T>), id, *value);                           \
    }                                                                                                        \
    TARVEX_INSTANTIATE_SLOT(Slot, Setter)

// A parameter table (declared by the device header with its size, which the
// rows must fill) and its setter.
#define TARVEX_PARAMS_BY_ROWS(Table, Setter, Record, Generic, Slot, Rows, First)                             \
    constexpr std::remove_const_t<decltype(Table)> Table =                                                   \
        ::tarvex::ParameterRowsOf(::tarvex::RowListOf(Rows<::tarvex::solver_traits::Binary64T>));            \
    TARVEX_PARAM_SETTER_BY_ROWS(Setter, Record, Generic, Slot, Rows, First)

// The instance setter `Name` of the instance class `Instance` and the model
// setter, for a device whose table is built apart.
#define TARVEX_INSTANCE_PARAM_SETTER(Name, Instance, Rows)                                                   \
    TARVEX_PARAM_SETTER_BY_ROWS(Name, Instance, GENinstance, InstanceParamSlot, Rows,                        \
                                ::tarvex::NothingBeforeParam)
#define TARVEX_MODEL_PARAM_SETTER(Name, Model, Rows)                                                         \
    TARVEX_PARAM_SETTER_BY_ROWS(Name, Model, GENmodel, ModelParamSlot, Rows, ::tarvex::NothingBeforeParam)

// Stem##instanceParamTable and Stem##param over the rows of Stem##instance<T>,
// and Stem##modelParamTable and Stem##mParam over those of Stem##model<T>; the
// _AFTER forms call First() before each look-up (for a device whose load keeps
// copies of what a parameter changes).
#define TARVEX_INSTANCE_PARAMS_BY_ROWS_AFTER(Stem, Rows, First)                                              \
    TARVEX_PARAMS_BY_ROWS(Stem##instanceParamTable, Stem##param, Stem##instance, GENinstance,                \
                          InstanceParamSlot, Rows, First)
#define TARVEX_MODEL_PARAMS_BY_ROWS_AFTER(Stem, Rows, First)                                                 \
    TARVEX_PARAMS_BY_ROWS(Stem##modelParamTable, Stem##mParam, Stem##model, GENmodel, ModelParamSlot, Rows,  \
                          First)
#define TARVEX_INSTANCE_PARAMS_BY_ROWS(Stem, Rows)                                                           \
    TARVEX_INSTANCE_PARAMS_BY_ROWS_AFTER(Stem, Rows, ::tarvex::NothingBeforeParam)
#define TARVEX_MODEL_PARAMS_BY_ROWS(Stem, Rows)                                                              \
    TARVEX_MODEL_PARAMS_BY_ROWS_AFTER(Stem, Rows, ::tarvex::NothingBeforeParam)

// Both, for a device with instance and model rows.
#define TARVEX_DEVICE_PARAMS_BY_ROWS(Stem, InstanceRows, ModelRows)                                          \
    TARVEX_INSTANCE_PARAMS_BY_ROWS(Stem, InstanceRows)                                                       \
    TARVEX_MODEL_PARAMS_BY_ROWS(Stem, ModelRows)
