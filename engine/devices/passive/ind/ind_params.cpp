// The inductor's parameter table and setter. Card temperatures are Celsius and
// stored in kelvin; the two offsets are differences and stored as given. Core
// parameters are magnitudes, and any of them makes the instance hysteretic.
#include "engine/devices/passive/ind/ind_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"

#include <cmath>
#include <utility>

namespace tarvex {

namespace {

// Core parameters are magnitudes, and any of them makes the instance hysteretic.
template <class T, typename T::Real HysteresisCore<T>::*Field>
std::uint32_t SetCore(RegistryCommonState&, INDinstance<T>& here, ParamVariant<T>& value) {
    // The sign is dropped before the value is stored, so lg given as -0.002 is kept as 0.002. The
    // member is a template argument, so each of the rows a, lm, lg and n gets its own
    // instantiation and the function needs no parameter id to tell them apart.
    here.core.*Field = std::fabs(AsReal(value));
    // The rows that use this setter carry kNoGivenBit, so the bit has to be raised here; hc, bs,
    // br and relmusat get it by naming kIndHysteretic as their given bit. It is raised for a value
    // of 0 too. From then on Nonlinear() is true, which keeps INDchooseForm from picking the
    // Norton form.
    here.flags |= kIndHysteretic;
    return 0;
}

// No flag records that a flux expression was given: Behavioural() tests the pointer itself, so
// storing it is what turns the instance into the nonlinear kind.
template <class T> std::uint32_t SetFlux(RegistryCommonState&, INDinstance<T>& here, ParamVariant<T>& value) {
    // The expression is moved out of the value into the instance, which owns it from here on; a
    // caller must not count on the value still holding it.
    here.fluxExpr = std::move(AsExpression(value));
    return 0;
}

// Card temperatures are Celsius and kept in kelvin; the two offsets are differences.
template <class T, class I = INDinstance<T>>
constexpr ParamRow<T, I, &I::flags> kIndInstanceRows[] = {
    {L"inductance", kIndParamInductance, kParamReal, &I::inductance, kIndInductanceGiven, L"Inductance"},
    {L"ic", kIndParamIc, kParamReal, &I::ic, kIndIcGiven, L"Initial current"},
    {L"rser", kIndParamRser, kParamReal, &I::rser, kIndRserGiven, L"Series resistance"},
    {L"rpar", kIndParamRpar, kParamReal, &I::rpar, kIndRparGiven, L"Parallel resistance"},
    {L"cpar", kIndParamCpar, kParamReal, &I::cpar, kNoGivenBit, L"Parallel capacitance (0 keeps the default)",
     ParamStore::NonZero},
    {L"m", kIndParamM, kParamReal, &I::m, kIndMGiven, L"Multiplier (parallel inductors)"},
    {L"mfact", kIndParamM, kParamReal, &I::m, kIndMGiven, L"Multiplier (parallel inductors)"},
    {L"mfactor", kIndParamM, kParamReal, &I::m, kIndMGiven, L"Multiplier (parallel inductors)"},
    {L"flux", kIndParamFlux, kParamExpression, &SetFlux<T>, kNoGivenBit,
     L"Flux linkage as an expression of the current x"},
    {L"ipk", kIndParamIpk, kParamReal, ParamAction::Accept, kNoGivenBit, L"Rated peak current (ignored)"},
    {L"mfg", kIndParamMfg, kParamString, ParamAction::Accept, kNoGivenBit, L"Manufacturer (ignored)"},
    {L"pn", kIndParamPn, kParamString, ParamAction::Accept, kNoGivenBit, L"Part number (ignored)"},
    {L"hc", kIndParamHc, kParamReal, &I::hc, kIndHysteretic, L"Coercive force of the core (A/m)",
     ParamStore::Absolute},
    {L"bs", kIndParamBs, kParamReal, &I::bs, kIndHysteretic, L"Saturation flux density of the core (T)",
     ParamStore::Absolute},
    {L"br", kIndParamBr, kParamReal, &I::br, kIndHysteretic, L"Remanent flux density of the core (T)",
     ParamStore::Absolute},
    {L"a", kIndParamA, kParamReal, &SetCore<T, &HysteresisCore<T>::A>, kNoGivenBit,
     L"Magnetic cross-section of the core"},
    {L"lm", kIndParamLm, kParamReal, &SetCore<T, &HysteresisCore<T>::Lm>, kNoGivenBit,
     L"Magnetic length of the core"},
    {L"lg", kIndParamLg, kParamReal, &SetCore<T, &HysteresisCore<T>::Lg>, kNoGivenBit,
     L"Length of the core's gap"},
    {L"n", kIndParamN, kParamReal, &SetCore<T, &HysteresisCore<T>::N>, kNoGivenBit, L"Number of turns"},
    {L"relmusat", kIndParamRelMuSat, kParamReal, &I::relMuSat, kIndHysteretic,
     L"Relative permeability of the saturated core", ParamStore::Absolute},
    {L"temp", kIndParamTemp, kParamReal, &I::temp, kIndTempGiven, L"Instance temperature",
     ParamStore::Celsius},
    {L"t_abs", kIndParamTemp, kParamReal, &I::temp, kIndTempGiven, L"Instance temperature",
     ParamStore::Celsius},
    {L"tnom", kIndParamTnom, kParamReal, &I::tnom, kIndTnomGiven, L"Parameter measurement temperature",
     ParamStore::Celsius},
    {L"tref", kIndParamTnom, kParamReal, &I::tnom, kIndTnomGiven, L"Parameter measurement temperature",
     ParamStore::Celsius},
    {L"t_measured", kIndParamTnom, kParamReal, &I::tnom, kIndTnomGiven, L"Parameter measurement temperature",
     ParamStore::Celsius},
    {L"t_rel_local", kIndParamTRelLocal, kParamReal, &I::relTempLocal, kNoGivenBit,
     L"Temperature offset from the instance's parent"},
    {L"t_rel_gobal", kIndParamTRelGobal, kParamReal, &I::relTempGlobal, kNoGivenBit,
     L"Temperature offset from the circuit temperature"},
    {L"tc1", kIndParamTc1, kParamReal, &I::tc1, kNoGivenBit, L"First-order temperature coefficient"},
    {L"tc2", kIndParamTc2, kParamReal, &I::tc2, kNoGivenBit, L"Second-order temperature coefficient"},
    {L"thc", kIndParamThc, kParamReal, &I::thc, kNoGivenBit, L"Temperature coefficient of hc"},
    {L"tbs", kIndParamTbs, kParamReal, &I::tbs, kNoGivenBit, L"Temperature coefficient of bs"},
    {L"tbr", kIndParamTbr, kParamReal, &I::tbr, kNoGivenBit, L"Temperature coefficient of br"},
    {L"noiseless", kIndParamNoiseless, kParamFlag, ParamAction::Mark, kIndNoiseless,
     L"The inductor's parasitic resistances make no noise"},
};

} // namespace

// Names that share an id are aliases for one field and one given bit: m, mfact and mfactor all
// write the multiplier, temp and t_abs the instance temperature, and tnom, tref and t_measured the
// measurement temperature. A new alias must repeat the id, field, bit and store mode of its row.
// With the Celsius mode, temp = 27 is kept as 300.15, while t_rel_local = 10 stays 10 because it
// is added to a kelvin value later. The bit of m matters beyond bookkeeping, since Removed() needs
// it to tell m = 0 on the card from a field not set yet.
TARVEX_INSTANCE_PARAMS_BY_ROWS(IND, kIndInstanceRows)

} // namespace tarvex
