// The per-function defaults and refusals of special-function set-up: the first
// block runs after the generic output stage (and may replace its levels), the
// second after the device references.
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/special/tv/tv_device.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace tarvex {

namespace {

// An explicit zero counts the same as a missing value here. Callers use it mostly for resistances
// and currents that are later divided by, where a zero could not serve.
template <class T> bool GivenNonZero(const TVinstance<T>& here, unsigned bit, typename T::Real value) {
    return here.Has(bit) && value != typename T::Real(0);
}

// Expects vhigh and vlow to be settled already, since the default threshold is their midpoint:
// levels of 5 and 0 give ref 2.5. The on-time function takes 0 instead.
template <class T> void LogicDefaults(TVinstance<T>& here, std::uint32_t code, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    if (!here.Has(kTvRefGiven)) here.ref = code == kTvOnTime ? R(0) : (here.vhigh + here.vlow) / R(2);
    // Turns ic from a level into a logic state, so ref has to be settled first. With ref 2.5, an
    // ic of 3 becomes 1, while 2.5 becomes 0 because the comparison is strict; a missing ic also
    // gives 0.
    here.ic = here.Has(kTvIcGiven) && here.ic > here.ref ? R(1) : R(0);
    if (here.Has(kTvTauGiven)) {
        if (here.Has(kTvCoutGiven))
            RaiseTarvexErrorArgs(L"Please specify only one of Cout and Tau: {:s}", TVdisplayName(here));
        if (here.trise != R(0))
            RaiseTarvexErrorArgs(
                L"Time constants and rise/fall times cannot be specified for the same part: {:s}",
                TVdisplayName(here));
        // The time constant becomes a capacitance through the mean of the two output conductances:
        // tau 1e-6 with both at 0.01 gives 1e-8. A given Cout would compete for the same field,
        // which is why the pair is refused above.
        here.cout = here.tau * R(0.5) * (here.gLow + here.gHigh);
    }
    if (code == kTvOnTime) {
        // An infinite maxon stands for no upper limit on the on time. The checks further down
        // concern other functions, so returning here skips nothing for this one.
        if (!here.Has(kTvMaxonGiven)) here.maxon = std::numeric_limits<R>::infinity();
        return;
    }
    // These two functions have no delay path, so a given td is refused rather than ignored. Their
    // ic is cleared even when one was given, overriding the state worked out above.
    if (code == kTvSwitchyard || code == kTvPulseCount) {
        if (here.Has(kTvTdGiven))
            RaiseTarvexErrorArgs(code == kTvSwitchyard ? L"{:s}: The switch yard supplies no delay"
                                                       : L"{:s}: No delay available",
                                 TVdisplayName(here));
        here.ic = 0;
    }
    if (code == kTvSchmitt) {
        // The trip point falls back on ref, and the hysteresis on 5 percent of its magnitude: vt
        // 2.5 gives vh 0.125. Taking the magnitude keeps vh positive for a negative vt.
        if (!here.Has(kTvVtGiven)) here.vt = here.ref;
        if (!here.Has(kTvVhGiven)) {
            here.vh = std::fabs(here.vt * R(0.05));
        } else if (here.vh < R(0)) {
            // A negative hysteresis is only logged and then used with its sign turned, so vh is
            // not negative after this block when it was given.
            LogWrite(OwnerOf(circuit), FormatWide(L"{}: Negative hysteresis specified.\n", TVdisplayName(here)));
            here.vh = -here.vh;
        }
    }
    if (code == kTvCounter && !here.expressions[kTvCycles])
        RaiseTarvexErrorArgs(L"{:s}: Missing value of cycles", TVdisplayName(here));
}

// Derives the Norton output stage and the single pole of the amplifier from avol, gbw and rout.
// The order matters: vlow mirrors vhigh when missing, and the currents, gain, capacitance and ic
// all read values defaulted before them.
template <class T> void AmpDefaults(TVinstance<T>& here) {
    using R = typename T::Real;
    if (!here.Has(kTvRefGiven)) here.ref = 0;
    if (!here.Has(kTvVtgoGiven)) here.vtgo = here.ref;
    if (!here.Has(kTvGbwGiven)) here.gbw = R(1e6);
    if (!here.Has(kTvAvolGiven)) here.avol = R(3e5);
    if (!here.Has(kTvVhighGiven)) here.vhigh = 10;
    if (!here.Has(kTvVlowGiven)) here.vlow = -here.vhigh;
    if (!here.Has(kTvRoutGiven)) here.rout = 1;
    here.iHigh = here.vhigh / here.rout;
    here.iLow = here.vlow / here.rout;
    here.gHigh = here.gLow = R(1) / here.rout;
    // Dividing by half the current swing and by rout amounts to dividing by half the voltage
    // swing. The defaults give 3e5 / 10 / 1 = 3e4.
    here.gain = here.avol / ((here.iHigh - here.iLow) / R(2)) / here.rout;
    // Places the pole at gbw / avol, so that the gain falls to one at gbw. With the defaults this
    // is 3e5 / (6.283 * 1e6), about 0.048, and a pole near 3.3 Hz.
    here.cout = here.avol / (here.rout * R(6.283185307179586) * here.gbw);
    // Rescales ic from a voltage to a fraction of the output range: 0 between -10 and 10 becomes
    // 0.5.
    here.ic = (here.ic - here.vlow) / (here.vhigh - here.vlow);
}

template <class T> void OtaDefaults(TVinstance<T>& here, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    if (!here.Has(kTvGGiven)) here.g = 1;
    if (!here.Has(kTvRefGiven)) here.ref = 0;
    if (!here.Has(kTvVhighGiven)) here.vhigh = 2;
    if (!here.Has(kTvVlowGiven)) here.vlow = 0;
    // Without a given rout the output is loaded by the circuit's gmin alone, so a gmin of 1e-12
    // gives 1e12.
    if (!here.Has(kTvRoutGiven)) here.rout = R(1) / R(circuit->CKTgmin);
    // Settles the current limits in order of precedence: the linear form takes them from g, a
    // given iout supplies whichever of isource and isink is missing, and with neither limit given
    // they become 1e-5 and -1e-5. The linear form overwrites limits that were given.
    if (here.Has(kTvLinear)) {
        if (here.Has(kTvTableGiven))
            RaiseTarvexErrorArgs(L"Both Linear and TBL given for OTA \"{:s}\"", TVdisplayName(here));
        here.isource = here.g;
        here.isink = -here.g;
    } else if (here.Has(kTvIoutGiven)) {
        if (!here.Has(kTvIsourceGiven)) here.isource = here.iout;
        if (!here.Has(kTvIsinkGiven)) here.isink = -here.iout;
    } else if (!here.Has(kTvIsinkGiven)) {
        if (!here.Has(kTvIsourceGiven)) here.isource = R(1e-5);
        here.isink = -here.isource;
    }
    here.iHigh = here.isource;
    here.iLow = here.isink;
    // With asym each direction is scaled by its own limit: g 1e-4 with isource 2e-5 and isink
    // -1e-5 gives gain 5 and gainNeg 10. A direction whose limit has the wrong sign or is zero
    // gets gain 0, and the part is refused when both do.
    if (here.Has(kTvAsym)) {
        here.gain = here.isource > R(0) ? here.g / here.isource : R(0);
        here.gainNeg = here.isink < R(0) ? -here.g / here.isink : R(0);
        if (here.gain == R(0) && here.gainNeg == R(0))
            RaiseTarvexErrorArgs(L"{:s}: Invalid asymmetrical OTA transfer function.\n", TVdisplayName(here));
    } else {
        // Scales g by half the span between the limits, so the defaults give 1 / 1e-5 = 1e5 and
        // the linear form gives 1. Equal limits would divide by zero and yield gain 0 instead.
        here.gain = here.isource != here.isink ? here.g / ((here.isource - here.isink) / R(2)) : R(0);
    }
    here.gHigh = here.gLow = here.rout != R(0) ? R(1) / here.rout : R(0);
    // Moves ic to a scale centred on 0.5, so an ic of 0 becomes 0.5. With a table ic is kept as it
    // is.
    if (!here.Has(kTvTableGiven)) here.ic = here.ic / here.g + R(0.5);
    if (!GivenNonZero(here, kTvRclampGiven, here.rclamp)) here.rclamp = 1;
    here.gClamp = R(1) / here.rclamp;
    if (here.Has(kTvAsym)) {
        // iHalf and iNeg hold the current scales that match the gains above: the product of gain
        // and iHalf gives back g. Both are magnitudes, hence the sign change on isink.
        here.iHalf = here.isource;
        here.iNeg = -here.isink;
    } else {
        here.iHalf = (here.isource - here.isink) / R(2);
    }
    // A table replaces the output levels by 0 and 1. The gains and iHalf were taken from isource
    // and isink, so this late overwrite does not reach them.
    if (here.Has(kTvTableGiven)) {
        here.iLow = 0;
        here.iHigh = 1;
    }
}

template <class T> void VaristorDefaults(TVinstance<T>& here) {
    using R = typename T::Real;
    if (!here.Has(kTvGGiven)) here.g = 1;
    // The start level is fixed at the middle, whatever ic was given. Both level currents are zero,
    // leaving only a conductance from rout in the output stage, and none at all when rout is
    // missing or zero.
    here.ic = R(0.5);
    if (!GivenNonZero(here, kTvRclampGiven, here.rclamp)) here.rclamp = 1;
    here.gClamp = R(1) / here.rclamp;
    here.iHigh = here.iLow = 0;
    here.gHigh = here.gLow = GivenNonZero(here, kTvRoutGiven, here.rout) ? R(1) / here.rout : R(0);
}

template <class T> void ExtOscDefaults(TVinstance<T>& here) {
    using R = typename T::Real;
    if (!here.Has(kTvRefGiven)) here.ref = (here.vhigh + here.vlow) / R(2);
    here.ic = here.Has(kTvIcGiven) && here.ic > here.ref ? R(1) : R(0);
    if (!here.Has(kTvVtcapGiven)) here.vtcap = R(1.35);
    if (!here.Has(kTvVhcapGiven)) here.vhcap = R(0.35);
    // The capacitor swings between these two trip points around vtcap: the defaults 1.35 and 0.35
    // give 1.0 and 1.7.
    here.vcapLow = here.vtcap - here.vhcap;
    here.vcapHigh = here.vtcap + here.vhcap;
    if (!here.Has(kTvDutyGiven)) here.duty = R(0.9);
    // Keeping duty strictly between 0 and 1 makes k below finite and negative, so it can be both
    // multiplied and divided by. A negative duty is taken by magnitude.
    here.duty = std::clamp(std::fabs(here.duty), R(0.0001), R(0.9999));
    const R k = R(1) - R(1) / here.duty;
    // One given current fixes the other through the duty ratio; with duty 0.9, k is about -0.111
    // and a discharge current of 9 yields a charge current of -1. When both are given, duty does
    // not alter them. With neither, the pair becomes 1 and 1 / k.
    if (GivenNonZero(here, kTvIdischargeGiven, here.idischarge)) {
        if (!GivenNonZero(here, kTvIchargeGiven, here.icharge)) here.icharge = here.idischarge * k;
    } else if (GivenNonZero(here, kTvIchargeGiven, here.icharge)) {
        here.idischarge = here.icharge / k;
    } else {
        here.icharge = 1;
        here.idischarge = R(1) / k;
    }
    if (!GivenNonZero(here, kTvVextresGiven, here.vextres)) here.vextres = R(1.69);
    // Fixes the sign convention whatever signs were entered: idischarge ends positive and icharge
    // negative. The default pair at duty 0.9 ends as 9 and -1.
    here.idischarge = std::fabs(here.idischarge);
    here.icharge = -std::fabs(here.icharge);
}

template <class T> void ModulatorDefaults(TVinstance<T>& here) {
    using R = typename T::Real;
    if (!here.Has(kTvRefGiven)) here.ref = R(0.5);
    if (!here.Has(kTvVhighGiven)) here.vhigh = 1;
    if (!here.Has(kTvVlowGiven)) here.vlow = -1;
    if (!here.Has(kTvRoutGiven)) here.rout = 1;
    // The table and the mark and space frequencies exclude each other. With a table, mark becomes
    // 1; without one, both frequencies are required.
    if (here.Has(kTvTableGiven)) {
        if (here.Has(kTvMarkGiven) || here.Has(kTvSpaceGiven))
            RaiseTarvexErrorArgs(
                L"{:s}: Either specify mark and space frequencies or use a look-up table, not both",
                TVdisplayName(here));
        here.mark = 1;
    } else {
        if (!here.Has(kTvMarkGiven)) RaiseTarvexErrorArgs(L"{:s}: Missing mark frequency", TVdisplayName(here));
        if (!here.Has(kTvSpaceGiven)) RaiseTarvexErrorArgs(L"{:s}: Missing space frequency", TVdisplayName(here));
    }
    here.iHigh = here.vhigh / here.rout;
    here.iLow = here.vlow / here.rout;
    here.gHigh = here.gLow = R(1) / here.rout;
}

template <class T> void SampleHoldDefaults(TVinstance<T>& here) {
    using R = typename T::Real;
    // Together these two checks demand exactly one of terminals 3 and 4.
    if (!here.Connected(3) && !here.Connected(4))
        RaiseTarvexErrorArgs(L"{:s}: either the S/H or CLK input must be connected", TVdisplayName(here));
    if (here.Connected(3) && here.Connected(4))
        RaiseTarvexErrorArgs(L"{:s}: only one of S/H and CLK inputs must be connected, not both",
                             TVdisplayName(here));
    if (!here.Has(kTvRefGiven)) here.ref = R(0.5);
    if (!here.Has(kTvVhighGiven)) here.vhigh = 10;
    if (!here.Has(kTvVlowGiven)) here.vlow = -10;
    if (!here.Has(kTvRoutGiven)) here.rout = 1000;
    if (here.Has(kTvIoutGiven)) {
        if (!here.Has(kTvIsourceGiven)) here.isource = here.iout;
        if (!here.Has(kTvIsinkGiven)) here.isink = -here.iout;
    } else if (!here.Has(kTvIsinkGiven)) {
        // The default drive is the current that vhigh would push through rout, so this needs both
        // settled first: 10 / 1000 gives limits of 0.01 and -0.01.
        if (!here.Has(kTvIsourceGiven)) here.isource = here.vhigh / here.rout;
        here.isink = -here.isource;
    }
    here.iHigh = here.isource;
    here.iLow = here.isink;
    here.gain = here.g / ((here.isource - here.isink) / R(2));
    here.gHigh = here.gLow = R(1) / here.rout;
    // The clamp defaults to a thousandth of rout, which is 1 for the default 1000.
    if (!GivenNonZero(here, kTvRclampGiven, here.rclamp)) here.rclamp = here.rout * R(0.001);
    here.gClamp = R(1) / here.rclamp;
}

template <class T> void PhaseDetDefaults(TVinstance<T>& here) {
    using R = typename T::Real;
    if (!here.Has(kTvRefGiven)) here.ref = R(0.5);
    // The clamp is set up only when a level or a nonzero rclamp asks for it; otherwise gClamp,
    // vhigh and vlow stay as they came. A lone vhigh of 5 brings in rclamp 10, gClamp 0.1 and vlow
    // 0.
    if (here.Has(kTvVlowGiven) || here.Has(kTvVhighGiven) ||
        GivenNonZero(here, kTvRclampGiven, here.rclamp)) {
        if (!GivenNonZero(here, kTvRclampGiven, here.rclamp)) here.rclamp = 10;
        here.gClamp = R(1) / here.rclamp;
        if (!here.Has(kTvVhighGiven)) here.vhigh = 2;
        if (!here.Has(kTvVlowGiven)) here.vlow = 0;
    }
    if (!GivenNonZero(here, kTvIoutGiven, here.iout)) here.iout = R(1e-4);
    here.iHigh = here.iout;
    here.iLow = 0;
    if (!GivenNonZero(here, kTvRoutGiven, here.rout)) here.rout = R(1e10);
    here.gHigh = here.gLow = R(1) / here.rout;
    // These are the differences between the high and low output forms set just above: iout minus 0
    // in current, and nothing in conductance because both levels share rout.
    here.iSwing = here.iout;
    here.gSwing = 0;
}

} // namespace

template <class T> void TVfirstDefaults(TVinstance<T>& here, std::uint32_t code, CKTcircuit<T>* circuit) {
    // The family is a mask over function codes, so one test covers all its members before the
    // switch compares single codes.
    if (code & kTvLogicFamily) {
        LogicDefaults(here, code, circuit);
        return;
    }
    switch (code) {
    case kTvAmp:
        AmpDefaults(here);
        break;
    case kTvOta:
        OtaDefaults(here, circuit);
        break;
    case kTvVaristor:
        VaristorDefaults(here);
        break;
    case kTvExtOsc:
        ExtOscDefaults(here);
        break;
    case kTvModulator:
        ModulatorDefaults(here);
        break;
    case kTvSampleHold:
        SampleHoldDefaults(here);
        break;
    default:
        break;
    }
}

// Acts on three functions only. For the serial DACs the whole register set is cleared before the
// start value goes in, and the working copy is taken last so that both begin equal; TVaccept later
// copies the working set back over the accepted one.
template <class T> void TVsecondDefaults(TVinstance<T>& here, std::uint32_t code) {
    if (code == kTvPhaseDet) {
        PhaseDetDefaults(here);
    } else if (code == kTvSpiDac) {
        here.serial = TvSerialRegisters{};
        here.serial.dacValue = 128;
        here.serialWorking = here.serial;
    } else if (code == kTvSmbusDac) {
        here.serial = TvSerialRegisters{};
        here.serial.dacValue = 64;
        here.serialWorking = here.serial;
    }
}

// The templates are defined in this source, so both scalar types need explicit instantiation for
// callers elsewhere to link.
#define TARVEX_TV_DEFAULTS(T)                                                                                \
    template void TVfirstDefaults<T>(TVinstance<T>&, std::uint32_t, CKTcircuit<T>*);                         \
    template void TVsecondDefaults<T>(TVinstance<T>&, std::uint32_t);
TARVEX_TV_DEFAULTS(solver_traits::Binary64T)
TARVEX_TV_DEFAULTS(solver_traits::Binary80T)
#undef TARVEX_TV_DEFAULTS

} // namespace tarvex
