/*
 * Packs the ten arguments into a SpectPlanInputs and returns SPECTplanDuration's result unchanged,
 * -1 included, so a caller needs only standard types. Seven doubles stand side by side in the
 * signature, so swapped arguments would still compile.
 */
#include "engine/devices/special/spect/fra_schedule.h"

#include "engine/devices/special/spect/spect_device.h"

namespace tarvex {

double FraScheduleDuration(const std::vector<double>& flist, const std::vector<double>& nmax, bool tsettleGiven,
                           double delay, double fstart, double fend, double pointsPerOctave, double fcoarse,
                           double tavgmin, double tsettle) {
    SpectPlanInputs in;
    in.flist = flist;
    in.nmax = nmax;
    in.tsettleGiven = tsettleGiven;
    in.delay = delay;
    in.fstart = fstart;
    in.fend = fend;
    in.oct = pointsPerOctave;
    in.fcoarse = fcoarse;
    in.tavgmin = tavgmin;
    in.tsettle = tsettle;
    return SPECTplanDuration(in);
}

} // namespace tarvex
