// The voltage source's parameter table and setter. A waveform keyword sets the
// waveform kind and copies its numbers; a later waveform replaces an earlier one.
#include "engine/devices/passive/source_ac_param.h"
#include "engine/devices/passive/source_waveforms.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"

#include <utility>

namespace tarvex {

namespace {

// A waveform keyword sets the waveform kind and copies its numbers; a later
// waveform replaces an earlier one.
template <class T, int Kind>
std::uint32_t SetWaveform(RegistryCommonState&, VSRCinstance<T>& here, ParamVariant<T>& value) {
    // Kind is a template argument, so each keyword row gets its own setter without a lookup at run
    // time; "sine" and "sin" share one.
    here.waveKind = Kind;
    here.waveGiven = true;
    // The whole list is assigned, not appended to, so a six-number sine followed by a two-number
    // pulse leaves two numbers. The waveform readers go by the list's size to tell which numbers
    // were given, so none may be left over.
    here.coefficients = AsRealList(value);
    here.coefficientsGiven = true;
    return 0;
}

// Goes through a setter, not a plain field row, because the number has to be reduced to a bool.
template <class T>
std::uint32_t SetNoBreakpoints(RegistryCommonState&, VSRCinstance<T>& here, ParamVariant<T>& value) {
    // Only the lowest bit counts: 1 and 3 turn breakpoints off, 0 and 2 leave them on.
    here.noBreakpoints = (AsInteger(value) & 1) != 0;
    return 0;
}

// The instance takes over the expression instead of copying its tree, so the value must not be
// read for it again. A later trigger replaces the earlier one. Once the pointer is set, the load
// evaluates the gate at every call with a nonzero multiplier.
template <class T>
std::uint32_t SetTrigger(RegistryCommonState&, VSRCinstance<T>& here, ParamVariant<T>& value) {
    here.trigger = std::move(AsExpression(value));
    return 0;
}

// Each row ties a keyword to its id, value type, target field or setter, given flag and
// description. Alternative spellings repeat the same id and target, so m, mfact and mfactor write
// one field and must be kept in step. Rows with kNoGivenBit name no flag here; SetWaveform raises
// its own.
template <class T, class I = VSRCinstance<T>>
constexpr ParamRow<T, I> kVsrcInstanceRows[] = {
    {L"dc", kVsrcParamDc, kParamReal, &I::dc, &I::dcGiven, L"DC value"},
    {L"acmag", kVsrcParamAcmag, kParamReal, &SourceAcMagnitude<T, I>, kNoGivenBit, L"Small-signal magnitude"},
    {L"acphase", kVsrcParamAcphase, kParamReal, &SourceAcPhase<T, I>, kNoGivenBit,
     L"Small-signal phase (degrees)"},
    {L"pulse", kVsrcParamPulse, kParamRealList, &SetWaveform<T, kWavePulse>, kNoGivenBit, L"Pulse waveform"},
    {L"sine", kVsrcParamSine, kParamRealList, &SetWaveform<T, kWaveSine>, kNoGivenBit,
     L"Sinusoidal waveform"},
    {L"sin", kVsrcParamSine, kParamRealList, &SetWaveform<T, kWaveSine>, kNoGivenBit, L"Sinusoidal waveform"},
    {L"exp", kVsrcParamExp, kParamRealList, &SetWaveform<T, kWaveExp>, kNoGivenBit, L"Exponential waveform"},
    {L"pwl", kVsrcParamPwl, kParamPwlList, &SetWaveform<T, kWavePwl>, kNoGivenBit,
     L"Piecewise linear waveform"},
    {L"sffm", kVsrcParamSffm, kParamRealList, &SetWaveform<T, kWaveSffm>, kNoGivenBit,
     L"Single-frequency FM waveform"},
    {L"rser", kVsrcParamRser, kParamReal, &I::rser, &I::rserGiven, L"Series resistance"},
    {L"cpar", kVsrcParamCpar, kParamReal, &I::cpar, &I::cparGiven, L"Parallel capacitance"},
    {L"m", kVsrcParamM, kParamReal, &I::m, &I::mGiven, L"Multiplier (parallel sources)"},
    {L"mfact", kVsrcParamM, kParamReal, &I::m, &I::mGiven, L"Multiplier (parallel sources)"},
    {L"mfactor", kVsrcParamM, kParamReal, &I::m, &I::mGiven, L"Multiplier (parallel sources)"},
    {L"ac", kVsrcParamAc, kParamRealList, &SourceAcList<T, I>, kNoGivenBit,
     L"Small-signal magnitude and phase"},
    {L"wavefile", kVsrcParamWavefile, kParamString, &SourceWavefile<T, I>, kNoGivenBit,
     L"Wave file of the waveform"},
    {L"channel", kVsrcParamChannel, kParamInteger, &I::channel, kNoGivenBit,
     L"Channel of the wave file (0 the first)"},
    {L"chan", kVsrcParamChannel, kParamInteger, &I::channel, kNoGivenBit,
     L"Channel of the wave file (0 the first)"},
    {L"nobrkpnts", kVsrcParamNobrkpnts, kParamFlag, &SetNoBreakpoints<T>, kNoGivenBit,
     L"The waveform's corners set no breakpoints"},
    {L"trigger", kVsrcParamTrigger, kParamExpression, &SetTrigger<T>, kNoGivenBit,
     L"Expression whose rise above 0.5 restarts the waveform"},
};

} // namespace

TARVEX_INSTANCE_PARAMS_BY_ROWS(VSRC, kVsrcInstanceRows)

template <class T> bool VSRCdcGiven(const VSRCinstance<T>& instance) {
    // Tells whether a DC value was written, not whether it is nonzero: an explicit dc of 0 still
    // takes the place of the waveform in the operating point and DC sweep modes.
    return instance.dcGiven;
}

// Goes by the value, not by rserGiven, so an explicit rser=0 answers false here, while the noise
// code still counts it as given.
template <class T> bool VSRChasRser(const VSRCinstance<T>& instance) {
    return instance.rser != 0;
}

#define TARVEX_VSRC_PARAMS_INSTANTIATE(T)                                                                    \
    template bool VSRCdcGiven<T>(const VSRCinstance<T>&);                                                    \
    template bool VSRChasRser<T>(const VSRCinstance<T>&);

// The templates are defined in a .cpp, so both number types have to be instantiated here for other
// code to link.
TARVEX_VSRC_PARAMS_INSTANTIATE(solver_traits::Binary64T)
TARVEX_VSRC_PARAMS_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
