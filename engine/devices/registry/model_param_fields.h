// Table-driven parameter setters of the devices: a row names the record field
// a parameter id fills, how the value is stored and how it is marked given. A
// model row marks its bit through the model's SetGiven; an instance row sets
// its mask in the instance's flag word (the word the row type names).
#pragma once

#include "engine/expr/param_variant.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace tarvex {

// How a real parameter is stored: as given, as its magnitude, or a Celsius
// temperature in kelvin.
enum class ParamStore : std::uint8_t { Plain, Absolute, Celsius };
inline constexpr int kNoGivenBit = -1;

template <class R> R StoredParamValue(ParamStore store, R v) {
    switch (store) {
    case ParamStore::Absolute:
        return std::fabs(v);
    case ParamStore::Celsius:
        return v + R(273.15);
    default:
        return v;
    }
}

template <class Model, class R> struct RealParamField {
    std::uint32_t id;
    R Model::*field;
    int givenBit;
    ParamStore store = ParamStore::Plain;
};

template <class Field, std::size_t N>
const Field* FindParamField(const Field (&fields)[N], std::uint32_t id) {
    for (const Field& f : fields)
        if (f.id == id) return &f;
    return nullptr;
}

// Stores v in the field the row names and sets its given bit (when it has one).
template <class Model, class R> void StoreParamField(Model& model, const RealParamField<Model, R>& f, R v) {
    model.*(f.field) = StoredParamValue(f.store, v);
    if (f.givenBit != kNoGivenBit) model.SetGiven(static_cast<unsigned>(f.givenBit));
}

// What a row of an instance table does with its value.
enum class ParamRowKind : std::uint8_t {
    Real,     // stored in fields[0], marked by masks[0]
    Flag,     // masks[0] set for a value other than 0, cleared for 0
    Presence, // masks[0] set whatever the value (the keyword's presence counts)
    RealList, // entry k of a list of 1 to `count` values in fields[k], marked by masks[k]
};

template <class P> struct MemberPointer;
template <class C, class M> struct MemberPointer<M C::*> {
    using Class = C;
    using Type = M;
};

// A row of an instance table. Word points at the instance's flag word, in
// which the row sets its given masks; the instance class declares Real.
template <auto Word> struct InstanceParamRow {
    using Record = typename MemberPointer<decltype(Word)>::Class;
    using Mask = typename MemberPointer<decltype(Word)>::Type;
    using R = typename Record::Real;

    // A real parameter.
    constexpr InstanceParamRow(std::uint32_t id, R Record::*field, Mask mask,
                               ParamStore store = ParamStore::Plain)
        : id(id), kind(ParamRowKind::Real), fields{field}, masks{mask}, store(store) {}
    // A flag (Flag or Presence).
    constexpr InstanceParamRow(std::uint32_t id, ParamRowKind kind, Mask mask)
        : id(id), kind(kind), masks{mask} {}
    // A list of up to `count` reals.
    constexpr InstanceParamRow(std::uint32_t id, std::array<R Record::*, 3> fields, std::array<Mask, 3> masks,
                               std::uint8_t count)
        : id(id), kind(ParamRowKind::RealList), fields(fields), masks(masks), count(count) {}

    std::uint32_t id;
    ParamRowKind kind;
    std::array<R Record::*, 3> fields{};
    std::array<Mask, 3> masks{};
    ParamStore store = ParamStore::Plain;
    std::uint8_t count = 1;
};

// The answer of a look-up that found no row of the id (a setter's own cases come next).
inline constexpr std::uint32_t kNoParamRow = 0xFFFFFFFFu;

// Stores `value` by the row of that id: 0 when stored, 5 when refused (a list of
// another length), kNoParamRow when no row has the id.
template <class Instance, auto Word, std::size_t N, class T>
std::uint32_t StoreParamById(Instance& record, const InstanceParamRow<Word> (&rows)[N], std::uint32_t id,
                             const ParamVariant<T>& value) {
    using Row = InstanceParamRow<Word>;
    using Mask = typename Row::Mask;
    const Row* row = FindParamField(rows, id);
    if (!row) return kNoParamRow;
    Mask& word = record.*Word;
    const auto mark = [&word](Mask mask) { word = static_cast<Mask>(word | mask); };
    switch (row->kind) {
    case ParamRowKind::Real:
        record.*(row->fields[0]) = StoredParamValue(row->store, typename Row::R(AsReal(value)));
        mark(row->masks[0]);
        return 0;
    case ParamRowKind::Flag:
        if (AsInteger(value) != 0)
            mark(row->masks[0]);
        else
            word = static_cast<Mask>(word & static_cast<Mask>(~row->masks[0]));
        return 0;
    case ParamRowKind::Presence:
        mark(row->masks[0]);
        return 0;
    case ParamRowKind::RealList: {
        const auto& list = AsRealList(value);
        if (list.empty() || list.size() > row->count) return 5;
        for (std::size_t k = 0; k < list.size(); ++k) {
            record.*(row->fields[k]) = list[k];
            mark(row->masks[k]);
        }
        return 0;
    }
    }
    return 5;
}

// The same for a model table.
template <class Model, class R, std::size_t N, class T>
std::uint32_t StoreParamById(Model& model, const RealParamField<Model, R> (&fields)[N], std::uint32_t id,
                             const ParamVariant<T>& value) {
    const RealParamField<Model, R>* f = FindParamField(fields, id);
    if (!f) return kNoParamRow;
    StoreParamField(model, *f, R(AsReal(value)));
    return 0;
}

// A setter whose every parameter has a row: 5 for an id without one.
template <class Record, class Rows, class T>
std::uint32_t SetParamByRows(Record& record, const Rows& rows, std::uint32_t id,
                             const ParamVariant<T>& value) {
    const std::uint32_t answer = StoreParamById(record, rows, id, value);
    return answer == kNoParamRow ? 5 : answer;
}

} // namespace tarvex
