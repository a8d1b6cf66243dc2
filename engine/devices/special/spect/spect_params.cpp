// The FRA source's parameter table and setter, and its temperature slot, which
// turns the AC excitation into a complex current (magnitude 1 and phase 0 when
// ac is mentioned without them).
#include "engine/circuit/circuit.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/special/spect/spect_device.h"

#include <cmath>
#include <numbers>

namespace tarvex {

namespace {

// Maps the source's parameter names to instance fields and derives the AC excitation from them.
// Plain rows write a field directly, many of them also noting in the given bits that it was set;
// ac and zm touch more than one field and go through SetAc and SetCurrentMode. SPECTtemp has to
// run after the parameters are set, because it reads those bits to tell a value that was left out
// from one given as 0.
enum SpectParamId : std::uint32_t {
    kSpectEnabled = 0,
    kSpectPp = 1,
    kSpectF0 = 2,
    kSpectF1 = 3,
    kSpectPp0 = 4,
    kSpectPp1 = 5,
    kSpectRpar = 6,
    kSpectDelay = 7,
    kSpectFstart = 8,
    kSpectFend = 9,
    kSpectOct = 10,
    kSpectFlist = 11,
    kSpectFcoarse = 12,
    kSpectTavgmin = 13,
    kSpectNmax = 14,
    kSpectTsettle = 15,
    kSpectName = 16,
    kSpectAcmag = 17,
    kSpectAcphase = 18,
    kSpectAc = 19,
    kSpectRefnode = 20,
    kSpectIntnode = 21,
    kSpectZm = 22,
};

// 6 (a value of the wrong kind) for a list of more than two values.
template <class T> std::uint32_t SetAc(RegistryCommonState&, SPECTinstance<T>& here, ParamVariant<T>& value) {
    const auto& list = AsRealList(value);
    // The length is checked before anything is written, so a refused list leaves the instance as
    // it was.
    if (list.size() > 2) return 6;
    // Set for an empty list too, since this bit is what makes SPECTtemp fill in the missing
    // values.
    here.given |= kSpectAcMentioned;
    if (!list.empty()) {
        here.acMag = list[0];
        here.given |= kSpectAcMagGiven;
    }
    // With a single value the phase keeps what acphase gave it, or is filled in by SPECTtemp if
    // nothing did.
    if (list.size() == 2) {
        here.acPhase = list[1];
        here.given |= kSpectAcPhaseGiven;
    }
    return 0;
}

// A current amplitude: without an rpar of its own the source's parallel resistance becomes 1e12.
template <class T>
std::uint32_t SetCurrentMode(RegistryCommonState&, SPECTinstance<T>& here, ParamVariant<T>&) {
    here.currentMode = true;
    // The order of zm and rpar does not matter: an rpar given earlier has set its bit and is kept,
    // and one given later overwrites the 1e12. SPECTsetup inverts the value, so this default
    // leaves only 1e-12 S across the terminals.
    if (!here.Has(kSpectRparGiven)) here.rpar = 1e12;
    return 0;
}

// oct, fcoarse and tavgmin leave no given bit.
template <class T, class I = SPECTinstance<T>>
constexpr ParamRow<T, I, &I::given> kSpectInstanceRows[] = {
    {L"enabled", kSpectEnabled, kParamInteger, &I::enabled, kNoGivenBit,
     L"The source plays its stimulus (0 off)"},
    {L"pp", kSpectPp, kParamPwlList, &I::pp, kSpectPpGiven,
     L"Peak-to-peak amplitude as frequency, amplitude pairs"},
    {L"f0", kSpectF0, kParamReal, &I::f0, kSpectF0Given, L"First frequency of the amplitude ramp"},
    {L"f1", kSpectF1, kParamReal, &I::f1, kSpectF1Given, L"Last frequency of the amplitude ramp"},
    {L"pp0", kSpectPp0, kParamReal, &I::pp0, kSpectPp0Given, L"Peak-to-peak amplitude at f0"},
    {L"pp1", kSpectPp1, kParamReal, &I::pp1, kSpectPp1Given, L"Peak-to-peak amplitude at f1"},
    {L"rpar", kSpectRpar, kParamReal, &I::rpar, kSpectRparGiven, L"Parallel resistance"},
    {L"delay", kSpectDelay, kParamReal, &I::delay, kSpectDelayGiven, L"Time before the stimulus starts"},
    {L"fstart", kSpectFstart, kParamReal, &I::fstart, kSpectFstartGiven, L"Lowest frequency of the sweep"},
    {L"fend", kSpectFend, kParamReal, &I::fend, kSpectFendGiven, L"Highest frequency of the sweep"},
    {L"oct", kSpectOct, kParamReal, &I::oct, kNoGivenBit, L"Frequency points per octave"},
    {L"flist", kSpectFlist, kParamRealList, &I::flist, kNoGivenBit, L"Frequencies of the sweep as a list"},
    {L"fcoarse", kSpectFcoarse, kParamReal, &I::fcoarse, kNoGivenBit,
     L"Frequency above which the points are coarser"},
    {L"tavgmin", kSpectTavgmin, kParamReal, &I::tavgmin, kNoGivenBit, L"Shortest averaging time of a point"},
    {L"nmax", kSpectNmax, kParamPwlList, &I::nmax, kNoGivenBit,
     L"Largest number of simultaneous frequencies as frequency, count pairs"},
    {L"tsettle", kSpectTsettle, kParamReal, &I::tsettle, kSpectTsettleGiven,
     L"Settling time before each group"},
    {L"name", kSpectName, kParamString, &I::fraName, kNoGivenBit,
     L"Name of the analysis the source belongs to"},
    {L"acmag", kSpectAcmag, kParamReal, &I::acMag, kSpectAcMentioned | kSpectAcMagGiven,
     L"Small-signal magnitude"},
    {L"acphase", kSpectAcphase, kParamReal, &I::acPhase, kSpectAcMentioned | kSpectAcPhaseGiven,
     L"Small-signal phase (degrees)"},
    {L"ac", kSpectAc, kParamRealList, &SetAc<T>, kNoGivenBit, L"Small-signal magnitude and phase"},
    {L"refnode", kSpectRefnode, kParamString, &I::refNodeName, kNoGivenBit,
     L"Reference node of the response"},
    {L"intnode", kSpectIntnode, kParamString, &I::intNodeName, kNoGivenBit, L"Internal node of the response"},
    {L"zm", kSpectZm, kParamFlag, &SetCurrentMode<T>, kNoGivenBit, L"The amplitude is a current"},
};

} // namespace

TARVEX_INSTANCE_PARAMS_BY_ROWS(SPECT, kSpectInstanceRows)

template <class T> void SPECTtemp(CKTcircuit<T>* circuit) {
    using R = typename T::Real;
    for (auto& entry : SPECTmodels(circuit))
        for (SPECTinstance<T>& here : entry.instances) {
            if (!here.IsLive()) continue;
            // The acmag and acphase rows set the mentioned bit as well, so acphase alone also
            // gives magnitude 1. A source with none of the three keeps magnitude 0, and both parts
            // come out as 0.
            if (here.Has(kSpectAcMentioned) && !here.Has(kSpectAcMagGiven)) here.acMag = 1;
            // The given bits are left unset, so running the slot again yields the same values.
            if (here.Has(kSpectAcMentioned) && !here.Has(kSpectAcPhaseGiven)) here.acPhase = 0;
            // Degrees become radians in the precision of R. A magnitude of 2 at 90 degrees gives
            // pi/2 here, hence a real part of about 0 and an imaginary part of 2.
            const R phase = here.acPhase * std::numbers::pi_v<R> / R(180);
            here.acReal = here.acMag * std::cos(phase);
            here.acImag = here.acMag * std::sin(phase);
        }
}

TARVEX_INSTANTIATE_SLOT(CircuitSlot, SPECTtemp)

} // namespace tarvex
