// The hysteretic-core part of an inductor's set-up and temperature update:
// checks of the core parameters (messages name the instance), the temperature
// scaling of Hc, Bs and Br, and the reset of the magnetic history.
#pragma once

#include "engine/devices/passive/ind/ind_records.h"

#include <string_view>

namespace tarvex {

// Set-up of a hysteretic instance (m != 0): copies hc, bs, br into the core,
// takes the turns from `inductance` when `n` is absent, checks, fixes the
// saturation permeability and resets the core. `name` is the display name.
template <class T> void INDcoreSetup(INDinstance<T>& here, std::wstring_view name);
// Temperature update of a hysteretic instance (tempActual and tnom already
// set): scales, checks at the temperature, resets; inductanceEff becomes the
// core's initial inductance.
template <class T> void INDcoreTemperature(INDinstance<T>& here, std::wstring_view name);

} // namespace tarvex
