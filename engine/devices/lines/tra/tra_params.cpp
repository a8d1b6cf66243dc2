// The lossless line's instance parameter rows and setter. ic fills the initial port
// values in order (v1, i1, v2, i2) without marking them given.
#include "engine/devices/lines/tra/tra_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

namespace {

// One row table turns parameter names into fields of the line's record, and both the published
// parameter list and the setter are built from it, so a new parameter is added in one place. The
// ic row points at this list instead of at a field: ic values of 1, 0, 5, 0 put 1 into v1ic and 5
// into v2ic. The setter stores raw values; y0, and td when it is not given, are derived from them
// later by TRAtemp.
template <class T, class I = TRAinstance<T>>
constexpr ParamList<T, I, &I::given> kTraInitialConditions = {
    4,
    {{{&I::v1ic, kNoGivenBit}, {&I::i1ic, kNoGivenBit}, {&I::v2ic, kNoGivenBit}, {&I::i2ic, kNoGivenBit}}}};

// z0 and zo share one id, field and given bit, so either spelling satisfies the z0 check in
// TRAsetup. The given bits matter there and in TRAtemp: a row without its bit would have its value
// replaced by the default.
template <class T, class I = TRAinstance<T>>
constexpr ParamRow<T, I, &I::given> kTraInstanceRows[] = {
    {L"z0", kTraParamZ0, kParamReal, &I::z0, kTraGivenZ0, L"Characteristic impedance"},
    {L"zo", kTraParamZ0, kParamReal, &I::z0, kTraGivenZ0, L"Characteristic impedance"},
    {L"f", kTraParamF, kParamReal, &I::f, kTraGivenF, L"Frequency at which the line is nl wavelengths long"},
    {L"td", kTraParamTd, kParamReal, &I::td, kTraGivenTd, L"Delay of the line"},
    {L"nl", kTraParamNl, kParamReal, &I::nl, kTraGivenNl, L"Length in wavelengths at frequency f"},
    {L"v1", kTraParamV1, kParamReal, &I::v1ic, kTraGivenV1, L"Initial voltage of port 1"},
    {L"v2", kTraParamV2, kParamReal, &I::v2ic, kTraGivenV2, L"Initial voltage of port 2"},
    {L"i1", kTraParamI1, kParamReal, &I::i1ic, kTraGivenI1, L"Initial current of port 1"},
    {L"i2", kTraParamI2, kParamReal, &I::i2ic, kTraGivenI2, L"Initial current of port 2"},
    {L"ic", kTraParamIc, kParamRealList, &kTraInitialConditions<T>, kNoGivenBit, L"Initial v1, i1, v2, i2"},
    {L"rel", kTraParamRel, kParamReal, &I::relTol, kTraGivenRel,
     L"Relative tolerance of the slope change that limits the step"},
    {L"abs", kTraParamAbs, kParamReal, &I::absTol, kTraGivenAbs,
     L"Absolute tolerance of the slope change that limits the step"},
};

} // namespace

// The size counts rows, not ids, so zo takes a place of its own among the 12.
constexpr ParameterRowTable<12> TRAinstanceParamTable =
    ParameterRowsOf(kTraInstanceRows<solver_traits::Binary64T>);

// The instance must be a TRAinstance of the same number type, since the cast is unchecked, and
// value must not be null.
template <class T>
std::uint32_t TRAparam(RegistryCommonState& settings, std::uint32_t id, ParamVariant<T>* value,
                       GENinstance* instance) {
    return SetParamByRows(settings, static_cast<TRAinstance<T>&>(*instance), kTraInstanceRows<T>, id, *value);
}

template std::uint32_t TRAparam<solver_traits::Binary64T>(RegistryCommonState&, std::uint32_t,
                                                          ParamVariant<solver_traits::Binary64T>*,
                                                          GENinstance*);
template std::uint32_t TRAparam<solver_traits::Binary80T>(RegistryCommonState&, std::uint32_t,
                                                          ParamVariant<solver_traits::Binary80T>*,
                                                          GENinstance*);

} // namespace tarvex
