// Axis growth of a view that follows a run.
#include "waveform/plot/plot_run_growth.h"

namespace tarvex {

// Old 0..1 and new -1..4: the gain is 4, below 1, above 3, so f is 0.75 and the axis becomes
// -2.2..7.6.
void GrowAxisForRun(double oldLow, double oldHigh, double& low, double& high) {
    const double gain = (high - low) - (oldHigh - oldLow);
    const double below = oldLow - low, above = high - oldHigh;
    const double f = below + above != 0.0 ? above / (below + above) : 0.5;
    low = low - 1.2 * gain * (1.0 - f);
    high = high + 1.2 * gain * f;
}

bool GrowHorizontalEndForRun(double xLow, double& xHigh, double x, bool reverse) {
    if (reverse ? xHigh <= x : xHigh >= x) return false;
    // The signed span serves both directions: xLow 0 and x 8 end at 10; reversed, xLow 10 and x 2
    // end at 0.
    xHigh = x + 0.25 * (x - xLow);
    return true;
}

} // namespace tarvex
