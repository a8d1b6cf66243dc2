// The capacitor's parameter tables and setters. Card temperatures are Celsius
// and stored in kelvin; the two offsets are differences and stored as given.
#include "engine/devices/passive/cap/cap_device.h"
#include "engine/netlist/elements/param_value_reader.h"
#include "engine/netlist/solver_globals.h"

#include <variant>

namespace tarvex {

const ParameterRow CAPinstanceParams[22] = {
    {L"capacitance", kCapParamCapacitance, kParamReal},
    {L"ic", kCapParamIc, kParamReal},
    {L"w", kCapParamW, kParamReal},
    {L"l", kCapParamL, kParamReal},
    {L"rser", kCapParamRser, kParamReal},
    {L"lser", kCapParamLser, kParamReal},
    {L"rpar", kCapParamRpar, kParamReal},
    {L"cpar", kCapParamCpar, kParamReal},
    {L"rlshunt", kCapParamRlshunt, kParamReal},
    {L"m", kCapParamM, kParamReal},
    {L"mfact", kCapParamM, kParamReal},
    {L"mfactor", kCapParamM, kParamReal},
    {L"temp", kCapParamTemp, kParamReal},
    {L"tc", kCapParamTc, kParamRealList},
    {L"v", kCapParamV, kParamReal},
    {L"irms", kCapParamIrms, kParamReal},
    {L"mtbf", kCapParamMtbf, kParamReal},
    {L"pppkg", kCapParamPppkg, kParamReal},
    {L"mfg", kCapParamMfg, kParamString},
    {L"pn", kCapParamPn, kParamString},
    {L"type", kCapParamType, kParamString},
    {L"noiseless", kCapParamNoiseless, kParamFlag},
};

const ParameterRow CAPmodelParams[17] = {
    {L"cj", kCapModelParamCj, kParamReal},
    {L"cjsw", kCapModelParamCjsw, kParamReal},
    {L"defw", kCapModelParamDefw, kParamReal},
    {L"c", kCapModelParamC, kParamReal},
    {L"cap", kCapModelParamCap, kParamFlag},
    {L"tnom", kCapModelParamTnom, kParamReal},
    {L"tref", kCapModelParamTnom, kParamReal},
    {L"t_measured", kCapModelParamTnom, kParamReal},
    {L"t_abs", kCapModelParamTAbs, kParamReal},
    {L"t_rel_local", kCapModelParamTRelLocal, kParamReal},
    {L"t_rel_gobal", kCapModelParamTRelGobal, kParamReal},
    {L"tc1", kCapModelParamTc1, kParamReal},
    {L"tc2", kCapModelParamTc2, kParamReal},
    {L"narrow", kCapModelParamNarrow, kParamReal},
    {L"vc1", kCapModelParamVc1, kParamReal},
    {L"vc2", kCapModelParamVc2, kParamReal},
    {L"scale", kCapModelParamScale, kParamReal},
};

namespace {

constexpr double kCelsiusOffset = 273.15;

template <class R> void Set(R& field, bool& given, R value) {
    field = value;
    given = true;
}

} // namespace

template <class T>
std::uint32_t CAPparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    using R = typename T::Real;
    auto& here = static_cast<CAPinstance<T>&>(*instance);
    auto real = [&]() -> R { return AsReal(*value); };
    switch (id) {
    case kCapParamCapacitance:
        Set(here.nominal, here.capacitanceGiven, real());
        here.capacitance = here.nominal;
        return 0;
    case kCapParamIc:
        here.ic = real();
        here.flags |= kCapacitorIcGiven;
        return 0;
    case kCapParamW:
        Set(here.w, here.wGiven, real());
        return 0;
    case kCapParamL:
        Set(here.l, here.lGiven, real());
        return 0;
    case kCapParamRser:
        Set(here.rser, here.rserGiven, real());
        return 0;
    case kCapParamLser:
        Set(here.lser, here.lserGiven, real());
        return 0;
    case kCapParamRpar:
        Set(here.rpar, here.rparGiven, real());
        return 0;
    case kCapParamCpar:
        Set(here.cpar, here.cparGiven, real());
        return 0;
    case kCapParamRlshunt: {
        const R r = real();
        if (r == R(0)) {
            here.rlshuntGiven = false;
        } else {
            Set(here.rlshunt, here.rlshuntGiven, r);
        }
        return 0;
    }
    case kCapParamM:
        Set(here.m, here.mGiven, real());
        return 0;
    case kCapParamTemp:
        Set(here.temperature, here.temperatureGiven, real() + R(kCelsiusOffset));
        return 0;
    case kCapParamTc:
        here.tcList = AsRealList(*value);
        here.tcListGiven = true;
        return 0;
    case kCapParamV:
    case kCapParamIrms:
    case kCapParamMtbf:
    case kCapParamPppkg:
    case kCapParamMfg:
    case kCapParamPn:
    case kCapParamType:
        return 0;
    case kCapParamNoiseless:
        here.noiseless = AsInteger(*value) != 0;
        return 0;
    default:
        return 5;
    }
}

template <class T>
std::uint32_t CAPmParam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENmodel* model) {
    using R = typename T::Real;
    auto& m = static_cast<CAPmodel<T>&>(*model);
    auto real = [&]() -> R { return AsReal(*value); };
    switch (id) {
    case kCapModelParamCj:
        Set(m.cj, m.cjGiven, real());
        return 0;
    case kCapModelParamCjsw:
        Set(m.cjsw, m.cjswGiven, real());
        return 0;
    case kCapModelParamDefw:
        Set(m.defw, m.defwGiven, real());
        return 0;
    case kCapModelParamCap:
        return 0;
    case kCapModelParamNarrow:
        Set(m.narrow, m.narrowGiven, real());
        return 0;
    case kCapModelParamC:
        Set(m.multiplier, m.multiplierGiven, real());
        return 0;
    case kCapModelParamTnom:
        Set(m.tnom, m.tnomGiven, real() + R(kCelsiusOffset));
        return 0;
    case kCapModelParamTAbs:
        Set(m.tabs, m.tabsGiven, real() + R(kCelsiusOffset));
        return 0;
    case kCapModelParamTRelLocal:
        Set(m.trelLocal, m.trelLocalGiven, real());
        return 0;
    case kCapModelParamTRelGobal:
        Set(m.trelGlobal, m.trelGlobalGiven, real());
        return 0;
    case kCapModelParamTc1:
        Set(m.tc1, m.tc1Given, real());
        return 0;
    case kCapModelParamTc2:
        Set(m.tc2, m.tc2Given, real());
        return 0;
    case kCapModelParamVc1:
        Set(m.vc1, m.vc1Given, real());
        return 0;
    case kCapModelParamVc2:
        Set(m.vc2, m.vc2Given, real());
        return 0;
    case kCapModelParamScale:
        Set(m.scale, m.scaleGiven, real());
        return 0;
    default:
        return 5;
    }
}

#define TARVEX_CAP_PARAMS_INSTANTIATE(T)                                                                     \
    template std::uint32_t CAPparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*); \
    template std::uint32_t CAPmParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);

TARVEX_CAP_PARAMS_INSTANTIATE(solver_traits::Binary64T)
TARVEX_CAP_PARAMS_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
