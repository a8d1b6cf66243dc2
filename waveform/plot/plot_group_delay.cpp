// Group delay from two raw phases.
#include "waveform/plot/plot_group_delay.h"

#include "engine/core/math_constants.h"

#include <cmath>

namespace tarvex {

double GroupDelayFromPhase(double phaseA, double phaseB, double xa, double xb) {
    if (xb == xa) return 0.0;
    double d = phaseB - phaseA;
    if (std::isfinite(d)) {
        // A difference of many turns is first brought within one step: the
        // stepping below then runs a few times at most.
        if (std::fabs(d) > 64.0 * kPi) d = std::fmod(d, kPi);
        if (std::fabs(d - kPi) < std::fabs(d)) {
            while (std::fabs(d - kPi) < std::fabs(d))
                d -= kPi;
        } else {
            while (std::fabs(d + kPi) < std::fabs(d))
                d += kPi;
        }
    }
    return -d / (2.0 * kPi * (xb - xa));
}

} // namespace tarvex
