// The addition to the complex matrix that the bipolar devices' AC loads share.
#pragma once

namespace tarvex {

// Adds g + jb to the complex element whose real part `e` points at (none: an
// element set-up did not make because the instance does not use it).
template <class R> void BipolarAddComplex(R* e, R g, R b = R(0)) {
    if (!e) return;
    e[0] += g;
    e[1] += b;
}

} // namespace tarvex
