// The group delay of one interval of a phase curve, shared by the plotting, the
// vertical autorange and the cursors of the group-delay display.
#pragma once

namespace tarvex {

// Raw phases in radians at abscissas xa and xb: their difference is brought
// towards 0 in steps of pi (a wrapped atan2), then -dphi / (2 pi (xb - xa));
// 0 for xb = xa.
double GroupDelayFromPhase(double phaseA, double phaseB, double xa, double xb);

} // namespace tarvex
