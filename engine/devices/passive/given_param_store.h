// The store of the parameter setters whose records keep one "given" flag per
// value: the value and its flag are written together.
#pragma once

namespace tarvex {

template <class R> void StoreGiven(R& field, bool& given, R value) {
    field = value;
    given = true;
}

} // namespace tarvex
