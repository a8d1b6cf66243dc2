// The voltage-controlled voltage source's parameter table and setter. `ic` is
// in the table so that the card reader knows the word, but the source has no
// initial condition: setting it answers code 5.
#include "engine/core/string_utils.h"
#include "engine/devices/passive/vcvs/controlled_transfer_params.h"
#include "engine/devices/passive/vcvs/vcvs_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

namespace {

// ic is in the table so that the card reader knows the word, but the source has
// no initial condition: setting it answers code 5.
template <class T, class I = VCVSinstance<T>>
constexpr ParamRow<T, I, &I::given> kVcvsInstanceRows[] = {
    {L"gain", kVcvsParamGain, kParamReal, &I::gain, kVcvsGainGiven, L"Voltage gain"},
    {L"laplace", kVcvsParamLaplace, kParamLaplace, &TransferLaplace<T, I>, kNoGivenBit,
     L"Transfer function as an expression of s"},
    {L"method", kVcvsParamMethod, kParamInteger, &TransferMethod<T, I>, kNoGivenBit,
     L"Impulse-response method (2 direct integration)"},
    {L"nfft", kVcvsParamNfft, kParamInteger, &TransferNfft<T, I, kVcvsNfftGiven>, kNoGivenBit,
     L"Frequency samples of the impulse response (raised to a power of two)"},
    {L"window", kVcvsParamWindow, kParamReal, &TransferWindow<T, I, kVcvsWindowGiven>, kNoGivenBit,
     L"Time span of the impulse response"},
    {L"mtol", kVcvsParamMtol, kParamReal, &TransferMtol<T, I, kVcvsMtolGiven>, kNoGivenBit,
     L"Multiplier of the point-reduction tolerance"},
    {L"impulse", kVcvsParamImpulse, kParamString, &TransferImpulse<T, I>, kNoGivenBit,
     L"File that receives the impulse response"},
    {L"table", kVcvsParamTable, kParamRealList, &ControlledTable<T, I, kVcvsTableGiven>, kNoGivenBit,
     L"Output as a table of control, output pairs"},
    {L"ic", kVcvsParamIc, kParamReal, ParamAction::Refuse, kNoGivenBit,
     L"Initial condition (the source has none)"},
    {L"cache", kVcvsParamCache, kParamInteger, &TransferCache<T, I>, kNoGivenBit,
     L"Caching multiplier of the convolution (0 off)"},
};

} // namespace

constexpr ParameterRowTable<10> VCVSinstanceParamTable =
    ParameterRowsOf(kVcvsInstanceRows<solver_traits::Binary64T>);

template <class T>
std::uint32_t VCVSparam(RegistryCommonState& settings, std::uint32_t id, ParamVariant<T>* value,
                        GENinstance* instance) {
    return SetParamByRows(settings, static_cast<VCVSinstance<T>&>(*instance), kVcvsInstanceRows<T>, id,
                          *value);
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
