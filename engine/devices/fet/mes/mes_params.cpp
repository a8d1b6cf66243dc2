// Parameter tables and setters of the MESFET. The setters only store values
// and given bits; the defaults belong to set-up. "vt0" and "vto" are one
// parameter; "nmf" and "pmf" choose the polarity without reading a value.
#include "engine/circuit/circuit.h"
#include "engine/devices/fet/mes/mes_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

const ParameterRow MESinstanceParams[5] = {
    {L"off", kMesParamOff, kParamFlag},
    {L"area", kMesParamArea, kParamReal},
    {L"icvds", kMesParamIcVds, kParamReal},
    {L"icvgs", kMesParamIcVgs, kParamReal},
    {L"m", kMesParamM, kParamReal},
};

const ParameterRow MESmodelParams[17] = {
    {L"nmf", 113, kParamFlag},    {L"pmf", 114, kParamFlag},   {L"vt0", 101, kParamReal},
    {L"vto", 101, kParamReal},    {L"alpha", 102, kParamReal}, {L"beta", 103, kParamReal},
    {L"lambda", 104, kParamReal}, {L"b", 105, kParamReal},     {L"rd", 106, kParamReal},
    {L"rs", 107, kParamReal},     {L"cgs", 108, kParamReal},   {L"cgd", 109, kParamReal},
    {L"pb", 110, kParamReal},     {L"is", 111, kParamReal},    {L"fc", 112, kParamReal},
    {L"kf", 115, kParamReal},     {L"af", 116, kParamReal},
};

namespace {

enum MesModelParamId : std::uint32_t {
    kMesModelParamNmf = 113,
    kMesModelParamPmf = 114,
};

// The real parameters in id order, each with the given bit of its position.
template <class T> const auto& MesModelFields() {
    using M = MESmodel<T>;
    using F = RealParamField<M, typename T::Real>;
    static constexpr F kFields[] = {
        {101, &M::vto, kMesVtoGiven},  {102, &M::alpha, kMesAlphaGiven}, {103, &M::beta, kMesBetaGiven},
        {104, &M::lambda, kMesLambdaGiven}, {105, &M::b, kMesBGiven},   {106, &M::rd, kMesRdGiven},
        {107, &M::rs, kMesRsGiven},    {108, &M::cgs, kMesCgsGiven},     {109, &M::cgd, kMesCgdGiven},
        {110, &M::pb, kMesPbGiven},    {111, &M::is, kMesIsGiven},       {112, &M::fc, kMesFcGiven},
        {115, &M::kf, kMesKfGiven},    {116, &M::af, kMesAfGiven},
    };
    return kFields;
}

template <class T> constexpr InstanceParamRow<&MESinstance<T>::given> kMesInstanceRows[] = {
    {kMesParamArea, &MESinstance<T>::area, kMesAreaGiven},
    {kMesParamIcVds, &MESinstance<T>::icVDS, kMesIcVdsGiven},
    {kMesParamIcVgs, &MESinstance<T>::icVGS, kMesIcVgsGiven},
    {kMesParamM, &MESinstance<T>::m, kMesMGiven},
};

} // namespace

template <class T>
std::uint32_t MESparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    auto& here = static_cast<MESinstance<T>&>(*instance);
    if (StoreParamById(here, kMesInstanceRows<T>, id, *value) == 0) return 0;
    if (id != kMesParamOff) return 5;
    here.off = static_cast<std::int32_t>(AsInteger(*value));
    return 0;
}

template <class T>
std::uint32_t MESmParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* generic) {
    auto& model = static_cast<MESmodel<T>&>(*generic);
    if (StoreParamById(model, MesModelFields<T>(), id, *value) == 0) return 0;
    switch (id) {
    case kMesModelParamNmf: model.type = 1; return 0;
    case kMesModelParamPmf: model.type = -1; return 0;
    default: return 5;
    }
}

#define TARVEX_MES_PARAMS(T)                                                                                 \
    template std::uint32_t MESparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*);  \
    template std::uint32_t MESmParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);
TARVEX_MES_PARAMS(solver_traits::Binary64T)
TARVEX_MES_PARAMS(solver_traits::Binary80T)
#undef TARVEX_MES_PARAMS

} // namespace tarvex
