// The current-controlled voltage source's parameter table and setter.
#include "engine/devices/passive/ccvs/ccvs_device.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

const ParameterRow CCVSinstanceParams[2] = {
    {L"gain", kCcvsParamGain, kParamReal},
    {L"control", kCcvsParamControl, kParamInstanceName},
};

template <class T>
std::uint32_t CCVSparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    auto& here = static_cast<CCVSinstance<T>&>(*instance);
    switch (id) {
    case kCcvsParamGain:
        here.gain = AsReal(*value);
        here.gainGiven = true;
        return 0;
    case kCcvsParamControl:
        here.control = AsText(*value);
        return 0;
    default:
        return 5;
    }
}

template std::uint32_t CCVSparam<solver_traits::Binary64T>(RegistryCommonState&, std::uint32_t,
                                                           ParamVariant<solver_traits::Binary64T>*, GENinstance*);
template std::uint32_t CCVSparam<solver_traits::Binary80T>(RegistryCommonState&, std::uint32_t,
                                                           ParamVariant<solver_traits::Binary80T>*, GENinstance*);

} // namespace tarvex
