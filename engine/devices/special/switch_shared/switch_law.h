// What the voltage- and current-controlled switches share: the on/off form of
// their models (full-off and full-on control values instead of a threshold and
// a hysteresis) and the smooth law, in which ln g is a cubic in the control
// value x (relative to the threshold) that is flat where it meets ln goff at
// x = h and ln gon at x = -h (h < 0).
#pragma once

namespace tarvex {

template <class R> struct SwitchLaw {
    R threshold = 0;
    R hysteresis = 0;
    R ron = 0, roff = 0, gon = 0, goff = 0;
};

// The on/off form: the threshold halfway, the (negative) half-width of the band;
// an inverted switch (full off above full on) exchanges on and off instead.
template <class R> void SwitchLawFromOnOff(SwitchLaw<R>& law, R off, R on);

// ln g = a x^3 + c x + b between the band's ends (not finite for h = 0, where it is never used).
template <class R> void SwitchCubic(const SwitchLaw<R>& law, R& a, R& b, R& c);

} // namespace tarvex
