// The charge-expression capacitor's parameter table and setter. The capacitor's
// own parameters are accepted on such a card; those that would change a plain
// capacitor's behaviour are ignored with a notice.
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/devices/passive/nlc/nlc_device.h"
#include "engine/netlist/solver_globals.h"

#include <utility>

namespace tarvex {

const ParameterRow NLCinstanceParams[23] = {
    {L"ic", kNlcParamIc, kParamReal},
    {L"m", kNlcParamM, kParamReal},
    {L"mfact", kNlcParamM, kParamReal},
    {L"mfactor", kNlcParamM, kParamReal},
    {L"q", kNlcParamQ, kParamExpression},
    {L"capacitance", kNlcParamCapacitance, kParamReal},
    {L"w", kNlcParamW, kParamReal},
    {L"l", kNlcParamL, kParamReal},
    {L"rser", kNlcParamRser, kParamReal},
    {L"lser", kNlcParamLser, kParamReal},
    {L"rpar", kNlcParamRpar, kParamReal},
    {L"cpar", kNlcParamCpar, kParamReal},
    {L"rlshunt", kNlcParamRlshunt, kParamReal},
    {L"temp", kNlcParamTemp, kParamReal},
    {L"tc", kNlcParamTc, kParamRealList},
    {L"v", kNlcParamV, kParamReal},
    {L"irms", kNlcParamIrms, kParamReal},
    {L"mtbf", kNlcParamMtbf, kParamReal},
    {L"pppkg", kNlcParamPppkg, kParamReal},
    {L"mfg", kNlcParamMfg, kParamString},
    {L"pn", kNlcParamPn, kParamString},
    {L"type", kNlcParamType, kParamString},
    {L"noiseless", kNlcParamNoiseless, kParamFlag},
};

namespace {

// The word the notice uses for an ignored capacitor parameter; null for the others.
const wchar_t* IgnoredWord(std::uint32_t id) {
    switch (id) {
    case kNlcParamCapacitance:
        return L"capacitance";
    case kNlcParamW:
        return L"width";
    case kNlcParamL:
        return L"length";
    case kNlcParamRser:
        return L"Rser";
    case kNlcParamLser:
        return L"Lser";
    case kNlcParamRpar:
        return L"Rpar";
    case kNlcParamCpar:
        return L"Cpar";
    case kNlcParamRlshunt:
        return L"Rlshunt";
    case kNlcParamTemp:
        return L"temp";
    case kNlcParamTc:
        return L"tc";
    default:
        return nullptr;
    }
}

} // namespace

template <class T>
std::uint32_t NLCparam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value,
                       GENinstance* instance) {
    auto& here = static_cast<NLCinstance<T>&>(*instance);
    if (const wchar_t* word = IgnoredWord(id)) {
        LogWriteNotice(
            g, FormatWide(L"Ignoring {:s} for arbitrary capacitance device.\n", std::wstring_view(word)));
        return 0;
    }
    switch (id) {
    case kNlcParamIc:
        here.ic = AsReal(*value);
        here.flags |= kNlcIcGiven;
        return 0;
    case kNlcParamM:
        here.m = AsReal(*value);
        here.flags |= kNlcMGiven;
        return 0;
    case kNlcParamQ:
        // A value that holds no expression leaves the instance without one, which set-up reports.
        if (HasExpression(*value)) {
            here.charge = std::move(AsExpression(*value));
        } else {
            here.charge.reset();
        }
        return 0;
    case kNlcParamV:
    case kNlcParamIrms:
    case kNlcParamMtbf:
    case kNlcParamPppkg:
    case kNlcParamMfg:
    case kNlcParamPn:
    case kNlcParamType:
    case kNlcParamNoiseless:
        return 0;
    default:
        return 5;
    }
}

#define TARVEX_NLC_PARAMS_INSTANTIATE(T)                                                                     \
    template std::uint32_t NLCparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*);

TARVEX_NLC_PARAMS_INSTANTIATE(solver_traits::Binary64T)
TARVEX_NLC_PARAMS_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
