// The capacitor's parameter tables and setters. Card temperatures are Celsius
// and stored in kelvin; the two offsets are differences and stored as given.
#include "engine/circuit/constant_loads.h"
#include "engine/devices/passive/cap/cap_device.h"
#include "engine/devices/passive/given_param_store.h"
#include "engine/core/physical_constants.h"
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

template <class T>
std::uint32_t CAPparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    using R = typename T::Real;
    ChangeConstantLoads(); // the load's records copy the instance
    auto& here = static_cast<CAPinstance<T>&>(*instance);
    auto real = [&]() -> R { return AsReal(*value); };
    switch (id) {
    case kCapParamCapacitance:
        StoreGiven(here.nominal, here.capacitanceGiven, real());
        here.capacitance = here.nominal;
        return 0;
    case kCapParamIc:
        here.ic = real();
        here.flags |= kCapacitorIcGiven;
        return 0;
    case kCapParamW:
        StoreGiven(here.w, here.wGiven, real());
        return 0;
    case kCapParamL:
        StoreGiven(here.l, here.lGiven, real());
        return 0;
    case kCapParamRser:
        StoreGiven(here.rser, here.rserGiven, real());
        return 0;
    case kCapParamLser:
        StoreGiven(here.lser, here.lserGiven, real());
        return 0;
    case kCapParamRpar:
        StoreGiven(here.rpar, here.rparGiven, real());
        return 0;
    case kCapParamCpar:
        StoreGiven(here.cpar, here.cparGiven, real());
        return 0;
    case kCapParamRlshunt: {
        const R r = real();
        if (r == R(0)) {
            here.rlshuntGiven = false;
        } else {
            StoreGiven(here.rlshunt, here.rlshuntGiven, r);
        }
        return 0;
    }
    case kCapParamM:
        StoreGiven(here.m, here.mGiven, real());
        return 0;
    case kCapParamTemp:
        StoreGiven(here.temperature, here.temperatureGiven, real() + R(physical::kCelsiusToKelvin));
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
    ChangeConstantLoads(); // the load's records follow the model
    auto& m = static_cast<CAPmodel<T>&>(*model);
    auto real = [&]() -> R { return AsReal(*value); };
    switch (id) {
    case kCapModelParamCj:
        StoreGiven(m.cj, m.cjGiven, real());
        return 0;
    case kCapModelParamCjsw:
        StoreGiven(m.cjsw, m.cjswGiven, real());
        return 0;
    case kCapModelParamDefw:
        StoreGiven(m.defw, m.defwGiven, real());
        return 0;
    case kCapModelParamCap:
        return 0;
    case kCapModelParamNarrow:
        StoreGiven(m.narrow, m.narrowGiven, real());
        return 0;
    case kCapModelParamC:
        StoreGiven(m.multiplier, m.multiplierGiven, real());
        return 0;
    case kCapModelParamTnom:
        StoreGiven(m.tnom, m.tnomGiven, real() + R(physical::kCelsiusToKelvin));
        return 0;
    case kCapModelParamTAbs:
        StoreGiven(m.tabs, m.tabsGiven, real() + R(physical::kCelsiusToKelvin));
        return 0;
    case kCapModelParamTRelLocal:
        StoreGiven(m.trelLocal, m.trelLocalGiven, real());
        return 0;
    case kCapModelParamTRelGobal:
        StoreGiven(m.trelGlobal, m.trelGlobalGiven, real());
        return 0;
    case kCapModelParamTc1:
        StoreGiven(m.tc1, m.tc1Given, real());
        return 0;
    case kCapModelParamTc2:
        StoreGiven(m.tc2, m.tc2Given, real());
        return 0;
    case kCapModelParamVc1:
        StoreGiven(m.vc1, m.vc1Given, real());
        return 0;
    case kCapModelParamVc2:
        StoreGiven(m.vc2, m.vc2Given, real());
        return 0;
    case kCapModelParamScale:
        StoreGiven(m.scale, m.scaleGiven, real());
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
