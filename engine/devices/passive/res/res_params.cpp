// The resistor's parameter tables and setters. Card temperatures are Celsius
// and stored in kelvin; the two offsets are differences and stored as given.
#include "engine/circuit/constant_loads.h"
#include "engine/core/run_log.h"
#include "engine/devices/passive/res/res_device.h"
#include "engine/devices/passive/given_param_store.h"
#include "engine/core/physical_constants.h"
#include "engine/netlist/elements/param_value_reader.h"
#include "engine/netlist/solver_globals.h"

#include <variant>

namespace tarvex {

const ParameterRow RESinstanceParams[18] = {
    {L"resistance", kResParamResistance, kParamReal},
    {L"tc", kResParamTc, kParamRealList},
    {L"temp", kResParamTemp, kParamReal},
    {L"l", kResParamL, kParamReal},
    {L"w", kResParamW, kParamReal},
    {L"m", kResParamM, kParamReal},
    {L"mfact", kResParamM, kParamReal},
    {L"mfactor", kResParamM, kParamReal},
    {L"tol", kResParamTol, kParamReal},
    {L"pwr", kResParamPwr, kParamReal},
    {L"tc1", kResParamTc1, kParamReal},
    {L"tc2", kResParamTc2, kParamReal},
    {L"tce", kResParamTce, kParamReal},
    {L"noiseless", kResParamNoiseless, kParamFlag},
    {L"mfg", kResParamMfg, kParamString},
    {L"pn", kResParamPn, kParamString},
    {L"ac", kResParamAc, kParamReal},
    {L"noise", kResParamNoise, kParamReal},
};

const ParameterRow RESmodelParams[30] = {
    {L"rsh", kResModelParamRsh, kParamReal},
    {L"narrow", kResModelParamNarrow, kParamReal},
    {L"tc1", kResModelParamTc1, kParamReal},
    {L"tc2", kResModelParamTc2, kParamReal},
    {L"tce", kResModelParamTce, kParamReal},
    {L"defw", kResModelParamDefw, kParamReal},
    {L"defl", kResModelParamDefl, kParamReal},
    {L"tnom", kResModelParamTnom, kParamReal},
    {L"tref", kResModelParamTnom, kParamReal},
    {L"t_measured", kResModelParamTnom, kParamReal},
    {L"t_abs", kResModelParamTAbs, kParamReal},
    {L"t_rel_local", kResModelParamTRelLocal, kParamReal},
    {L"t_rel_gobal", kResModelParamTRelGobal, kParamReal},
    {L"r", kResModelParamR, kParamReal},
    {L"scale", kResModelParamR, kParamReal},
    {L"res", kResModelParamRes, kParamFlag},
    {L"dev", kResModelParamDev, kParamReal},
    {L"dw", kResModelParamDw, kParamReal},
    {L"tc", kResModelParamTc, kParamReal},
    {L"tc1r", kResModelParamTc1, kParamReal},
    {L"tc2r", kResModelParamTc2, kParamReal},
    {L"dlr", kResModelParamDlr, kParamReal},
    {L"l", kResModelParamDefl, kParamReal},
    {L"w", kResModelParamDefw, kParamReal},
    {L"noise", kResModelParamNoise, kParamReal},
    {L"kf", kResModelParamKf, kParamReal},
    {L"af", kResModelParamAf, kParamReal},
    {L"lf", kResModelParamLf, kParamReal},
    {L"wf", kResModelParamWf, kParamReal},
    {L"ef", kResModelParamEf, kParamReal},
};

template <class T>
std::uint32_t RESparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    using R = typename T::Real;
    ChangeConstantLoads(); // m is read by the load itself
    auto& here = static_cast<RESinstance<T>&>(*instance);
    auto real = [&]() -> R { return AsReal(*value); };
    switch (id) {
    case kResParamResistance:
        StoreGiven(here.resistance, here.resistanceGiven, real());
        return 0;
    case kResParamTc:
        here.tcList = AsRealList(*value);
        here.tcListGiven = true;
        return 0;
    case kResParamM:
        StoreGiven(here.m, here.mGiven, real());
        return 0;
    case kResParamW:
        StoreGiven(here.w, here.wGiven, real());
        return 0;
    case kResParamL:
        StoreGiven(here.l, here.lGiven, real());
        return 0;
    case kResParamTemp:
        StoreGiven(here.temperature, here.temperatureGiven, real() + R(physical::kCelsiusToKelvin));
        return 0;
    case kResParamTol:
    case kResParamPwr:
    case kResParamMfg:
    case kResParamPn:
        return 0;
    case kResParamTc1:
        StoreGiven(here.tc1, here.tc1Given, real());
        return 0;
    case kResParamTc2:
        StoreGiven(here.tc2, here.tc2Given, real());
        return 0;
    case kResParamTce:
        StoreGiven(here.tce, here.tceGiven, real());
        return 0;
    case kResParamNoiseless:
        here.noiseless = AsInteger(*value) != 0;
        return 0;
    case kResParamAc:
        StoreGiven(here.ac, here.acGiven, real());
        return 0;
    case kResParamNoise:
        StoreGiven(here.noise, here.noiseGiven, real());
        return 0;
    default:
        return 5;
    }
}

