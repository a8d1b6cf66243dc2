// The current-controlled voltage source's parameter table and setter.
#include "engine/devices/passive/ccvs/ccvs_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

namespace {

// Ties the names and ids of the two H parameters to instance fields, so that the setter and the
// published table work from the same rows. Only the gain row carries a given flag: CCVSsetup
// raises an error when gainGiven is false, while an absent control name shows up there as a failed
// branch lookup.
template <class T, class I = CCVSinstance<T>>
constexpr ParamRow<T, I> kCcvsInstanceRows[] = {
    {L"gain", kCurrentControlledParamGain, kParamReal, &I::gain, &I::gainGiven, L"Transresistance"},
    {L"control", kCurrentControlledParamControl, kParamInstanceName, &I::control, kNoGivenBit,
     L"Voltage source whose current controls the source"},
};

} // namespace

// Not a template, so the rows of one number type have to serve; the 2 must agree with the row
// count and the descriptor's instanceParamCount.
constexpr ParameterRowTable<2> CCVSinstanceParamTable =
    ParameterRowsOf(kCcvsInstanceRows<solver_traits::Binary64T>);

template <class T>
std::uint32_t CCVSparam(RegistryCommonState& settings, std::uint32_t id, ParamVariant<T>* value,
                        GENinstance* instance) {
    // The cast is unchecked and value is dereferenced, so the caller must pass an H instance and a
    // non-null value.
    return SetParamByRows(settings, static_cast<CCVSinstance<T>&>(*instance), kCcvsInstanceRows<T>, id,
                          *value);
}

template std::uint32_t CCVSparam<solver_traits::Binary64T>(RegistryCommonState&, std::uint32_t,
                                                           ParamVariant<solver_traits::Binary64T>*,
                                                           GENinstance*);
template std::uint32_t CCVSparam<solver_traits::Binary80T>(RegistryCommonState&, std::uint32_t,
                                                           ParamVariant<solver_traits::Binary80T>*,
                                                           GENinstance*);

} // namespace tarvex
