// The voltage source's answer to the operating point's inspection. The value is
// the one the load stamps in the DC modes, where every waveform is read at time 0;
// the source factor is left out, since only a zero value matters.
#include "engine/devices/passive/vsrc/vsrc_op_hooks.h"

#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/devices/passive/pwl_values.h"
#include "engine/devices/passive/source_waveforms_clock.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>

namespace tarvex {

namespace {

template <class T> RealOf<T> OperatingPointValue(VSRCinstance<T>& here, CKTcircuit<T>* circuit) {
    using R = RealOf<T>;
    const std::uint32_t mode = circuit->mode;
    const bool dcWanted = here.dcGiven && (mode & (MODEDCOP | MODEDCTRANCURVE));
    if (!dcWanted && here.waveKind != kWaveNone) {
        const std::vector<R>& c = here.coefficients;
        if (here.waveKind == kWavePwl) {
            const std::size_t pairs = c.size() / 2;
            if (pairs == 0) return R(0);
            return PWLvalueAt<T>(c.data(), std::min(here.pwlLast, pairs - 1), &here.pwlCursor, R(0));
        }
        return WaveformValue<T>(here.waveKind, c.data(), c.size(), R(0), CircuitWaveformClock(circuit));
    }
    // The start-up ramp scales the DC value by the time into the ramp.
    const R t0 = circuit->CKTsourcesAtZero ? R(0) : static_cast<R>(circuit->CKTtime);
    const R startup = static_cast<R>(OwnerOf(circuit).startupTime);
    if ((mode & MODESTARTUP) && t0 < startup && !circuit->CKTsourcesAtZero &&
        here.name.find(L':') == std::wstring::npos)
        return here.dc * t0 / startup;
    return here.dc;
}

} // namespace

template <class T> bool VSRCnonzeroAtOp(CKTcircuit<T>* circuit) {
    for (auto& entry : VSRCmodels(circuit))
        for (VSRCinstance<T>& here : entry.instances)
            if (here.IsLive() && here.m != 0 && OperatingPointValue(here, circuit) != 0) return true;
    return false;
}

TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, VSRCnonzeroAtOp)

} // namespace tarvex
