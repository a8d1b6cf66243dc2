// The voltage-controlled current source's parameter table and setter. `ic` is
// in the table so that the card reader knows the word, but the source has no
// initial condition: setting it answers code 5.
#include "engine/core/string_utils.h"
#include "engine/devices/passive/transfer/impulse_response.h"
#include "engine/devices/passive/vccs/vccs_device.h"
#include "engine/devices/passive/vcvs/controlled_table_check.h"

#include <utility>

namespace tarvex {

const ParameterRow VCCSinstanceParams[12] = {
    {L"gain", kVccsParamGain, kParamReal},
    {L"laplace", kVccsParamLaplace, kParamLaplace},
    {L"method", kVccsParamMethod, kParamInteger},
    {L"nfft", kVccsParamNfft, kParamInteger},
    {L"window", kVccsParamWindow, kParamReal},
    {L"impulse", kVccsParamImpulse, kParamString},
    {L"mtol", kVccsParamMtol, kParamReal},
    {L"table", kVccsParamTable, kParamRealList},
    {L"ic", kVccsParamIc, kParamReal},
    {L"cache", kVccsParamCache, kParamInteger},
    {L"vto", kVccsParamVto, kParamReal},
    {L"dir", kVccsParamDir, kParamInteger},
};

template <class T>
std::uint32_t VCCSparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value,
                        GENinstance* instance) {
    auto& here = static_cast<VCCSinstance<T>&>(*instance);
    TransferFunctionFields<T>& f = here.transfer;
    switch (id) {
    case kVccsParamGain:
        here.gain = AsReal(*value);
        here.given |= kVccsGainGiven;
        return 0;
    case kVccsParamLaplace:
        f.laplace = std::move(AsExpression(*value));
        return 0;
    case kVccsParamMethod:
        f.method = static_cast<std::int32_t>(AsInteger(*value));
        return 0;
    case kVccsParamNfft:
        f.nfft = NextPow2Clamped(AsInteger(*value));
        here.given |= kVccsNfftGiven;
        return 0;
    case kVccsParamWindow:
        f.window = static_cast<double>(AsReal(*value));
        here.given |= kVccsWindowGiven;
        return 0;
    case kVccsParamImpulse:
        f.impulse = AsText(*value);
        return 0;
    case kVccsParamMtol:
        f.mtol = static_cast<double>(AsReal(*value));
        here.given |= kVccsMtolGiven;
        return 0;
    case kVccsParamTable:
        here.given |= kVccsTableGiven;
        here.table = AsRealList(*value);
        here.tableCursor = 0;
        CheckSourceTable<T>(here.table, here.name);
        return 0;
    case kVccsParamCache:
        f.cache = AsInteger(*value);
        return 0;
    case kVccsParamVto:
        here.vto = AsReal(*value);
        return 0;
    case kVccsParamDir:
        here.dir = static_cast<std::int32_t>(AsInteger(*value));
        return 0;
    default: // ic among them
        return 5;
    }
}

bool VCCSparamName(std::wstring_view word) {
    for (const ParameterRow& row : VCCSinstanceParams)
        if (EqualsNoCaseSV(word, row.name)) return true;
    return false;
}

template std::uint32_t VCCSparam<solver_traits::Binary64T>(RegistryCommonState&, std::uint32_t,
                                                           ParamVariant<solver_traits::Binary64T>*,
                                                           GENinstance*);
template std::uint32_t VCCSparam<solver_traits::Binary80T>(RegistryCommonState&, std::uint32_t,
                                                           ParamVariant<solver_traits::Binary80T>*,
                                                           GENinstance*);

} // namespace tarvex
