// Parameter tables and setters of the current-controlled switch: values and
// given bits only; set-up derives the rest.
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/special/csw/csw_device.h"

namespace tarvex {

namespace {

enum CswParamId : std::uint32_t {
    kCswParamControl = 1,
    kCswParamOn = 2,
    kCswParamOff = 3,
    kCswCsw = 101,
    kCswIswitch = 102,
    kCswRon = 103,
    kCswRoff = 104,
    kCswIt = 105,
    kCswIh = 106,
    kCswIoff = 107,
    kCswIon = 108,
};

template <class T> using CswRealParam = RealParamField<CSWmodel<T>, typename T::Real>;

// The given bits are those of CswModelFlag, counted from bit 1.
template <class T> const auto& CswModelFields() {
    using M = CSWmodel<T>;
    static constexpr CswRealParam<T> kRows[] = {
        {kCswRon, &M::ron, 1}, {kCswRoff, &M::roff, 2}, {kCswIt, &M::it, 3},
        {kCswIh, &M::ih, 4},   {kCswIoff, &M::ioff, 5}, {kCswIon, &M::ion, 6},
    };
    return kRows;
}

} // namespace

const ParameterRow CSWinstanceParams[3] = {
    {L"control", kCswParamControl, kParamInstanceName},
    {L"on", kCswParamOn, kParamFlag},
    {L"off", kCswParamOff, kParamFlag},
};

const ParameterRow CSWmodelParams[8] = {
    {L"csw", kCswCsw, kParamFlag}, {L"iswitch", kCswIswitch, kParamFlag}, {L"it", kCswIt, kParamReal},
    {L"ih", kCswIh, kParamReal},   {L"ioff", kCswIoff, kParamReal},       {L"ion", kCswIon, kParamReal},
    {L"ron", kCswRon, kParamReal}, {L"roff", kCswRoff, kParamReal},
};

template <class T>
std::uint32_t CSWparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    auto& here = static_cast<CSWinstance<T>&>(*instance);
    switch (id) {
    case kCswParamControl:
        here.controlName = AsText(*value);
        return 0;
    case kCswParamOn:
        here.onFlag = true;
        return 0;
    case kCswParamOff:
        here.onFlag = false;
        return 0;
    default:
        return 5;
    }
}

template <class T>
std::uint32_t CSWmParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* generic) {
    auto& model = static_cast<CSWmodel<T>&>(*generic);
    if (StoreParamById(model, CswModelFields<T>(), id, *value) == 0) return 0;
    switch (id) {
    case kCswCsw:
        model.given &= static_cast<std::uint8_t>(~kCswIswitchForm);
        return 0;
    case kCswIswitch:
        model.given |= kCswIswitchForm;
        return 0;
    default:
        return 5;
    }
}

#define TARVEX_CSW_PARAMS(T)                                                                                 \
    template std::uint32_t CSWparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*);  \
    template std::uint32_t CSWmParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);
TARVEX_CSW_PARAMS(solver_traits::Binary64T)
TARVEX_CSW_PARAMS(solver_traits::Binary80T)
#undef TARVEX_CSW_PARAMS

} // namespace tarvex
