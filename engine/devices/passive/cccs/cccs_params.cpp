// The current-controlled current source's parameter table and setter.
#include "engine/devices/passive/cccs/cccs_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

namespace {

template <class T, class I = CCCSinstance<T>>
constexpr ParamRow<T, I> kCccsInstanceRows[] = {
    {L"gain", kCurrentControlledParamGain, kParamReal, &I::gain, &I::gainGiven, L"Current gain"},
    {L"control", kCurrentControlledParamControl, kParamInstanceName, &I::control, kNoGivenBit,
     L"Voltage source whose current controls the source"},
};

} // namespace

constexpr ParameterRowTable<2> CCCSinstanceParamTable =
    ParameterRowsOf(kCccsInstanceRows<solver_traits::Binary64T>);

template <class T>
std::uint32_t CCCSparam(RegistryCommonState& settings, std::uint32_t id, ParamVariant<T>* value,
                        GENinstance* instance) {
    return SetParamByRows(settings, static_cast<CCCSinstance<T>&>(*instance), kCccsInstanceRows<T>, id,
                          *value);
}

template std::uint32_t CCCSparam<solver_traits::Binary64T>(RegistryCommonState&, std::uint32_t,
                                                           ParamVariant<solver_traits::Binary64T>*,
                                                           GENinstance*);
template std::uint32_t CCCSparam<solver_traits::Binary80T>(RegistryCommonState&, std::uint32_t,
                                                           ParamVariant<solver_traits::Binary80T>*,
                                                           GENinstance*);

} // namespace tarvex
