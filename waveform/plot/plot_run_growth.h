// How the axes of a fitted view grow while a run streams into it: more than the
// traces need, so that full redraws stay rare.
#pragma once

namespace tarvex {

// An axis whose traces left [oldLow, oldHigh] for [low, high] grows by 1.2 times
// the gain in span beyond them, on each side in proportion to how far the
// traces went out there. low and high are replaced.
void GrowAxisForRun(double oldLow, double oldHigh, double& low, double& high);
// The horizontal axis ends a quarter of the shown span beyond the last axis
// value x once x has passed its end (reverse: gone below it). True when it grew.
bool GrowHorizontalEndForRun(double xLow, double& xHigh, double x, bool reverse);

} // namespace tarvex
