// The current-controlled current source's parameter table and setter.
#include "engine/devices/passive/cccs/cccs_device.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

const ParameterRow CCCSinstanceParams[2] = {
    {L"gain", kCccsParamGain, kParamReal},
    {L"control", kCccsParamControl, kParamInstanceName},
};

template <class T>
std::uint32_t CCCSparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    auto& here = static_cast<CCCSinstance<T>&>(*instance);
    switch (id) {
    case kCccsParamGain:
        here.gain = AsReal(*value);
        here.gainGiven = true;
        return 0;
    case kCccsParamControl:
        here.control = AsText(*value);
        return 0;
    default:
        return 5;
    }
}

template std::uint32_t CCCSparam<solver_traits::Binary64T>(RegistryCommonState&, std::uint32_t,
                                                           ParamVariant<solver_traits::Binary64T>*, GENinstance*);
template std::uint32_t CCCSparam<solver_traits::Binary80T>(RegistryCommonState&, std::uint32_t,
                                                           ParamVariant<solver_traits::Binary80T>*, GENinstance*);

} // namespace tarvex
