// Table-driven model setters of the semiconductor devices: a real parameter id
// names the model field it fills, how the value is stored and its given bit.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace tarvex {

// How a real model parameter is stored: as given, as its magnitude, or a
// Celsius temperature in kelvin.
enum class ParamStore : std::uint8_t { Plain, Absolute, Celsius };
inline constexpr int kNoGivenBit = -1;

template <class Model, class R> struct RealParamField {
    std::uint32_t id;
    R Model::*field;
    int givenBit;
    ParamStore store = ParamStore::Plain;
};

template <class Field, std::size_t N> const Field* FindParamField(const Field (&fields)[N], std::uint32_t id) {
    for (const Field& f : fields)
        if (f.id == id) return &f;
    return nullptr;
}

// Stores v in the field the row names and sets its given bit (when it has one).
template <class Model, class R> void StoreParamField(Model& model, const RealParamField<Model, R>& f, R v) {
    switch (f.store) {
    case ParamStore::Plain: model.*(f.field) = v; break;
    case ParamStore::Absolute: model.*(f.field) = std::fabs(v); break;
    case ParamStore::Celsius: model.*(f.field) = v + R(273.15); break;
    }
    if (f.givenBit != kNoGivenBit) model.SetGiven(static_cast<unsigned>(f.givenBit));
}

} // namespace tarvex
