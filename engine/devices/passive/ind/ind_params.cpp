// The inductor's parameter table and setter. Card temperatures are Celsius and
// stored in kelvin; the two offsets are differences and stored as given. Core
// parameters are magnitudes, and any of them makes the instance hysteretic.
#include "engine/devices/passive/ind/ind_device.h"
#include "engine/core/physical_constants.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>
#include <utility>

namespace tarvex {

const ParameterRow INDinstanceParams[33] = {
    {L"inductance", kIndParamInductance, kParamReal},
    {L"ic", kIndParamIc, kParamReal},
    {L"rser", kIndParamRser, kParamReal},
    {L"rpar", kIndParamRpar, kParamReal},
    {L"cpar", kIndParamCpar, kParamReal},
    {L"m", kIndParamM, kParamReal},
    {L"mfact", kIndParamM, kParamReal},
    {L"mfactor", kIndParamM, kParamReal},
    {L"flux", kIndParamFlux, kParamExpression},
    {L"ipk", kIndParamIpk, kParamReal},
    {L"mfg", kIndParamMfg, kParamString},
    {L"pn", kIndParamPn, kParamString},
    {L"hc", kIndParamHc, kParamReal},
    {L"bs", kIndParamBs, kParamReal},
    {L"br", kIndParamBr, kParamReal},
    {L"a", kIndParamA, kParamReal},
    {L"lm", kIndParamLm, kParamReal},
    {L"lg", kIndParamLg, kParamReal},
    {L"n", kIndParamN, kParamReal},
    {L"relmusat", kIndParamRelMuSat, kParamReal},
    {L"temp", kIndParamTemp, kParamReal},
    {L"t_abs", kIndParamTemp, kParamReal},
    {L"tnom", kIndParamTnom, kParamReal},
    {L"tref", kIndParamTnom, kParamReal},
    {L"t_measured", kIndParamTnom, kParamReal},
    {L"t_rel_local", kIndParamTRelLocal, kParamReal},
    {L"t_rel_gobal", kIndParamTRelGobal, kParamReal},
    {L"tc1", kIndParamTc1, kParamReal},
    {L"tc2", kIndParamTc2, kParamReal},
    {L"thc", kIndParamThc, kParamReal},
    {L"tbs", kIndParamTbs, kParamReal},
    {L"tbr", kIndParamTbr, kParamReal},
    {L"noiseless", kIndParamNoiseless, kParamFlag},
};

template <class T>
std::uint32_t INDparam(RegistryCommonState&, std::uint32_t id, ParamVariant<T>* value, GENinstance* instance) {
    using R = typename T::Real;
    auto& here = static_cast<INDinstance<T>&>(*instance);
    auto real = [&]() -> R { return AsReal(*value); };
    auto magnitude = [&](R& field) {
        field = std::fabs(real());
        here.flags |= kIndHysteretic;
    };
    switch (id) {
    case kIndParamInductance:
        here.inductance = real();
        here.flags |= kIndInductanceGiven;
        return 0;
    case kIndParamIc:
        here.ic = real();
        here.flags |= kIndIcGiven;
        return 0;
    case kIndParamRser:
        here.rser = real();
        here.flags |= kIndRserGiven;
        return 0;
    case kIndParamRpar:
        here.rpar = real();
        here.flags |= kIndRparGiven;
        return 0;
    case kIndParamCpar:
        if (const R c = real(); c != R(0)) here.cpar = c;
        return 0;
    case kIndParamM:
        here.m = real();
        here.flags |= kIndMGiven;
        return 0;
    case kIndParamIpk:
    case kIndParamMfg:
    case kIndParamPn:
        return 0;
    case kIndParamFlux:
        here.fluxExpr = std::move(AsExpression(*value));
        return 0;
    case kIndParamHc: magnitude(here.hc); return 0;
    case kIndParamBs: magnitude(here.bs); return 0;
    case kIndParamBr: magnitude(here.br); return 0;
    case kIndParamA: magnitude(here.core.A); return 0;
    case kIndParamLm: magnitude(here.core.Lm); return 0;
    case kIndParamLg: magnitude(here.core.Lg); return 0;
    case kIndParamN: magnitude(here.core.N); return 0;
    case kIndParamRelMuSat: magnitude(here.relMuSat); return 0;
    case kIndParamTemp:
        here.temp = real() + R(physical::kCelsiusToKelvin);
        here.flags |= kIndTempGiven;
        return 0;
    case kIndParamTnom:
        here.tnom = real() + R(physical::kCelsiusToKelvin);
        here.flags |= kIndTnomGiven;
        return 0;
    case kIndParamTRelLocal: here.relTempLocal = real(); return 0;
    case kIndParamTRelGobal: here.relTempGlobal = real(); return 0;
    case kIndParamTc1: here.tc1 = real(); return 0;
    case kIndParamTc2: here.tc2 = real(); return 0;
    case kIndParamThc: here.thc = real(); return 0;
    case kIndParamTbs: here.tbs = real(); return 0;
    case kIndParamTbr: here.tbr = real(); return 0;
    case kIndParamNoiseless:
        here.flags |= kIndNoiseless;
        return 0;
    default:
        return 5;
    }
}

template std::uint32_t INDparam<solver_traits::Binary64T>(RegistryCommonState&, std::uint32_t,
                                                          ParamVariant<solver_traits::Binary64T>*, GENinstance*);
template std::uint32_t INDparam<solver_traits::Binary80T>(RegistryCommonState&, std::uint32_t,
                                                          ParamVariant<solver_traits::Binary80T>*, GENinstance*);

} // namespace tarvex
