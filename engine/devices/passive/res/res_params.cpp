// The resistor's parameter tables and setters. Card temperatures are Celsius
// and stored in kelvin; the two offsets are differences and stored as given.
#include "engine/core/run_log.h"
#include "engine/devices/passive/res/res_device.h"
#include "engine/netlist/elements/param_value_reader.h"
#include "engine/netlist/solver_globals.h"

#include <variant>

namespace tarvex {

const ParameterRow RESinstanceParams[18] = {
    {L"resistance", 1, kParamReal}, {L"tc", 2, kParamRealList},  {L"temp", 9, kParamReal},
    {L"l", 5, kParamReal},          {L"w", 4, kParamReal},       {L"m", 3, kParamReal},
    {L"mfact", 3, kParamReal},      {L"mfactor", 3, kParamReal}, {L"tol", 10, kParamReal},
    {L"pwr", 11, kParamReal},       {L"tc1", 12, kParamReal},    {L"tc2", 13, kParamReal},
    {L"tce", 14, kParamReal},       {L"noiseless", 15, kParamFlag}, {L"mfg", 16, kParamString},
    {L"pn", 17, kParamString},      {L"ac", 18, kParamReal},     {L"noise", 19, kParamReal},
};

const ParameterRow RESmodelParams[30] = {
    {L"rsh", 104, kParamReal},         {L"narrow", 106, kParamReal},      {L"tc1", 101, kParamReal},
    {L"tc2", 102, kParamReal},         {L"tce", 103, kParamReal},         {L"defw", 105, kParamReal},
    {L"defl", 116, kParamReal},        {L"tnom", 108, kParamReal},        {L"tref", 108, kParamReal},
    {L"t_measured", 108, kParamReal},  {L"t_abs", 109, kParamReal},       {L"t_rel_local", 110, kParamReal},
    {L"t_rel_gobal", 111, kParamReal}, {L"r", 112, kParamReal},           {L"scale", 112, kParamReal},
    {L"res", 107, kParamFlag},         {L"dev", 113, kParamReal},         {L"dw", 114, kParamReal},
    {L"tc", 115, kParamReal},          {L"tc1r", 101, kParamReal},        {L"tc2r", 102, kParamReal},
    {L"dlr", 117, kParamReal},         {L"l", 116, kParamReal},           {L"w", 105, kParamReal},
    {L"noise", 118, kParamReal},       {L"kf", 119, kParamReal},          {L"af", 120, kParamReal},
    {L"lf", 121, kParamReal},          {L"wf", 122, kParamReal},          {L"ef", 123, kParamReal},
};

namespace {

constexpr double kCelsiusOffset = 273.15;

template <class R> void Set(R& field, bool& given, R value) {
    field = value;
    given = true;
}

} // namespace

template <class T>
std::uint32_t RESparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    using R = typename T::Real;
    auto& here = static_cast<RESinstance<T>&>(*instance);
    auto real = [&]() -> R { return std::get<2>(*value); };
    switch (id) {
    case 1:
        Set(here.resistance, here.resistanceGiven, real());
        return 0;
    case 2:
        here.tcList = std::get<8>(*value);
        here.tcListGiven = true;
        return 0;
    case 3:
        Set(here.m, here.mGiven, real());
        return 0;
    case 4:
        Set(here.w, here.wGiven, real());
        return 0;
    case 5:
        Set(here.l, here.lGiven, real());
        return 0;
    case 9:
        Set(here.temperature, here.temperatureGiven, real() + R(kCelsiusOffset));
        return 0;
    case 10:
    case 11:
    case 16:
    case 17:
        return 0;
    case 12:
        Set(here.tc1, here.tc1Given, real());
        return 0;
    case 13:
        Set(here.tc2, here.tc2Given, real());
        return 0;
    case 14:
        Set(here.tce, here.tceGiven, real());
        return 0;
    case 15:
        here.noiseless = std::get<1>(*value) != 0;
        return 0;
    case 18:
        Set(here.ac, here.acGiven, real());
        return 0;
    case 19:
        Set(here.noise, here.noiseGiven, real());
        return 0;
    default:
        return 5;
    }
}

template <class T>
std::uint32_t RESmParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model) {
    using R = typename T::Real;
    auto& m = static_cast<RESmodel<T>&>(*model);
    auto real = [&]() -> R { return std::get<2>(*value); };
    switch (id) {
    case 101:
        Set(m.tc1, m.tc1Given, real());
        return 0;
    case 102:
        Set(m.tc2, m.tc2Given, real());
        return 0;
    case 103:
        Set(m.tce, m.tceGiven, real());
        return 0;
    case 104:
        Set(m.rsh, m.rshGiven, real());
        return 0;
    case 105:
        Set(m.defw, m.defwGiven, real());
        return 0;
    case 106:
        Set(m.narrow, m.narrowGiven, real());
        return 0;
    case 107:
    case 113:
        return 0;
    case 108:
        Set(m.tnom, m.tnomGiven, real() + R(kCelsiusOffset));
        return 0;
    case 109:
        Set(m.tabs, m.tabsGiven, real() + R(kCelsiusOffset));
        return 0;
    case 110:
        Set(m.trelLocal, m.trelLocalGiven, real());
        return 0;
    case 111:
        Set(m.trelGlobal, m.trelGlobalGiven, real());
        return 0;
    case 112:
        Set(m.scale, m.scaleGiven, real());
        return 0;
    case 114:
        Set(m.dw, m.dwGiven, real());
        return 0;
    case 115:
        LogWrite(g, L"Ignoring RES parameter TC\n");
        return 0;
    case 116:
        Set(m.defl, m.deflGiven, real());
        return 0;
    case 117:
        Set(m.dlr, m.dlrGiven, real());
        return 0;
    case 118:
        Set(m.noise, m.noiseGiven, real());
        return 0;
    case 119:
        Set(m.kf, m.kfGiven, real());
        return 0;
    case 120:
        Set(m.af, m.afGiven, real());
        return 0;
    case 121:
        Set(m.lf, m.lfGiven, real());
        return 0;
    case 122:
        Set(m.wf, m.wfGiven, real());
        return 0;
    case 123:
        Set(m.ef, m.efGiven, real());
        return 0;
    default:
        return 5;
    }
}

#define TARVEX_RES_PARAMS_INSTANTIATE(T)                                                                     \
    template std::uint32_t RESparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*); \
    template std::uint32_t RESmParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);

TARVEX_RES_PARAMS_INSTANTIATE(solver_traits::Binary64T)
TARVEX_RES_PARAMS_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
