// The voltage source's parameter table and setter. A waveform keyword sets the
// waveform kind and copies its numbers; a later waveform replaces an earlier one.
#include "engine/core/tarvex_error.h"
#include "engine/devices/passive/source_waveforms.h"
#include "engine/devices/passive/vsrc/vsrc_device.h"
#include "engine/netlist/elements/param_value_reader.h"
#include "engine/netlist/solver_globals.h"

#include <utility>
#include <variant>

namespace tarvex {

const ParameterRow VSRCinstanceParams[20] = {
    {L"dc", 1, kParamReal},        {L"acmag", 3, kParamReal},         {L"acphase", 4, kParamReal},
    {L"pulse", 5, kParamRealList}, {L"sine", 6, kParamRealList},      {L"sin", 6, kParamRealList},
    {L"exp", 7, kParamRealList},   {L"pwl", 8, kParamPwlList},        {L"sffm", 9, kParamRealList},
    {L"rser", 20, kParamReal},     {L"cpar", 21, kParamReal},         {L"m", 22, kParamReal},
    {L"mfact", 22, kParamReal},    {L"mfactor", 22, kParamReal},      {L"ac", 2, kParamRealList},
    {L"wavefile", 23, kParamString}, {L"channel", 24, kParamInteger}, {L"chan", 24, kParamInteger},
    {L"nobrkpnts", 25, kParamFlag}, {L"trigger", 26, kParamExpression},
};

namespace {

template <class T> void SetWaveform(VSRCinstance<T>& here, int kind, ParamVariant<T>* value) {
    here.waveKind = kind;
    here.waveGiven = true;
    here.coefficients = std::get<8>(*value);
    here.coefficientsGiven = true;
}

} // namespace

template <class T>
std::uint32_t VSRCparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    auto& here = static_cast<VSRCinstance<T>&>(*instance);
    switch (id) {
    case 1:
        here.dc = std::get<2>(*value);
        here.dcGiven = true;
        return 0;
    case 2: {
        const auto& list = std::get<8>(*value);
        if (list.size() > 2) return 5;
        here.acGiven = true;
        if (!list.empty()) {
            here.acMag = list[0];
            here.acMagGiven = true;
        }
        if (list.size() == 2) {
            here.acPhase = list[1];
            here.acPhaseGiven = true;
        }
        return 0;
    }
    case 3:
        here.acMag = std::get<2>(*value);
        here.acGiven = here.acMagGiven = true;
        return 0;
    case 4:
        here.acPhase = std::get<2>(*value);
        here.acGiven = here.acPhaseGiven = true;
        return 0;
    case 5:
        SetWaveform(here, kWavePulse, value);
        return 0;
    case 6:
        SetWaveform(here, kWaveSine, value);
        return 0;
    case 7:
        SetWaveform(here, kWaveExp, value);
        return 0;
    case 8:
        SetWaveform(here, kWavePwl, value);
        return 0;
    case 9:
        SetWaveform(here, kWaveSffm, value);
        return 0;
    case 20:
        here.rser = std::get<2>(*value);
        here.rserGiven = true;
        return 0;
    case 21:
        here.cpar = std::get<2>(*value);
        here.cparGiven = true;
        return 0;
    case 22:
        here.m = std::get<2>(*value);
        here.mGiven = true;
        return 0;
    case 23:
        here.wavefile = WideToUtf8(std::get<4>(*value));
        return 0;
    case 24:
        here.channel = static_cast<std::int32_t>(std::get<1>(*value));
        return 0;
    case 25:
        here.noBreakpoints = (std::get<1>(*value) & 1) != 0;
        return 0;
    case 26:
        here.trigger = std::move(std::get<6>(*value));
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
