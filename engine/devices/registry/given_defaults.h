// The defaults of a record's parameters as a table: each row names a given bit,
// a field and the value the field takes when the card did not give the
// parameter (a model's Given, an instance's Has), applied in the table's order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvex {

template <class Record, class R, class Bit = unsigned> struct GivenDefault {
    Bit bit;
    R Record::*field;
    R value;
};

// Every field of the table whose parameter the model was not given.
template <class M, class R, class Bit, std::size_t N>
void DefaultUngivenModelFields(M& model, const GivenDefault<M, R, Bit> (&defaults)[N]) {
    for (const GivenDefault<M, R, Bit>& d : defaults)
        if (!model.Given(d.bit)) model.*d.field = d.value;
}

// Every field of the table whose parameter the instance was not given.
template <class I, class R, class Bit, std::size_t N>
void DefaultUngivenInstanceFields(I& here, const GivenDefault<I, R, Bit> (&defaults)[N]) {
    for (const GivenDefault<I, R, Bit>& d : defaults)
        if (!here.Has(d.bit)) here.*d.field = d.value;
}

} // namespace tarvex
