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
    {L"gain", kVcvsParamGain, kParamReal},
    {L"laplace", kVcvsParamLaplace, kParamLaplace},
    {L"method", kVcvsParamMethod, kParamInteger},
    {L"nfft", kVcvsParamNfft, kParamInteger},
    {L"window", kVcvsParamWindow, kParamReal},
    {L"mtol", kVcvsParamMtol, kParamReal},
    {L"impulse", kVcvsParamImpulse, kParamString},
    {L"table", kVcvsParamTable, kParamRealList},
    {L"ic", kVcvsParamIc, kParamReal},
    {L"cache", kVcvsParamCache, kParamInteger},
};

template <class T>
std::uint32_t VCVSparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value,
                        GENinstance* instance) {
    auto& here = static_cast<VCVSinstance<T>&>(*instance);
    TransferFunctionFields<T>& f = here.transfer;
    switch (id) {
    case kVcvsParamGain:
        here.gain = AsReal(*value);
        here.given |= kVcvsGainGiven;
        return 0;
    case kVcvsParamLaplace:
        f.laplace = std::move(AsExpression(*value));
        return 0;
    case kVcvsParamMethod:
        f.method = static_cast<std::int32_t>(AsInteger(*value));
        return 0;
    case kVcvsParamNfft:
        f.nfft = NextPow2Clamped(AsInteger(*value));
        here.given |= kVcvsNfftGiven;
        return 0;
    case kVcvsParamWindow:
        f.window = static_cast<double>(AsReal(*value));
        here.given |= kVcvsWindowGiven;
        return 0;
    case kVcvsParamMtol:
        f.mtol = static_cast<double>(AsReal(*value));
        here.given |= kVcvsMtolGiven;
        return 0;
    case kVcvsParamImpulse:
        f.impulse = AsText(*value);
        return 0;
    case kVcvsParamTable:
        here.given |= kVcvsTableGiven;
        here.table = AsRealList(*value);
        here.tableCursor = 0;
        CheckSourceTable<T>(here.table, here.name);
        return 0;
    case kVcvsParamCache:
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
