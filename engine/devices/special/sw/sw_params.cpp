// Parameter tables and setters of the voltage-controlled switch. The setters
// store values and given bits only; set-up derives the rest. A zero ilimit
// counts as not given (no limit).
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"
#include "engine/devices/special/sw/sw_device.h"

namespace tarvex {

namespace {

enum SwParamId : std::uint32_t {
    kSwParamOn = 1,
    kSwParamOff = 2,
    kSwSw = 101,
    kSwVswitch = 102,
    kSwRon = 103,
    kSwRoff = 104,
    kSwVt = 105,
    kSwVh = 106,
    kSwVon = 107,
    kSwVoff = 108,
    kSwLser = 109,
    kSwVser = 110,
    kSwVtol = 111,
    kSwTtol = 112,
    kSwIlimit = 113,
    kSwNoiselessId = 114,
};

template <class T> using SwRealParam = RealParamField<SWmodel<T>, typename T::Real>;

// The given bits are those of SwModelFlag, counted from bit 1.
template <class T> const auto& SwModelFields() {
    using M = SWmodel<T>;
    static constexpr SwRealParam<T> kRows[] = {
        {kSwRon, &M::ron, 1},   {kSwRoff, &M::roff, 2}, {kSwVt, &M::vt, 3},     {kSwVh, &M::vh, 4},
        {kSwVon, &M::von, 5},   {kSwVoff, &M::voff, 6}, {kSwLser, &M::lser, 7}, {kSwVser, &M::vser, 8},
        {kSwVtol, &M::vtol, 9}, {kSwTtol, &M::ttol, 10},
    };
    return kRows;
}

} // namespace

const ParameterRow SWinstanceParams[2] = {
    {L"on", kSwParamOn, kParamFlag},
    {L"off", kSwParamOff, kParamFlag},
};

const ParameterRow SWmodelParams[14] = {
    {L"sw", kSwSw, kParamFlag},          {L"vswitch", kSwVswitch, kParamFlag}, {L"vt", kSwVt, kParamReal},
    {L"vh", kSwVh, kParamReal},          {L"von", kSwVon, kParamReal},         {L"voff", kSwVoff, kParamReal},
    {L"ron", kSwRon, kParamReal},        {L"roff", kSwRoff, kParamReal},       {L"lser", kSwLser, kParamReal},
    {L"vser", kSwVser, kParamReal},      {L"vtol", kSwVtol, kParamReal},       {L"ttol", kSwTtol, kParamReal},
    {L"ilimit", kSwIlimit, kParamReal},  {L"noiseless", kSwNoiselessId, kParamFlag},
};

template <class T>
std::uint32_t SWparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>*, GENinstance* instance) {
    auto& here = static_cast<SWinstance<T>&>(*instance);
    switch (id) {
    case kSwParamOn:
        here.onFlag = true;
        return 0;
    case kSwParamOff:
        here.onFlag = false;
        return 0;
    default:
        return 5;
    }
}

template <class T>
std::uint32_t SWmParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* generic) {
    using R = typename T::Real;
    auto& model = static_cast<SWmodel<T>&>(*generic);
    if (StoreParamById(model, SwModelFields<T>(), id, *value) == 0) return 0;
    switch (id) {
    case kSwSw:
        model.given &= static_cast<std::uint16_t>(~kSwVswitchForm);
        return 0;
    case kSwVswitch:
        model.given |= kSwVswitchForm;
        return 0;
    case kSwIlimit: {
        const R x = AsReal(*value);
        if (x != R(0)) {
            model.ilimit = x;
            model.given |= kSwIlimitGiven;
        }
        return 0;
    }
    case kSwNoiselessId:
        if (AsInteger(*value) != 0)
            model.given |= kSwNoiseless;
        else
            model.given &= static_cast<std::uint16_t>(~kSwNoiseless);
        return 0;
    default:
        return 5;
    }
}

#define TARVEX_SW_PARAMS(T)                                                                                  \
    template std::uint32_t SWparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*);   \
    template std::uint32_t SWmParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);
TARVEX_SW_PARAMS(solver_traits::Binary64T)
TARVEX_SW_PARAMS(solver_traits::Binary80T)
#undef TARVEX_SW_PARAMS

} // namespace tarvex
