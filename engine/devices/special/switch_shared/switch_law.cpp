/*
 * Turns full-off and full-on control values into a threshold and half-width, and fits the smooth
 * law's cubic from that half-width and the conductances.
 */
#include "engine/devices/special/switch_shared/switch_law.h"

#include <cmath>
#include <utility>

namespace tarvex {

template <class R> void SwitchLawFromOnOff(SwitchLaw<R>& law, R off, R on) {
    law.threshold = (off + on) / R(2);
    law.hysteresis = (off - on) / R(2);
    // For off = 1 and on = 0, 0.5 becomes -0.5 and the on and off values trade places.
    if (law.hysteresis > R(0)) {
        law.hysteresis = -law.hysteresis;
        std::swap(law.ron, law.roff);
        std::swap(law.gon, law.goff);
    }
}

template <class R> void SwitchCubic(const SwitchLaw<R>& law, R& a, R& b, R& c) {
    const R h = law.hysteresis;
    // Dividing by 4h³ makes ln g rise by ln gon - ln goff from x = h to x = -h.
    a = (std::log(law.gon) - std::log(law.goff)) / (R(4) * h * h * h);
    b = R(2) * a * h * h * h + std::log(law.goff);
    c = R(-3) * a * h * h;
}

template void SwitchLawFromOnOff(SwitchLaw<double>&, double, double);
template void SwitchLawFromOnOff(SwitchLaw<long double>&, long double, long double);
template void SwitchCubic(const SwitchLaw<double>&, double&, double&, double&);
template void SwitchCubic(const SwitchLaw<long double>&, long double&, long double&, long double&);

} // namespace tarvex
