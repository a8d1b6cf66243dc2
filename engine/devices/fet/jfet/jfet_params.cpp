// Parameter tables and setters of the JFET. The setters only store values and
// given bits; defaults belong to set-up and the temperature update.
// Temperatures arrive in degrees Celsius and are kept in kelvin; offsets stay.
#include "engine/devices/fet/jfet/jfet_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"

#include <cstddef>

namespace tarvex {

const ParameterRow JFETinstanceParams[7] = {
    {L"off", kJfetParamOff, kParamFlag},
    {L"ic", kJfetParamIc, kParamRealList},
    {L"area", kJfetParamArea, kParamReal},
    {L"ic-vds", kJfetParamIcVds, kParamReal},
    {L"ic-vgs", kJfetParamIcVgs, kParamReal},
    {L"temp", kJfetParamTemp, kParamReal},
    {L"m", kJfetParamM, kParamReal},
};

namespace {

enum JfetModelParamId : std::uint32_t {
    kJfetVto = 101,
    kJfetBeta = 102,
    kJfetLambda = 103,
    kJfetRd = 104,
    kJfetRs = 105,
    kJfetCgs = 106,
    kJfetCgd = 107,
    kJfetPb = 108,
    kJfetIs = 109,
    kJfetFc = 110,
    kJfetNjf = 111,
    kJfetPjf = 112,
    kJfetTnom = 113,
    kJfetTabs = 114,
    kJfetTrelLocal = 115,
    kJfetTrelGlobal = 116,
    kJfetKf = 117,
    kJfetAf = 118,
    kJfetB = 119,
    kJfetBetatce = 120,
    kJfetVtotc = 121,
    kJfetIsr = 122,
    kJfetN = 123,
    kJfetNr = 124,
    kJfetAlpha = 125,
    kJfetVk = 126,
    kJfetMj = 127,
    kJfetXti = 128,
    kJfetNlev = 129,
    kJfetGdsnoi = 130,
    kJfetMfg = 131,
};

// A real model parameter: its field, its given bit and how it is stored (the
// temperatures in Celsius are kept in kelvin).
template <class T> using JfetRealField = RealParamField<JFETmodel<T>, typename T::Real>;

template <class T> const auto& JfetModelFields() {
    using M = JFETmodel<T>;
    static constexpr JfetRealField<T> kFields[] = {
        {kJfetVto, &M::vto, kJfetVtoGiven},
        {kJfetBeta, &M::beta, kJfetBetaGiven},
        {kJfetLambda, &M::lambda, kJfetLambdaGiven},
        {kJfetRd, &M::rd, kJfetRdGiven},
        {kJfetRs, &M::rs, kJfetRsGiven},
        {kJfetCgs, &M::cgs, kJfetCgsGiven},
        {kJfetCgd, &M::cgd, kJfetCgdGiven},
        {kJfetPb, &M::pb, kJfetPbGiven},
        {kJfetIs, &M::is, kJfetIsGiven},
        {kJfetFc, &M::fc, kJfetFcGiven},
        {kJfetTnom, &M::tnom, kJfetTnomGiven, ParamStore::Celsius},
        {kJfetTabs, &M::tAbs, kJfetTabsGiven, ParamStore::Celsius},
        {kJfetTrelLocal, &M::tRelLocal, kJfetTrelLocalGiven},
        {kJfetTrelGlobal, &M::tRelGlobal, kJfetTrelGlobalGiven},
        {kJfetKf, &M::kf, kJfetKfGiven},
        {kJfetAf, &M::af, kJfetAfGiven},
        {kJfetB, &M::b, kJfetBGiven},
        {kJfetBetatce, &M::betatce, kJfetBetatceGiven},
        {kJfetVtotc, &M::vtotc, kJfetVtotcGiven},
        {kJfetIsr, &M::isr, kJfetIsrGiven},
        {kJfetN, &M::n, kJfetNGiven},
        {kJfetNr, &M::nr, kJfetNrGiven},
        {kJfetAlpha, &M::alpha, kJfetAlphaGiven},
        {kJfetVk, &M::vk, kJfetVkGiven},
        {kJfetMj, &M::mj, kJfetMjGiven},
        {kJfetXti, &M::xti, kJfetXtiGiven},
        {kJfetGdsnoi, &M::gdsnoi, kJfetGdsnoiGiven},
    };
    return kFields;
}

template <class T> constexpr InstanceParamRow<&JFETinstance<T>::flags> kJfetInstanceRows[] = {
    {kJfetParamArea, &JFETinstance<T>::area, kJfetAreaGiven},
    {kJfetParamIcVds, &JFETinstance<T>::icVds, kJfetIcVdsGiven},
    {kJfetParamIcVgs, &JFETinstance<T>::icVgs, kJfetIcVgsGiven},
    {kJfetParamIc, {&JFETinstance<T>::icVds, &JFETinstance<T>::icVgs}, {kJfetIcVdsGiven, kJfetIcVgsGiven}, 2},
    {kJfetParamOff, ParamRowKind::Flag, kJfetOff},
    {kJfetParamTemp, &JFETinstance<T>::temp, kJfetTempGiven, ParamStore::Celsius},
    {kJfetParamM, &JFETinstance<T>::m, kJfetMGiven},
};

} // namespace

// Rows that share an id are aliases.
const ParameterRow JFETmodelParams[35] = {
    {L"njf", kJfetNjf, kParamFlag},
    {L"pjf", kJfetPjf, kParamFlag},
    {L"vt0", kJfetVto, kParamReal},
    {L"vto", kJfetVto, kParamReal},
    {L"beta", kJfetBeta, kParamReal},
    {L"lambda", kJfetLambda, kParamReal},
    {L"rd", kJfetRd, kParamReal},
    {L"rs", kJfetRs, kParamReal},
    {L"cgs", kJfetCgs, kParamReal},
    {L"cgd", kJfetCgd, kParamReal},
    {L"pb", kJfetPb, kParamReal},
    {L"is", kJfetIs, kParamReal},
    {L"fc", kJfetFc, kParamReal},
    {L"b", kJfetB, kParamReal},
    {L"tnom", kJfetTnom, kParamReal},
    {L"tref", kJfetTnom, kParamReal},
    {L"t_measured", kJfetTnom, kParamReal},
    {L"t_abs", kJfetTabs, kParamReal},
    {L"t_rel_local", kJfetTrelLocal, kParamReal},
    {L"t_rel_gobal", kJfetTrelGlobal, kParamReal},
    {L"kf", kJfetKf, kParamReal},
    {L"af", kJfetAf, kParamReal},
    {L"betatce", kJfetBetatce, kParamReal},
    {L"vtotc", kJfetVtotc, kParamReal},
    {L"n", kJfetN, kParamReal},
    {L"isr", kJfetIsr, kParamReal},
    {L"nr", kJfetNr, kParamReal},
    {L"alpha", kJfetAlpha, kParamReal},
    {L"vk", kJfetVk, kParamReal},
    {L"m", kJfetMj, kParamReal},
    {L"mj", kJfetMj, kParamReal},
    {L"xti", kJfetXti, kParamReal},
    {L"mfg", kJfetMfg, kParamString},
    {L"nlev", kJfetNlev, kParamInteger},
    {L"gdsnoi", kJfetGdsnoi, kParamReal},
};

template <class T>
std::uint32_t JFETparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    return SetParamByRows(static_cast<JFETinstance<T>&>(*instance), kJfetInstanceRows<T>, id, *value);
}

template <class T>
std::uint32_t JFETmParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* generic) {
    auto& model = static_cast<JFETmodel<T>&>(*generic);
    if (StoreParamById(model, JfetModelFields<T>(), id, *value) == 0) return 0;
    switch (id) {
    case kJfetNjf:
        model.type = 1;
        return 0;
    case kJfetPjf:
        model.type = -1;
        return 0;
    case kJfetNlev:
        model.nlev = static_cast<std::int32_t>(AsInteger(*value));
        model.SetGiven(kJfetNlevGiven);
        return 0;
    case kJfetMfg:
        return 0;
    default:
        return 5;
    }
}

#define TARVEX_JFET_PARAMS(T)                                                                                \
    template std::uint32_t JFETparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*); \
    template std::uint32_t JFETmParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);
TARVEX_JFET_PARAMS(solver_traits::Binary64T)
TARVEX_JFET_PARAMS(solver_traits::Binary80T)
#undef TARVEX_JFET_PARAMS

} // namespace tarvex
