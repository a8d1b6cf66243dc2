// The behavioural source's parameter table and setter. The four output forms
// (v, i, r, p) share one expression slot: the last one read supplies the
// expression and the kind, while each one read keeps its given bit so that the
// set-up can refuse contradictory cards.
#include "engine/devices/passive/asrc/asrc_device.h"
#include "engine/devices/passive/transfer/impulse_response.h"
#include "engine/devices/registry/param_value_type.h"

#include <cwchar>
#include <utility>

namespace tarvex {

const ParameterRow ASRCinstanceParams[25] = {
    {L"i", kAsrcParamI, kParamExpression},
    {L"v", kAsrcParamV, kParamExpression},
    {L"r", kAsrcParamR, kParamExpression},
    {L"p", kAsrcParamP, kParamExpression},
    {L"vprxover", kAsrcParamVprxover, kParamReal},
    {L"rpar", kAsrcParamRpar, kParamReal},
    {L"ic", kAsrcParamIc, kParamReal},
    {L"nojacob", kAsrcParamNojacob, kParamFlag},
    {L"tripdv", kAsrcParamTripdv, kParamReal},
    {L"tripdt", kAsrcParamTripdt, kParamReal},
    {L"laplace", kAsrcParamLaplace, kParamLaplace},
    {L"method", kAsrcParamMethod, kParamInteger},
    {L"nfft", kAsrcParamNfft, kParamInteger},
    {L"window", kAsrcParamWindow, kParamReal},
    {L"impulse", kAsrcParamImpulse, kParamString},
    {L"mtol", kAsrcParamMtol, kParamReal},
    {L"cache", kAsrcParamCache, kParamInteger},
    {L"freq", kAsrcParamFreq, kParamRealList},
    {L"mag", kAsrcParamMag, kParamFlag},
    {L"db", kAsrcParamDb, kParamFlag},
    {L"rad", kAsrcParamRad, kParamFlag},
    {L"deg", kAsrcParamDeg, kParamFlag},
    {L"r_i", kAsrcParamReIm, kParamFlag},
    {L"delay", kAsrcParamDelay, kParamReal},
    {L"cpar", kAsrcParamCpar, kParamReal},
};

namespace {

// Takes the expression a value holds over into `slot`; a value without one
// leaves the slot empty, which the set-up reports.
template <class T> void TakeExpression(ExprOwner<T>& slot, ParamVariant<T>& value) {
    if (HasExpression(value)) {
        slot = std::move(AsExpression(value));
    } else {
        slot.reset();
    }
}

template <class T>
void SetOutput(ASRCinstance<T>& here, ParamVariant<T>& value, AsrcKind kind, AsrcGivenBit bit) {
    TakeExpression(here.expression, value);
    here.kind = kind;
    here.given |= bit;
}

} // namespace

template <class T>
std::uint32_t ASRCparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value,
                        GENinstance* instance) {
    auto& here = static_cast<ASRCinstance<T>&>(*instance);
    const auto real = [&] { return AsReal(*value); };
    switch (id) {
    case kAsrcParamV:
        SetOutput(here, *value, kAsrcVoltage, kAsrcGivenV);
        return 0;
    case kAsrcParamI:
        SetOutput(here, *value, kAsrcCurrent, kAsrcGivenI);
        return 0;
    case kAsrcParamR:
        SetOutput(here, *value, kAsrcResistance, kAsrcGivenR);
        return 0;
    case kAsrcParamP:
        SetOutput(here, *value, kAsrcPower, kAsrcGivenP);
        return 0;
    case kAsrcParamVprxover:
        here.vprxover = real();
        return 0;
    case kAsrcParamIc:
        here.ic = real();
        here.given |= kAsrcGivenIc;
        return 0;
    case kAsrcParamTripdv:
        here.tripdv = real();
        here.given |= kAsrcGivenTripdv;
        return 0;
    case kAsrcParamTripdt:
        here.tripdt = real();
        here.given |= kAsrcGivenTripdt;
        return 0;
    case kAsrcParamRpar:
        here.rpar = real();
        here.given |= kAsrcGivenRpar;
        return 0;
    case kAsrcParamNojacob:
        here.nojacob = true;
        return 0;
    case kAsrcParamLaplace:
        here.laplace.Reset(HasExpression(*value) ? AsExpression(*value).release() : nullptr);
        return 0;
    case kAsrcParamMethod:
        here.method = static_cast<std::int32_t>(AsInteger(*value));
        return 0;
    case kAsrcParamNfft:
        here.nfft = NextPow2Clamped(AsInteger(*value));
        here.given |= kAsrcGivenNfft;
        return 0;
    case kAsrcParamWindow:
        here.window = static_cast<double>(real());
        here.given |= kAsrcGivenWindow;
        return 0;
    case kAsrcParamMtol:
        here.mtol = static_cast<double>(real());
        here.given |= kAsrcGivenMtol;
        return 0;
    case kAsrcParamImpulse:
        here.impulsePath = AsText(*value);
        return 0;
    case kAsrcParamFreq: {
        const auto& list = AsRealList(*value);
        here.freq.assign(list.begin(), list.end());
        here.freqCount = static_cast<std::int32_t>(list.size());
        return 0;
    }
    case kAsrcParamMag:
    case kAsrcParamDb:
    case kAsrcParamReIm:
        here.magUnit = static_cast<std::int32_t>(id);
        return 0;
    case kAsrcParamRad:
    case kAsrcParamDeg:
        here.phaseUnit = static_cast<std::int32_t>(id);
        return 0;
    case kAsrcParamDelay:
        here.delay = static_cast<double>(real());
        here.given |= kAsrcGivenDelay;
        return 0;
    case kAsrcParamCache:
        here.cache = AsInteger(*value);
        return 0;
    case kAsrcParamCpar:
        here.cpar = real();
        return 0;
    default:
        return 5;
    }
}

bool ASRCmatchInstanceParam(std::wstring_view word) {
    for (const ParameterRow& row : ASRCinstanceParams)
        if (word == row.name) return true;
    return false;
}

bool ASRCisInstanceParam(const wchar_t* word) {
    return word != nullptr && ASRCmatchInstanceParam(std::wstring_view(word, std::wcslen(word)));
}

#define TARVEX_ASRC_PARAMS_INSTANTIATE(T)                                                                    \
    template std::uint32_t ASRCparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*);

TARVEX_ASRC_PARAMS_INSTANTIATE(solver_traits::Binary64T)
TARVEX_ASRC_PARAMS_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
