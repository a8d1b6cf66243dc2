// The voltage-controlled current source's parameter table and setter, over the
// parameters it shares with the other voltage-controlled source.
#include "engine/devices/passive/vccs/vccs_device.h"
#include "engine/devices/passive/vcvs/voltage_controlled_params.h"

namespace tarvex {

// Ties each parameter word of a G card to an id and a value kind, and stores a value by that id.
// VCCSparamName searches the same table, so a new row is recognised there too, while VCCSparam
// must also handle its id, directly or through the shared setter. The row count must agree with
// the header's declaration and the descriptor's instanceParamCount.
const ParameterRow VCCSinstanceParams[12] = {
    {L"gain", kControlledParamGain, kParamReal},
    {L"laplace", kControlledParamLaplace, kParamLaplace},
    {L"method", kControlledParamMethod, kParamInteger},
    {L"nfft", kControlledParamNfft, kParamInteger},
    {L"window", kControlledParamWindow, kParamReal},
    {L"impulse", kControlledParamImpulse, kParamString},
    {L"mtol", kControlledParamMtol, kParamReal},
    {L"table", kControlledParamTable, kParamRealList},
    {L"ic", kControlledParamIc, kParamReal},
    {L"cache", kControlledParamCache, kParamInteger},
    {L"vto", kControlledParamVto, kParamReal},
    {L"dir", kControlledParamDir, kParamInteger},
};

template <class T>
std::uint32_t VCCSparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value,
                        GENinstance* instance) {
    auto& here = static_cast<VCCSinstance<T>&>(*instance);
    switch (id) {
    case kControlledParamVto:
        here.vto = AsReal(*value);
        return 0;
    case kControlledParamDir:
        // The load tests just the sign: 0 selects table interpolation, nonzero the square law.
        // With dir 1, vto 1, K 2 and vc 4, the current is 2 * 3 * 3 = 18 and the slope 12.
        here.dir = static_cast<std::int32_t>(AsInteger(*value));
        return 0;
    default:
        // Hands over this device's own given flags, matched by position, so their order must stay
        // as it is.
        return SetVoltageControlledParam<T>(
            here, id, *value,
            {kVccsGainGiven, kVccsNfftGiven, kVccsWindowGiven, kVccsMtolGiven, kVccsTableGiven});
    }
}

bool VCCSparamName(std::wstring_view word) {
    return VoltageControlledParamName(VCCSinstanceParams, word);
}

// The descriptor takes this setter's address from another source file, which needs these
// instantiations to link.
template std::uint32_t VCCSparam<solver_traits::Binary64T>(RegistryCommonState&, std::uint32_t,
                                                           ParamVariant<solver_traits::Binary64T>*,
                                                           GENinstance*);
template std::uint32_t VCCSparam<solver_traits::Binary80T>(RegistryCommonState&, std::uint32_t,
                                                           ParamVariant<solver_traits::Binary80T>*,
                                                           GENinstance*);

} // namespace tarvex
