// The comparison of a BSIM model card's version text with the version a model
// of this program evaluates, shared by the BSIM3 and BSIM4 parameter checks.
#pragma once

#include <string_view>

namespace tarvex {

// True when `given` is empty, or when its first component equals the
// supported one and the first later component that differs is smaller;
// missing components count as 0, and text past the supported version's
// components must read as 0. Components are separated by '.', ' ' or tab. A
// component that does not start with a number makes the version unrecognized.
bool BSIMversionCheck(std::wstring_view supported, std::wstring_view given);

} // namespace tarvex
