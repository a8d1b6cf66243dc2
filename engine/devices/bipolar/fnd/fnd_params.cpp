// The F-N diode's parameter tables and setters. Card fields are in V/cm and stored in
// V/m, the oxide thickness in angstrom and stored in metres, temperatures in Celsius
// and stored in kelvin (the two offsets are differences and stored as given).
#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/fnd/fnd_device.h"
#include "engine/devices/bipolar/junction_temperature.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

const ParameterRow FNDinstanceParams[9] = {
    {L"off", kFndParamOff, kParamFlag},   {L"temp", kFndParamTemp, kParamReal},
    {L"ic", kFndParamIc, kParamReal},     {L"w", kFndParamW, kParamReal},
    {L"l", kFndParamL, kParamReal},       {L"m", kFndParamM, kParamReal},
    {L"mfact", kFndParamM, kParamReal},   {L"mfactor", kFndParamM, kParamReal},
    {L"n", kFndParamN, kParamReal},
};

// Rows that share an id are aliases.
const ParameterRow FNDmodelParams[17] = {
    {L"d", kFndModelParamD, kParamFlag},
    {L"ef", kFndModelParamEf, kParamReal},
    {L"er", kFndModelParamEr, kParamReal},
    {L"jf", kFndModelParamJf, kParamReal},
    {L"jr", kFndModelParamJr, kParamReal},
    {L"l", kFndModelParamL, kParamReal},
    {L"tox", kFndModelParamTox, kParamReal},
    {L"w", kFndModelParamW, kParamReal},
    {L"xw", kFndModelParamXw, kParamReal},
    {L"kf", kFndModelParamKf, kParamReal},
    {L"af", kFndModelParamAf, kParamReal},
    {L"tnom", kFndModelParamTnom, kParamReal},
    {L"tref", kFndModelParamTnom, kParamReal},
    {L"t_measured", kFndModelParamTnom, kParamReal},
    {L"t_abs", kFndModelParamTabs, kParamReal},
    {L"t_rel_local", kFndModelParamTrelLocal, kParamReal},
    {L"t_rel_gobal", kFndModelParamTrelGlobal, kParamReal},
};

namespace {

constexpr double kPerCentimetre = 100;  // V/cm to V/m
constexpr double kAngstrom = 1e-10;     // angstrom to m

template <class T> constexpr InstanceParamRow<&FNDinstance<T>::flags> kFndInstanceRows[] = {
    {kFndParamOff, ParamRowKind::Flag, kFndOff},
    {kFndParamTemp, &FNDinstance<T>::temp, kFndTempGiven, ParamStore::Celsius},
    {kFndParamIc, &FNDinstance<T>::ic, kFndIcGiven},
    {kFndParamW, &FNDinstance<T>::w, kFndWGivenFlag},
    {kFndParamL, &FNDinstance<T>::l, kFndLGivenFlag},
    {kFndParamM, &FNDinstance<T>::m, kFndMGivenFlag},
    {kFndParamN, &FNDinstance<T>::n, kFndNGivenFlag},
};

} // namespace

template <class T>
std::uint32_t FNDparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    return SetParamByRows(static_cast<FNDinstance<T>&>(*instance), kFndInstanceRows<T>, id, *value);
}

template <class T>
std::uint32_t FNDmParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* model) {
    using R = typename T::Real;
    auto& m = static_cast<FNDmodel<T>&>(*model);
    auto set = [&](R& field, unsigned bit, R v) {
        field = v;
        m.SetGiven(bit);
        return 0u;
    };
    switch (id) {
    case kFndModelParamD:
        return 0;
    case kFndModelParamEf:
        return set(m.ef, kFndEfGiven, AsReal(*value) * R(kPerCentimetre));
    case kFndModelParamEr:
        return set(m.er, kFndErGiven, AsReal(*value) * R(kPerCentimetre));
    case kFndModelParamJf:
        return set(m.jf, kFndJfGiven, AsReal(*value));
    case kFndModelParamJr:
        return set(m.jr, kFndJrGiven, AsReal(*value));
    case kFndModelParamL:
        return set(m.l, kFndLGiven, AsReal(*value));
    case kFndModelParamTox:
        return set(m.tox, kFndToxGiven, AsReal(*value) * R(kAngstrom));
    case kFndModelParamW:
        return set(m.w, kFndWGiven, AsReal(*value));
    case kFndModelParamXw:
        return set(m.xw, kFndXwGiven, AsReal(*value));
    case kFndModelParamKf:
        return set(m.kf, kFndKfGiven, AsReal(*value));
    case kFndModelParamAf:
        return set(m.af, kFndAfGiven, AsReal(*value));
    case kFndModelParamTnom:
        return set(m.tnom, kFndTnomGiven, AsReal(*value) + R(junction_temperature::kCelsiusToKelvin));
    case kFndModelParamTabs:
        return set(m.tAbs, kFndTabsGiven, AsReal(*value) + R(junction_temperature::kCelsiusToKelvin));
    case kFndModelParamTrelLocal:
        return set(m.tRelLocal, kFndTrelLocalGiven, AsReal(*value));
    case kFndModelParamTrelGlobal:
        return set(m.tRelGlobal, kFndTrelGlobalGiven, AsReal(*value));
    default:
        return 5;
    }
}

#define TARVEX_FND_PARAMS_INSTANTIATE(T)                                                                     \
    template std::uint32_t FNDparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*); \
    template std::uint32_t FNDmParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);

TARVEX_FND_PARAMS_INSTANTIATE(solver_traits::Binary64T)
TARVEX_FND_PARAMS_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
