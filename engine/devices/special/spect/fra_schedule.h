// The FRA source's schedule length for the front end's FRA editor, without the
// device's headers: the same plan the device simulates.
#pragma once

#include <vector>

namespace tarvex {

// The simulated time the schedule needs (its last point; 0 for an empty one),
// or -1 when a setting is out of range; an empty nmax list is the device's default.
double FraScheduleDuration(const std::vector<double>& flist, const std::vector<double>& nmax, bool tsettleGiven,
                           double delay, double fstart, double fend, double pointsPerOctave, double fcoarse,
                           double tavgmin, double tsettle);

} // namespace tarvex
