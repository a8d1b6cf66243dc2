// The uniform RC line's parameter rows and setters. n is kept as a whole number of lumps,
// truncated towards zero; the model's type keyword is accepted and changes nothing.
#include "engine/devices/lines/urc/urc_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

namespace {

// These ids tie a row of the table to its setter call: SetUrcInstanceParam in the set-up finds an
// id by keyword in just this way for the generated elements.
enum UrcInstanceParam : std::uint32_t {
    kUrcLength = 1,
    kUrcLumps = 2,
};

// Model ids start at 101, so none coincides with an instance id.
enum UrcModelParam : std::uint32_t {
    kUrcK = 101,
    kUrcFmax = 102,
    kUrcRperl = 103,
    kUrcCperl = 104,
    kUrcIsperl = 105,
    kUrcRsperl = 106,
    kUrcKind = 107,
};

// The given bit matters as much as the value: URCsetup works out the lump count itself when
// kUrcGivenLumps is clear, and a length left at 0 is refused there.
template <class T, class I = URCinstance<T>>
constexpr ParamRow<T, I, &I::given> kUrcInstanceRows[] = {
    {L"l", kUrcLength, kParamReal, &I::length, kUrcGivenLength, L"Length of the line"},
    {L"n", kUrcLumps, kParamReal, &I::lumps, kUrcGivenLumps, L"Number of lumps"},
};

// The fields start at 0; URCsetup puts its defaults into k, fmax, rperl and cperl when their bits
// are clear. The isperl bit alone selects diodes, so isperl=0 still counts as given.
template <class T, class M = URCmodel<T>>
constexpr ParamRow<T, M, &M::given> kUrcModelRows[] = {
    {L"k", kUrcK, kParamReal, &M::k, kUrcGivenK, L"Ratio of the lengths of adjacent lumps"},
    {L"fmax", kUrcFmax, kParamReal, &M::fmax, kUrcGivenFmax, L"Highest frequency of interest"},
    {L"rperl", kUrcRperl, kParamReal, &M::rperl, kUrcGivenRperl, L"Resistance per length"},
    {L"cperl", kUrcCperl, kParamReal, &M::cperl, kUrcGivenCperl, L"Capacitance per length"},
    {L"isperl", kUrcIsperl, kParamReal, &M::isperl, kUrcGivenIsperl,
     L"Saturation current per length of the diodes (the line has diodes when given)"},
    {L"rsperl", kUrcRsperl, kParamReal, &M::rsperl, kUrcGivenRsperl, L"Diode series resistance per length"},
    {L"urc", kUrcKind, kParamFlag, ParamAction::Accept, kNoGivenBit, L"Uniform RC line model (ignored)"},
};

} // namespace

// The sizes 2 and 7 must agree with TARVEX_DEVICE_PARAM_TABLES in urc_device.h and with the counts
// in URCdescriptor; adding a row means changing all of them.
constexpr ParameterRowTable<2> URCinstanceParamTable =
    ParameterRowsOf(kUrcInstanceRows<solver_traits::Binary64T>);
constexpr ParameterRowTable<7> URCmodelParamTable = ParameterRowsOf(kUrcModelRows<solver_traits::Binary64T>);

// The downcast is unchecked and both pointers are dereferenced, so the caller must pass a URC
// instance and a value.
template <class T>
std::uint32_t URCparam(RegistryCommonState& settings, std::uint32_t id, ParamVariant<T>* value,
                       GENinstance* instance) {
    return SetParamByRows(settings, static_cast<URCinstance<T>&>(*instance), kUrcInstanceRows<T>, id, *value);
}

// Same contract as URCparam, for a URC model record.
template <class T>
std::uint32_t URCmParam(RegistryCommonState& settings, std::uint32_t id, ParamVariant<T>* value,
                        GENmodel* model) {
    return SetParamByRows(settings, static_cast<URCmodel<T>&>(*model), kUrcModelRows<T>, id, *value);
}

#define TARVEX_URC_PARAMS_INSTANTIATE(T)                                                                     \
    template std::uint32_t URCparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*); \
    template std::uint32_t URCmParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);

TARVEX_URC_PARAMS_INSTANTIATE(solver_traits::Binary64T)
TARVEX_URC_PARAMS_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
