// The voltage source's parameter table and setter. A waveform keyword sets the
// waveform kind and copies its numbers; a later waveform replaces an earlier one.
#include "engine/core/tarvex_error.h"
#include "engine/devices/passive/source_ac_param.h"
#include "engine/devices/passive/source_waveforms.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"
#include "engine/netlist/elements/param_value_reader.h"
#include "engine/netlist/solver_globals.h"

#include <utility>
#include <variant>

namespace tarvex {

const ParameterRow VSRCinstanceParams[20] = {
    {L"dc", kVsrcParamDc, kParamReal},
    {L"acmag", kVsrcParamAcmag, kParamReal},
    {L"acphase", kVsrcParamAcphase, kParamReal},
    {L"pulse", kVsrcParamPulse, kParamRealList},
    {L"sine", kVsrcParamSine, kParamRealList},
    {L"sin", kVsrcParamSine, kParamRealList},
    {L"exp", kVsrcParamExp, kParamRealList},
    {L"pwl", kVsrcParamPwl, kParamPwlList},
    {L"sffm", kVsrcParamSffm, kParamRealList},
    {L"rser", kVsrcParamRser, kParamReal},
    {L"cpar", kVsrcParamCpar, kParamReal},
    {L"m", kVsrcParamM, kParamReal},
    {L"mfact", kVsrcParamM, kParamReal},
    {L"mfactor", kVsrcParamM, kParamReal},
    {L"ac", kVsrcParamAc, kParamRealList},
    {L"wavefile", kVsrcParamWavefile, kParamString},
    {L"channel", kVsrcParamChannel, kParamInteger},
    {L"chan", kVsrcParamChannel, kParamInteger},
    {L"nobrkpnts", kVsrcParamNobrkpnts, kParamFlag},
    {L"trigger", kVsrcParamTrigger, kParamExpression},
};

namespace {

template <class T> void SetWaveform(VSRCinstance<T>& here, int kind, ParamVariant<T>* value) {
    here.waveKind = kind;
    here.waveGiven = true;
    here.coefficients = AsRealList(*value);
    here.coefficientsGiven = true;
}

} // namespace

template <class T>
std::uint32_t VSRCparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    auto& here = static_cast<VSRCinstance<T>&>(*instance);
    switch (id) {
    case kVsrcParamDc:
        here.dc = AsReal(*value);
        here.dcGiven = true;
        return 0;
    case kVsrcParamAc:
        return SetSourceAcList(here, AsRealList(*value));
    case kVsrcParamAcmag:
        here.acMag = AsReal(*value);
        here.acGiven = here.acMagGiven = true;
        return 0;
    case kVsrcParamAcphase:
        here.acPhase = AsReal(*value);
        here.acGiven = here.acPhaseGiven = true;
        return 0;
    case kVsrcParamPulse:
        SetWaveform(here, kWavePulse, value);
        return 0;
    case kVsrcParamSine:
        SetWaveform(here, kWaveSine, value);
        return 0;
    case kVsrcParamExp:
        SetWaveform(here, kWaveExp, value);
        return 0;
    case kVsrcParamPwl:
        SetWaveform(here, kWavePwl, value);
        return 0;
    case kVsrcParamSffm:
        SetWaveform(here, kWaveSffm, value);
        return 0;
    case kVsrcParamRser:
        here.rser = AsReal(*value);
        here.rserGiven = true;
        return 0;
    case kVsrcParamCpar:
        here.cpar = AsReal(*value);
        here.cparGiven = true;
        return 0;
    case kVsrcParamM:
        here.m = AsReal(*value);
        here.mGiven = true;
        return 0;
    case kVsrcParamWavefile:
        here.wavefile = WideToUtf8(AsText(*value));
        return 0;
    case kVsrcParamChannel:
        here.channel = static_cast<std::int32_t>(AsInteger(*value));
        return 0;
    case kVsrcParamNobrkpnts:
        here.noBreakpoints = (AsInteger(*value) & 1) != 0;
        return 0;
    case kVsrcParamTrigger:
        here.trigger = std::move(AsExpression(*value));
        return 0;
    default:
        return 5;
    }
}

template <class T> bool VSRCdcGiven(const VSRCinstance<T>& instance) {
    return instance.dcGiven;
}

template <class T> bool VSRChasRser(const VSRCinstance<T>& instance) {
    return instance.rser != 0;
}

#define TARVEX_VSRC_PARAMS_INSTANTIATE(T)                                                                    \
    template std::uint32_t VSRCparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*); \
    template bool VSRCdcGiven<T>(const VSRCinstance<T>&);                                                    \
    template bool VSRChasRser<T>(const VSRCinstance<T>&);

TARVEX_VSRC_PARAMS_INSTANTIATE(solver_traits::Binary64T)
TARVEX_VSRC_PARAMS_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
