// The voltage-controlled voltage source's parameter table and setter. `ic` is
// in the table so that the card reader knows the word, but the source has no
// initial condition: setting it answers code 5.
#include "engine/core/string_utils.h"
#include "engine/devices/passive/transfer/impulse_response.h"
#include "engine/devices/passive/vcvs/controlled_table_check.h"
#include "engine/devices/passive/vcvs/vcvs_device.h"

#include <utility>

namespace tarvex {

const ParameterRow VCVSinstanceParams[10] = {
    {L"gain", kControlledParamGain, kParamReal},
    {L"laplace", kControlledParamLaplace, kParamLaplace},
    {L"method", kControlledParamMethod, kParamInteger},
    {L"nfft", kControlledParamNfft, kParamInteger},
    {L"window", kControlledParamWindow, kParamReal},
    {L"mtol", kControlledParamMtol, kParamReal},
    {L"impulse", kControlledParamImpulse, kParamString},
    {L"table", kControlledParamTable, kParamRealList},
    {L"ic", kControlledParamIc, kParamReal},
    {L"cache", kControlledParamCache, kParamInteger},
};

template <class T>
std::uint32_t VCVSparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value,
                        GENinstance* instance) {
    auto& here = static_cast<VCVSinstance<T>&>(*instance);
    TransferFunctionFields<T>& f = here.transfer;
    switch (id) {
    case kControlledParamGain:
        here.gain = AsReal(*value);
        here.given |= kVcvsGainGiven;
        return 0;
    case kControlledParamLaplace:
        f.laplace = std::move(AsExpression(*value));
        return 0;
    case kControlledParamMethod:
        f.method = static_cast<std::int32_t>(AsInteger(*value));
        return 0;
    case kControlledParamNfft:
        f.nfft = NextPow2Clamped(AsInteger(*value));
        here.given |= kVcvsNfftGiven;
        return 0;
    case kControlledParamWindow:
        f.window = static_cast<double>(AsReal(*value));
        here.given |= kVcvsWindowGiven;
        return 0;
    case kControlledParamMtol:
        f.mtol = static_cast<double>(AsReal(*value));
        here.given |= kVcvsMtolGiven;
        return 0;
    case kControlledParamImpulse:
        f.impulse = AsText(*value);
        return 0;
    case kControlledParamTable:
        here.given |= kVcvsTableGiven;
        here.table = AsRealList(*value);
        here.tableCursor = 0;
        CheckSourceTable<T>(here.table, here.name);
        return 0;
    case kControlledParamCache:
        f.cache = AsInteger(*value);
        return 0;
    default: // ic among them
        return 5;
    }
}

bool VCVSparamName(std::wstring_view word) {
    for (const ParameterRow& row : VCVSinstanceParams)
        if (EqualsNoCaseSV(word, row.name)) return true;
    return false;
}

template std::uint32_t VCVSparam<solver_traits::Binary64T>(RegistryCommonState&, std::uint32_t,
                                                           ParamVariant<solver_traits::Binary64T>*,
                                                           GENinstance*);
template std::uint32_t VCVSparam<solver_traits::Binary80T>(RegistryCommonState&, std::uint32_t,
                                                           ParamVariant<solver_traits::Binary80T>*,
                                                           GENinstance*);

} // namespace tarvex
