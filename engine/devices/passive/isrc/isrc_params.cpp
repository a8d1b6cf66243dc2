// The current source's parameter table and setter. A waveform keyword sets the
// waveform kind and copies its numbers; a later waveform replaces an earlier one.
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/passive/isrc/isrc_device.h"
#include "engine/devices/passive/source_ac_param.h"
#include "engine/devices/passive/source_waveforms.h"
#include "engine/netlist/elements/param_value_reader.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

const ParameterRow ISRCinstanceParams[19] = {
    {L"dc", kIsrcParamDc, kParamReal},
    {L"acmag", kIsrcParamAcmag, kParamReal},
    {L"acphase", kIsrcParamAcphase, kParamReal},
    {L"pulse", kIsrcParamPulse, kParamRealList},
    {L"sine", kIsrcParamSine, kParamRealList},
    {L"sin", kIsrcParamSine, kParamRealList},
    {L"exp", kIsrcParamExp, kParamRealList},
    {L"pwl", kIsrcParamPwl, kParamPwlList},
    {L"sffm", kIsrcParamSffm, kParamRealList},
    {L"ac", kIsrcParamAc, kParamRealList},
    {L"c", kIsrcParamDc, kParamReal},
    {L"r", kIsrcParamR, kParamReal},
    {L"step", kIsrcParamStep, kParamRealList},
    {L"tbl", kIsrcParamTable, kParamRealList},
    {L"table", kIsrcParamTable, kParamRealList},
    {L"load", kIsrcParamLoad, kParamFlag},
    {L"wavefile", kIsrcParamWavefile, kParamString},
    {L"channel", kIsrcParamChannel, kParamInteger},
    {L"chan", kIsrcParamChannel, kParamInteger},
};

namespace {

template <class T> std::uint32_t SetWaveform(ISRCinstance<T>& here, int kind, ParamVariant<T>* value) {
    const auto& list = AsRealList(*value);
    if (list.size() < 2) return 5;
    here.waveKind = kind;
    here.waveGiven = true;
    here.coefficients = list;
    here.coefficientsGiven = true;
    return 0;
}

} // namespace

template <class T>
std::uint32_t ISRCparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    auto& here = static_cast<ISRCinstance<T>&>(*instance);
    switch (id) {
    case kIsrcParamDc:
        here.dc = AsReal(*value);
        here.dcGiven = true;
        return 0;
    case kIsrcParamAcmag:
        here.acMag = AsReal(*value);
        here.acGiven = here.acMagGiven = true;
        return 0;
    case kIsrcParamAcphase:
        here.acPhase = AsReal(*value);
        here.acGiven = here.acPhaseGiven = true;
        return 0;
    case kIsrcParamAc:
        return SetSourceAcList(here, AsRealList(*value));
    case kIsrcParamPulse:
        return SetWaveform(here, kWavePulse, value);
    case kIsrcParamSine:
        return SetWaveform(here, kWaveSine, value);
    case kIsrcParamExp:
        return SetWaveform(here, kWaveExp, value);
    case kIsrcParamPwl:
        return SetWaveform(here, kWavePwl, value);
    case kIsrcParamSffm:
        return SetWaveform(here, kWaveSffm, value);
    case kIsrcParamStep: {
        const auto& list = AsRealList(*value);
        if (list.size() < 2) return 5;
        here.steps = list;
        return 0;
    }
    case kIsrcParamTable: {
        const auto& list = AsRealList(*value);
        if (list.size() < 2) return 5;
        if (list.size() % 2 != 0) {
            std::wstring display;
            HierVarNameCap(display, here.name);
            RaiseTarvexErrorArgs(L"Missing value for final voltage in I(v) table of {:s}", display);
        }
        here.loadTable = list;
        return 0;
    }
    case kIsrcParamR:
        here.resistance = AsReal(*value);
        here.resistanceGiven = true;
        return 0;
    case kIsrcParamLoad:
        here.loadOnly = true;
        return 0;
    case kIsrcParamWavefile:
        here.wavefile = WideToUtf8(AsText(*value));
        return 0;
    case kIsrcParamChannel:
        here.channel = static_cast<std::int32_t>(AsInteger(*value));
        return 0;
    default:
        return 5;
    }
}

template <class T> bool ISRCdcGiven(const ISRCinstance<T>& instance) {
    return instance.dcGiven;
}

#define TARVEX_ISRC_PARAMS_INSTANTIATE(T)                                                                    \
    template std::uint32_t ISRCparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*); \
    template bool ISRCdcGiven<T>(const ISRCinstance<T>&);

TARVEX_ISRC_PARAMS_INSTANTIATE(solver_traits::Binary64T)
TARVEX_ISRC_PARAMS_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
