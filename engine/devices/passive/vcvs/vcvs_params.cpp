// The voltage-controlled voltage source's parameter rows and setter, over the
// parameters it shares with the other voltage-controlled source.
#include "engine/devices/passive/vcvs/vcvs_device.h"
#include "engine/devices/passive/vcvs/voltage_controlled_params.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

namespace {

// ic is in the table so that the card reader knows the word, but the source has
// no initial condition: setting it answers code 5.
template <class T, class I = VCVSinstance<T>>
constexpr ParamRow<T, I, &I::given> kVcvsInstanceRows[] = {
    {L"gain", kControlledParamGain, kParamReal, &I::gain, kControlledGainGiven, L"Voltage gain"},
    {L"laplace", kControlledParamLaplace, kParamLaplace, &TransferLaplace<T, I>, kNoGivenBit,
     L"Transfer function as an expression of s"},
    {L"method", kControlledParamMethod, kParamInteger, &TransferMethod<T, I>, kNoGivenBit,
     L"Impulse-response method (2 direct integration)"},
    {L"nfft", kControlledParamNfft, kParamInteger, &TransferNfft<T, I>, kNoGivenBit,
     L"Frequency samples of the impulse response (raised to a power of two)"},
    {L"window", kControlledParamWindow, kParamReal, &TransferWindow<T, I>, kNoGivenBit,
     L"Time span of the impulse response"},
    {L"mtol", kControlledParamMtol, kParamReal, &TransferMtol<T, I>, kNoGivenBit,
     L"Multiplier of the point-reduction tolerance"},
    {L"impulse", kControlledParamImpulse, kParamString, &TransferImpulse<T, I>, kNoGivenBit,
     L"File that receives the impulse response"},
    {L"table", kControlledParamTable, kParamRealList, &ControlledTable<T, I>, kNoGivenBit,
     L"Output as a table of control, output pairs"},
    {L"ic", kControlledParamIc, kParamReal, ParamAction::Refuse, kNoGivenBit,
     L"Initial condition (the source has none)"},
    {L"cache", kControlledParamCache, kParamInteger, &TransferCache<T, I>, kNoGivenBit,
     L"Caching multiplier of the convolution (0 off)"},
};

} // namespace

TARVEX_INSTANCE_PARAMS_BY_ROWS(VCVS, kVcvsInstanceRows)

bool VCVSparamName(std::wstring_view word) {
    return VoltageControlledParamName(VCVSinstanceParams, word);
}

} // namespace tarvex
