// The part of a matrix load that comes out the same at every load: the serial
// loads of devices whose additions depend only on their parameters (the
// resistors), made first after the clear when nothing stamps before them. A
// real load keeps the values they leave in the matrix, one per sorted element,
// and the next load's clear writes those instead of zeros and leaves the
// devices out: the same additions in the same order, made once.
//
// A process-wide count of the changes that can alter the kept values: the
// matrix's element list sorted anew (which follows every new element or
// fill-in), such a device set up, its parameters or its temperature changed, a
// job's device lists gathered. Kept values serve only while the count is the
// one they were taken at. The capacitor load's records of its instances follow
// the same count, which the capacitors' set-up, temperature update and
// parameters move too.
#pragma once

#include <cstdint>

namespace tarvex {

std::uint64_t ConstantLoadEpoch();
void ChangeConstantLoads();

} // namespace tarvex