template <class T>
std::uint32_t RESmParam(RegistryCommonState& g, std::uint32_t id, ParamVariant<T>* value, GENmodel* model) {
    using R = typename T::Real;
    ChangeConstantLoads(); // the conductances follow at the next temperature pass
    auto& m = static_cast<RESmodel<T>&>(*model);
    auto real = [&]() -> R { return AsReal(*value); };
    switch (id) {
    case kResModelParamTc1:
        StoreGiven(m.tc1, m.tc1Given, real());
        return 0;
    case kResModelParamTc2:
        StoreGiven(m.tc2, m.tc2Given, real());
        return 0;
    case kResModelParamTce:
        StoreGiven(m.tce, m.tceGiven, real());
        return 0;
    case kResModelParamRsh:
        StoreGiven(m.rsh, m.rshGiven, real());
        return 0;
    case kResModelParamDefw:
        StoreGiven(m.defw, m.defwGiven, real());
        return 0;
    case kResModelParamNarrow:
        StoreGiven(m.narrow, m.narrowGiven, real());
        return 0;
    case kResModelParamRes:
    case kResModelParamDev:
        return 0;
    case kResModelParamTnom:
        StoreGiven(m.tnom, m.tnomGiven, real() + R(physical::kCelsiusToKelvin));
        return 0;
    case kResModelParamTAbs:
        StoreGiven(m.tabs, m.tabsGiven, real() + R(physical::kCelsiusToKelvin));
        return 0;
    case kResModelParamTRelLocal:
        StoreGiven(m.trelLocal, m.trelLocalGiven, real());
        return 0;
    case kResModelParamTRelGobal:
        StoreGiven(m.trelGlobal, m.trelGlobalGiven, real());
        return 0;
    case kResModelParamR:
        StoreGiven(m.scale, m.scaleGiven, real());
        return 0;
    case kResModelParamDw:
        StoreGiven(m.dw, m.dwGiven, real());
        return 0;
    case kResModelParamTc:
        LogWrite(g, L"Ignoring RES parameter TC\n");
        return 0;
    case kResModelParamDefl:
        StoreGiven(m.defl, m.deflGiven, real());
        return 0;
    case kResModelParamDlr:
        StoreGiven(m.dlr, m.dlrGiven, real());
        return 0;
    case kResModelParamNoise:
        StoreGiven(m.noise, m.noiseGiven, real());
        return 0;
    case kResModelParamKf:
        StoreGiven(m.kf, m.kfGiven, real());
        return 0;
    case kResModelParamAf:
        StoreGiven(m.af, m.afGiven, real());
        return 0;
    case kResModelParamLf:
        StoreGiven(m.lf, m.lfGiven, real());
        return 0;
    case kResModelParamWf:
        StoreGiven(m.wf, m.wfGiven, real());
        return 0;
    case kResModelParamEf:
        StoreGiven(m.ef, m.efGiven, real());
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
