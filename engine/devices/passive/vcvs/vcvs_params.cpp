// The voltage-controlled voltage source's parameter table and setter, over the
// parameters it shares with the other voltage-controlled source.
#include "engine/devices/passive/vcvs/vcvs_device.h"
#include "engine/devices/passive/vcvs/voltage_controlled_params.h"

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
    return SetVoltageControlledParam<T>(
        static_cast<VCVSinstance<T>&>(*instance), id, *value,
        {kVcvsGainGiven, kVcvsNfftGiven, kVcvsWindowGiven, kVcvsMtolGiven, kVcvsTableGiven});
}

bool VCVSparamName(std::wstring_view word) {
    return VoltageControlledParamName(VCVSinstanceParams, word);
}

template std::uint32_t VCVSparam<solver_traits::Binary64T>(RegistryCommonState&, std::uint32_t,
                                                           ParamVariant<solver_traits::Binary64T>*,
                                                           GENinstance*);
template std::uint32_t VCVSparam<solver_traits::Binary80T>(RegistryCommonState&, std::uint32_t,
                                                           ParamVariant<solver_traits::Binary80T>*,
                                                           GENinstance*);

} // namespace tarvex
