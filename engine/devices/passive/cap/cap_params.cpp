// The capacitor's parameter tables and setters. Card temperatures are Celsius
// and stored in kelvin; the two offsets are differences and stored as given.
#include "engine/circuit/constant_loads.h"
#include "engine/devices/passive/cap/cap_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_parts.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

namespace {

// The capacitance at the nominal temperature, which set-up and the temperature
// update start from.
template <class T>
std::uint32_t SetCapacitance(RegistryCommonState&, CAPinstance<T>& here, ParamVariant<T>& value) {
    // Set-up scales this field in place by the model's multiplier, and CAPtemp then starts from it
    // on each update, so the card's value belongs here and not in `capacitance` alone.
    here.nominal = AsReal(value);
    // The table row has no given bit, so the setter records it. CAPtemp branches on this flag, not
    // on the value: a given 0 stays 0, while a capacitor without the flag is computed from its
    // width and length and raises an error if nothing positive results.
    here.capacitanceGiven = true;
    // This copy stands until set-up and CAPtemp write the field again. CAPtemp skips instances
    // whose m is 0, so theirs is not refreshed there.
    here.capacitance = here.nominal;
    return 0;
}

// An rlshunt of 0 is no shunt: it takes back an earlier one.
template <class T>
std::uint32_t SetRlshunt(RegistryCommonState&, CAPinstance<T>& here, ParamVariant<T>& value) {
    using R = typename T::Real;
    const R r = AsReal(value);
    // The test is for exactly zero, which a negative zero also meets. A negative resistance counts
    // as a real shunt and is stored.
    if (r == R(0)) {
        // Clearing the flag is enough, and the old number may stay in `rlshunt`. After 50 and then
        // 0 the field still holds 50, but CAPtemp asks for the flag first and makes the shunt
        // conductance 0.
        here.rlshuntGiven = false;
    } else {
        // CAPtemp turns this into a conductance, so 50 becomes 0.02. The flag has to be set along
        // with the value, or the value is ignored.
        here.rlshunt = r;
        here.rlshuntGiven = true;
    }
    return 0;
}

// Card temperatures are Celsius and kept in kelvin; the two offsets are differences.
template <class T, class I = CAPinstance<T>>
constexpr ParamRow<T, I> kCapInstanceRows[] = {
    {L"capacitance", kCapParamCapacitance, kParamReal, &SetCapacitance<T>, kNoGivenBit, L"Capacitance"},
    {L"ic", kCapParamIc, kParamReal, &I::ic, GivenIn(&I::flags, kCapacitorIcGiven), L"Initial voltage"},
    {L"w", kCapParamW, kParamReal, &I::w, &I::wGiven, L"Width"},
    {L"l", kCapParamL, kParamReal, &I::l, &I::lGiven, L"Length"},
    {L"rser", kCapParamRser, kParamReal, &I::rser, &I::rserGiven, L"Series resistance"},
    {L"lser", kCapParamLser, kParamReal, &I::lser, &I::lserGiven, L"Series inductance"},
    {L"rpar", kCapParamRpar, kParamReal, &I::rpar, &I::rparGiven, L"Parallel resistance"},
    {L"cpar", kCapParamCpar, kParamReal, &I::cpar, &I::cparGiven, L"Parallel capacitance"},
    {L"rlshunt", kCapParamRlshunt, kParamReal, &SetRlshunt<T>, kNoGivenBit,
     L"Resistance across the series inductance (0 for none)"},
    {L"m", kCapParamM, kParamReal, &I::m, &I::mGiven, L"Multiplier (parallel capacitors)"},
    {L"mfact", kCapParamM, kParamReal, &I::m, &I::mGiven, L"Multiplier (parallel capacitors)"},
    {L"mfactor", kCapParamM, kParamReal, &I::m, &I::mGiven, L"Multiplier (parallel capacitors)"},
    {L"temp", kCapParamTemp, kParamReal, &I::temperature, &I::temperatureGiven, L"Instance temperature",
     ParamStore::Celsius},
    {L"tc", kCapParamTc, kParamRealList, &I::tcList, &I::tcListGiven,
     L"Temperature coefficients tc1, tc2, ... of the polynomial"},
    {L"v", kCapParamV, kParamReal, ParamAction::Accept, kNoGivenBit, L"Rated voltage (ignored)"},
    {L"irms", kCapParamIrms, kParamReal, ParamAction::Accept, kNoGivenBit, L"Rated rms current (ignored)"},
    {L"mtbf", kCapParamMtbf, kParamReal, ParamAction::Accept, kNoGivenBit,
     L"Mean time between failures (ignored)"},
    {L"pppkg", kCapParamPppkg, kParamReal, ParamAction::Accept, kNoGivenBit, L"Parts per package (ignored)"},
    {L"mfg", kCapParamMfg, kParamString, ParamAction::Accept, kNoGivenBit, L"Manufacturer (ignored)"},
    {L"pn", kCapParamPn, kParamString, ParamAction::Accept, kNoGivenBit, L"Part number (ignored)"},
    {L"type", kCapParamType, kParamString, ParamAction::Accept, kNoGivenBit, L"Dielectric type (ignored)"},
    {L"noiseless", kCapParamNoiseless, kParamFlag, &I::noiseless, kNoGivenBit,
     L"The capacitor's parasitic resistances make no noise"},
};

// These rows stand before the shared temperature rows in the joined table. `c` is stored in
// `multiplier`, where set-up treats a 0 like a missing value and uses 1. `defw` reaches only
// instances that give no width of their own.
template <class T, class M = CAPmodel<T>>
constexpr ParamRow<T, M> kCapModelHeadRows[] = {
    {L"cj", kCapModelParamCj, kParamReal, &M::cj, &M::cjGiven, L"Bottom capacitance per area"},
    {L"cjsw", kCapModelParamCjsw, kParamReal, &M::cjsw, &M::cjswGiven, L"Sidewall capacitance per length"},
    {L"defw", kCapModelParamDefw, kParamReal, &M::defw, &M::defwGiven, L"Default width"},
    {L"c", kCapModelParamC, kParamReal, &M::multiplier, &M::multiplierGiven, L"Capacitance multiplier"},
    {L"cap", kCapModelParamCap, kParamFlag, ParamAction::Accept, kNoGivenBit,
     L"The model type word (read and ignored)"},
};

// These rows follow the temperature rows. `scale` multiplies `c` at set-up, so c=2 with scale=3
// scales a given capacitance by 6; unlike `c`, a given scale of 0 is kept. `narrow` shortens both
// width and length in the geometric formula. If either `vc1` or `vc2` is not 0, CAPtemp marks the
// model voltage dependent, which rules out the plain short path for its instances.
template <class T, class M = CAPmodel<T>>
constexpr ParamRow<T, M> kCapModelTailRows[] = {
    {L"tc1", kCapModelParamTc1, kParamReal, &M::tc1, &M::tc1Given, L"First-order temperature coefficient"},
    {L"tc2", kCapModelParamTc2, kParamReal, &M::tc2, &M::tc2Given, L"Second-order temperature coefficient"},
    {L"narrow", kCapModelParamNarrow, kParamReal, &M::narrow, &M::narrowGiven,
     L"Narrowing of the width and length"},
    {L"vc1", kCapModelParamVc1, kParamReal, &M::vc1, &M::vc1Given, L"First-order voltage coefficient"},
    {L"vc2", kCapModelParamVc2, kParamReal, &M::vc2, &M::vc2Given, L"Second-order voltage coefficient"},
    {L"scale", kCapModelParamScale, kParamReal, &M::scale, &M::scaleGiven, L"Capacitance scale factor"},
};

// The member pointers, the parameter ids and the given flags are three parallel lists in the order
// tnom, tabs, trelLocal, trelGlobal. The flags all have one type, so the compiler would not notice
// two of them changing places, and a card value would then be marked as given under the wrong
// name. A new temperature field has to keep the lists in step.
template <class T, class M = CAPmodel<T>>
constexpr auto kCapModelRows = JoinParamRows(
    kCapModelHeadRows<T>,
    TemperatureRows<T, M, &M::tnom, &M::tabs, &M::trelLocal, &M::trelGlobal>(
        {kCapModelParamTnom, kCapModelParamTAbs, kCapModelParamTRelLocal, kCapModelParamTRelGobal},
        {&M::tnomGiven, &M::tabsGiven, &M::trelLocalGiven, &M::trelGlobalGiven},
        L"Absolute temperature of the capacitors")
        .rows,
    kCapModelTailRows<T>);

} // namespace

// Both setters change the constant loads first: the load's records copy the
// instance and follow the model.
TARVEX_INSTANCE_PARAMS_BY_ROWS_AFTER(CAP, kCapInstanceRows, ChangeConstantLoads)
TARVEX_MODEL_PARAMS_BY_ROWS_AFTER(CAP, kCapModelRows, ChangeConstantLoads)

} // namespace tarvex
