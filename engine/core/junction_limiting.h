// Newton-step limiting of the controlling voltages of semiconductor loads, and
// the Meyer gate capacitances of the simple MOSFET models. Each limiter returns
// the limited voltage and sets *check to 1 exactly when that differs from vnew;
// it never clears *check, so one byte collects every limit of a load. Volts and
// farads; the number type's own precision throughout.
#pragma once

#include "engine/core/solver_traits.h"

#include <cstdint>

namespace tarvex {

// Drain-source voltage: steps are capped around the 3.5 V knee.
template <class T> RealOf<T> DEVlimvds(std::uint8_t* check, RealOf<T> vnew, RealOf<T> vold);

// Gate voltage of a FET with threshold vto: steps are capped by the distance from
// threshold, and a device that is off is not switched far on in one step.
template <class T> RealOf<T> DEVfetlim(std::uint8_t* check, RealOf<T> vnew, RealOf<T> vold, RealOf<T> vto);

// Junction voltage: a forward step past the critical voltage vcrit is made
// logarithmic in the thermal voltage vt; very large steps are cut to 500 V. The
// extended-precision form does not limit reverse steps logarithmically.
template <class T>
RealOf<T> DEVpnjlim(std::uint8_t* check, RealOf<T> vnew, RealOf<T> vold, RealOf<T> vt, RealOf<T> vcrit);

// Meyer's gate-source, gate-drain and gate-bulk capacitances (halves of the
// totals, as the charge model splits them) for oxide capacitance cox, turn-on
// voltage von, saturation voltage vdsat and surface potential phi.
template <class T>
void DEVqmeyer(RealOf<T>* capgs, RealOf<T>* capgd, RealOf<T>* capgb, RealOf<T> vgs, RealOf<T> vgd,
               RealOf<T> von, RealOf<T> vdsat, RealOf<T> phi, RealOf<T> cox);

} // namespace tarvex
