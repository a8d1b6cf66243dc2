// Questions the analyses and the output code ask of the voltage sources: any AC
// stimulus, any non-zero value at time 0, the phase of a SINE source by its
// current's name, a source's port data for the two-port analysis, trigger
// references to a node or device, and whether an address is a current source.
#include "engine/circuit/analysis_modes.h"
#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/string_utils.h"
#include "engine/devices/passive/pwl_values.h"
#include "engine/devices/passive/source_waveforms_clock.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_refs.h"
#include "engine/devices/registry/device_table.h"

#include <cmath>

namespace tarvex {

namespace {

// Works out the time 0 value directly, leaving out the trigger and the source factor. The caller
// only compares the result with zero. The instance is not const because the PWL lookup is handed
// the address of its cursor.
template <class T> typename T::Real ValueAtStart(VSRCinstance<T>& here, CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    const std::uint32_t mode = circuit->mode;
    // In these two modes a given DC value wins over a waveform. With dc 5 and a pulse starting at
    // 0, the result is 5 here but 0 in a mode with neither bit set.
    if (here.dcGiven && (mode & (MODEDCOP | MODEDCTRANCURVE))) return here.dc;
    const std::vector<R>& c = here.coefficients;
    if (here.waveKind == kWaveNone) {
        // The start-up ramp is dc * t / startup, which is 0 at time 0. Names holding a colon are
        // not ramped by the load either, so they keep their DC value.
        if ((mode & MODESTARTUP) && here.name.find(L':') == std::wstring::npos) return 0;
        return here.dc;
    }
    // From here on c[0] can be read.
    if (c.empty()) return 0;
    switch (here.waveKind) {
    case kWavePulse:
    case kWaveSffm:
        return c[0];
    case kWaveSine:
        // A single number is the offset alone. Otherwise the value is offset plus amplitude times
        // the sine of the phase, in degrees, from the sixth number: offset 1, amplitude 2 and
        // phase 30 give 1 + 2 * 0.5 = 2. Without a sixth number the phase is 0 and the offset
        // remains.
        if (c.size() < 2) return c[0];
        return c[0] + c[1] * std::sin((c.size() > 5 ? c[5] : R(0)) * R(3.141592653589793238462643383279502884L) /
                                      R(180));
    case kWaveExp:
        return EXPvalue<T>(c.data(), c.size(), R(0), CircuitWaveformClock(circuit));
    case kWavePwl: {
        // An odd trailing number is dropped: 5 numbers make 2 pairs. The last index is then capped
        // at pairs - 1, so a pwlLast of 4 becomes 1 and the lookup stays inside the list.
        const std::size_t pairs = c.size() / 2;
        if (pairs == 0) return 0;
        return PWLvalueAt<T>(c.data(), std::min(here.pwlLast, pairs - 1), &here.pwlCursor, R(0));
    }
    // A kind not listed above counts as zero at the start.
    default:
        return 0;
    }
}

} // namespace

// Goes by the given flag, not the magnitude, so a source with an explicit magnitude of 0 can still
// count. VSRCclearAC drops the flag, after which this is false until a source is given a stimulus
// again.
template <class T> bool VSRChasAC(CKTcircuit<T>* circuit) {
    for (const auto& entry : VSRCmodels(circuit))
        for (const VSRCinstance<T>& here : entry.instances)
            if (here.IsLive() && here.acGiven) return true;
    return false;
}

// The multiplier is tested before the value, so a source with m = 0 is never evaluated. The search
// ends at the first nonzero source.
template <class T> bool VSRCnonZeroAtStart(CKTcircuit<T>* circuit) {
    for (auto& entry : VSRCmodels(circuit))
        for (VSRCinstance<T>& here : entry.instances)
            if (here.IsLive() && here.m != 0 && ValueAtStart(here, circuit) != 0) return true;
    return false;
}

// Matches the name against "i(name)" without regard to case, after StripSectionMarks has been
// applied to the instance name. The phase comes back in radians, 90 degrees as about 1.5708, and
// is 0 when the list has no sixth number. When the result is false, phase is left untouched.
template <class T>
bool VSRCsinePhase(CKTcircuit<T>* circuit, const wchar_t* name, std::size_t length, double& phase) {
    const std::wstring_view wanted(name, length);
    for (const auto& entry : VSRCmodels(circuit)) {
        for (const VSRCinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            std::wstring plain;
            StripSectionMarks(plain, here.name);
            if (!EqualsNoCaseSV(L"i(" + plain + L")", wanted)) continue;
            if (here.waveKind != kWaveSine) continue;
            const double degrees = here.coefficients.size() > 5 ? static_cast<double>(here.coefficients[5]) : 0.0;
            phase = degrees * 3.141592653589793 / 180.0;
            return true;
        }
    }
    return false;
}

// Finds the source by exact name, case included, unlike VSRCsinePhase. The outputs are also filled
// for a source in branch form, yet the result is then false, so callers must go by the result and
// not by changed outputs. The resistance is that of m sources in parallel: rser 100 with m = 2
// gives 50.
template <class T>
bool VSRCportInfo(CKTcircuit<T>* circuit, const wchar_t* name, std::size_t length, int& positive, int& negative,
                  double& resistance) {
    const std::wstring_view wanted(name, length);
    for (const auto& entry : VSRCmodels(circuit)) {
        for (const VSRCinstance<T>& here : entry.instances) {
            if (!here.IsLive() || here.name != wanted) continue;
            positive = here.nodes[0];
            negative = here.nodes[1];
            resistance = static_cast<double>(here.rser / here.m);
            return here.norton;
        }
    }
    return false;
}

// The same search as VSRCportInfo with unsigned node numbers. All three pointers are written on a
// match and must not be null.
template <class T>
bool VSRCfindNetInput(CKTcircuit<T>* circuit, std::wstring_view name, std::uint32_t* pos, std::uint32_t* neg,
                      double* resistance) {
    for (const auto& entry : VSRCmodels(circuit)) {
        for (const VSRCinstance<T>& here : entry.instances) {
            if (!here.IsLive() || here.name != name) continue;
            *pos = static_cast<std::uint32_t>(here.nodes[0]);
            *neg = static_cast<std::uint32_t>(here.nodes[1]);
            *resistance = static_cast<double>(here.rser / here.m);
            // The first live match decides; a source in branch form ends the search with false.
            return here.norton;
        }
    }
    return false;
}

// One live source whose trigger refers to the node is enough for false. Sources without a trigger
// pass a null pointer, which DevRefUsesNode has to accept.
template <class T> bool VSRCtriggersFreeOfNode(CKTcircuit<T>* circuit, std::uint32_t equation) {
    for (const auto& entry : VSRCmodels(circuit))
        for (const VSRCinstance<T>& here : entry.instances)
            if (here.IsLive() && DevRefUsesNode(here.trigger.get(), equation)) return false;
    return true;
}

// Visits every live source instead of stopping at the first, since several triggers may refer to
// the same device.
template <class T> void VSRCdetachTriggerRefs(CKTcircuit<T>* circuit, InstanceHandle device) {
    for (auto& entry : VSRCmodels(circuit))
        for (VSRCinstance<T>& here : entry.instances)
            if (here.IsLive()) DevRefDetach(here.trigger.get(), device);
}

// The pointer serves only as a lookup key and is not dereferenced here. The handle is checked
// before InstanceAt, as kNoInstance names no entry, and an instance that is found but no longer
// live answers false.
template <class T> bool ISRCisInstance(CKTcircuit<T>* circuit, const void* pointer) {
    DeviceTable<T>& devices = CircuitDevices(circuit);
    const InstanceHandle h = devices.FindInstanceByPtr(pointer, kCurrentSourceType);
    return h != kNoInstance && devices.InstanceAt(h)->IsLive();
}

#define TARVEX_VSRC_QUERIES_INSTANTIATE(T)                                                                   \
    template bool VSRCsinePhase<T>(CKTcircuit<T>*, const wchar_t*, std::size_t, double&);                    \
    template bool VSRCportInfo<T>(CKTcircuit<T>*, const wchar_t*, std::size_t, int&, int&, double&);         \
    template bool VSRCfindNetInput<T>(CKTcircuit<T>*, std::wstring_view, std::uint32_t*, std::uint32_t*,     \
                                      double*);                                                              \
    template bool VSRCtriggersFreeOfNode<T>(CKTcircuit<T>*, std::uint32_t);                                  \
    template void VSRCdetachTriggerRefs<T>(CKTcircuit<T>*, InstanceHandle);                                  \
    template bool ISRCisInstance<T>(CKTcircuit<T>*, const void*);

// VSRChasAC and VSRCnonZeroAtStart are not in this macro because the slot lines below instantiate
// them.
TARVEX_VSRC_QUERIES_INSTANTIATE(solver_traits::Binary64T)
TARVEX_VSRC_QUERIES_INSTANTIATE(solver_traits::Binary80T)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, VSRChasAC)
TARVEX_INSTANTIATE_SLOT(CircuitQuerySlot, VSRCnonZeroAtStart)

} // namespace tarvex
