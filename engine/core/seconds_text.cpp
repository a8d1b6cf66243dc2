/*
 * Ascending limits on |t| are tested in turn and the first match sets the unit: 2.5e-6 gives 2.5
 * µs.
 */
#include "engine/core/seconds_text.h"

#include "engine/core/raise_format.h"

#include <cmath>

namespace tarvex {

std::wstring FormatSecondsText(double t, bool asciiMicro) {
    // Without this case zero would pass the first limit and read "0 fs".
    if (t == 0) return FormatWide(L"{:g} s", t);
    const double m = std::fabs(t);
    if (m < 1e-12) return FormatWide(L"{:g} fs", t * 1e15);
    if (m < 1e-9) return FormatWide(L"{:g} ps", t * 1e12);
    if (m < 1e-6) return FormatWide(L"{:g} ns", t * 1e9);
    if (m < 1e-3) return FormatWide(asciiMicro ? L"{:g} us" : L"{:g} \u00B5s", t * 1e6);
    if (m < 1) return FormatWide(L"{:g} ms", t * 1e3);
    return FormatWide(L"{:g} s", t);
}

} // namespace tarvex
