// The hysteretic-core part of the inductor's set-up and temperature update.
#include "engine/devices/passive/ind/ind_core.h"

#include "engine/core/raise_format.h"

namespace tarvex {

// Prepares the core of a non-linear inductor in two stages. INDcoreSetup copies the nominal
// material values into the core, checks them and the geometry, and sets muSat; INDcoreTemperature
// later rescales Hc, Bs and Br and relies on the rest from set-up. Both finish with Reset, so K
// and the starting inductance match the values just written.
template <class T> void INDcoreSetup(INDinstance<T>& here, std::wstring_view name) {
    using Real = typename T::Real;
    HysteresisCore<T>& core = here.core;
    core.Hc = here.hc;
    core.Bs = here.bs;
    core.Br = here.br;
    // Without n the card's leading value counts the turns.
    if (core.N == 0) core.N = here.inductance;

    if (core.Hc == 0)
        RaiseTarvexErrorArgs(L"{:s}: Missing(or zero) coercive force(Hc) for non-linear inductor.", name);
    if (core.Bs == 0)
        RaiseTarvexErrorArgs(L"{:s}: Missing(or zero) saturation flux density(Bs) for non-linear inductor.",
                             name);
    if (core.Br == 0)
        RaiseTarvexErrorArgs(L"{:s}: Missing(or zero) remnant flux density(Br) for non-linear inductor.",
                             name);
    if (core.A == 0)
        RaiseTarvexErrorArgs(L"{:s}: Missing(or zero) cross sectional area for non-linear inductor.", name);
    if (core.Lm == 0)
        RaiseTarvexErrorArgs(L"{:s}: Missing(or zero) length of magnetic of core for non-linear inductor.",
                             name);
    if (core.N == 0)
        RaiseTarvexErrorArgs(L"{:s}: Missing(or zero) number of turns for non-linear inductor.", name);
    // Reset computes K = Hc * (Bs / Br - 1), which would be 0 for Br = Bs and make Ascending 0 / 0
    // at h = Hc.
    if (core.Br >= core.Bs)
        RaiseTarvexErrorArgs(
            L"{:s}: Remnant flux density(Br) must be less than saturation flux density(Bs) for "
            L"non-linear inductor.",
            name);

    // A core cannot saturate below the permeability of free space.
    if (here.relMuSat < 1) here.relMuSat = 1;
    core.muSat = here.relMuSat * static_cast<Real>(HysteresisCore<T>::kMu0);
    // Comes last because the starting slope includes muSat and the divisions need nonzero Br and
    // Lm.
    core.Reset();
}

template <class T> void INDcoreTemperature(INDinstance<T>& here, std::wstring_view name) {
    HysteresisCore<T>& core = here.core;
    const auto dT = here.tempActual - here.tnom;
    // Scales the instance's nominal values, not the core's, so repeated calls do not compound: hc
    // = 20, thc = -0.002 and dT = 50 give 18 each time.
    core.Hc = (1 + here.thc * dT) * here.hc;
    core.Bs = (1 + here.tbs * dT) * here.bs;
    core.Br = (1 + here.tbr * dT) * here.br;

    if (core.Hc <= 0)
        RaiseTarvexErrorArgs(L"{:s}: Coercive force(Hc) must be greater than zero @ Temp={:g}", name,
                             here.tempActual);
    if (core.Bs <= 0)
        RaiseTarvexErrorArgs(L"{:s}: Saturation flux density(Bs) must be greater than zero @ Temp={:g}", name,
                             here.tempActual);
    // Checked again because the two coefficients differ: Bs = 0.5 with tbs = -0.005 falls to 0.375
    // at dT = 50, below an unchanged Br of 0.4.
    if (core.Br >= core.Bs)
        RaiseTarvexErrorArgs(
            L"{:s}(Temp={:g}): Remnant flux density(Br={:g}) must be less than saturation flux "
            L"density(Bs={:g}) for non-linear inductor.",
            name, here.tempActual, core.Br, core.Bs);

    // The magnetic history does not survive a change of temperature.
    core.Reset();
    // The inductance at zero field on the mean curve, valid only after Reset.
    here.inductanceEff = core.inductance;
}

template void INDcoreSetup(INDinstance<solver_traits::Binary64T>&, std::wstring_view);
template void INDcoreSetup(INDinstance<solver_traits::Binary80T>&, std::wstring_view);
template void INDcoreTemperature(INDinstance<solver_traits::Binary64T>&, std::wstring_view);
template void INDcoreTemperature(INDinstance<solver_traits::Binary80T>&, std::wstring_view);

} // namespace tarvex
