// The F-N diode's parameter tables and setters. Card fields are in V/cm and stored in
// V/m, the oxide thickness in angstrom and stored in metres, temperatures in Celsius
// and stored in kelvin (the two offsets are differences and stored as given).
#include "engine/circuit/circuit.h"
#include "engine/devices/bipolar/fnd/fnd_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_parts.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

namespace {

constexpr double kPerCentimetre = 100; // V/cm to V/m
constexpr double kAngstrom = 1e-10;    // angstrom to m

template <class T, class I = FNDinstance<T>>
constexpr ParamRow<T, I, &I::flags> kFndInstanceRows[] = {
    {L"off", kFndParamOff, kParamFlag, ParamAction::Flag, kFndOff, L"Device initially off"},
    {L"temp", kFndParamTemp, kParamReal, &I::temp, kFndTempGiven, L"Instance temperature",
     ParamStore::Celsius},
    {L"ic", kFndParamIc, kParamReal, &I::ic, kFndIcGiven, L"Initial diode voltage"},
    {L"w", kFndParamW, kParamReal, &I::w, kFndWGivenFlag, L"Width"},
    {L"l", kFndParamL, kParamReal, &I::l, kFndLGivenFlag, L"Length"},
    {L"m", kFndParamM, kParamReal, &I::m, kFndMGivenFlag, L"Multiplier (parallel devices)"},
    {L"mfact", kFndParamM, kParamReal, &I::m, kFndMGivenFlag, L"Multiplier (parallel devices)"},
    {L"mfactor", kFndParamM, kParamReal, &I::m, kFndMGivenFlag, L"Multiplier (parallel devices)"},
    {L"n", kFndParamN, kParamReal, &I::n, kFndNGivenFlag, L"Number of diodes in series"},
};

// Rows that share an id are aliases; the type word d is read and ignored.
template <class T, class M = FNDmodel<T>>
constexpr ParamRow<T, M> kFndModelHeadRows[] = {
    {L"d", kFndModelParamD, kParamFlag, ParamAction::Accept, kNoGivenBit,
     L"The model type word (read and ignored)"},
    {L"ef", kFndModelParamEf, kParamReal, &M::ef, kFndEfGiven, L"Forward tunnelling field constant (V/cm)",
     ParamStore::Scaled, kPerCentimetre},
    {L"er", kFndModelParamEr, kParamReal, &M::er, kFndErGiven, L"Reverse tunnelling field constant (V/cm)",
     ParamStore::Scaled, kPerCentimetre},
    {L"jf", kFndModelParamJf, kParamReal, &M::jf, kFndJfGiven,
     L"Forward tunnelling current density constant"},
    {L"jr", kFndModelParamJr, kParamReal, &M::jr, kFndJrGiven,
     L"Reverse tunnelling current density constant"},
    {L"l", kFndModelParamL, kParamReal, &M::l, kFndLGiven, L"Default length"},
    {L"tox", kFndModelParamTox, kParamReal, &M::tox, kFndToxGiven, L"Oxide thickness (angstrom)",
     ParamStore::Scaled, kAngstrom},
    {L"w", kFndModelParamW, kParamReal, &M::w, kFndWGiven, L"Default width"},
    {L"xw", kFndModelParamXw, kParamReal, &M::xw, kFndXwGiven, L"Width and length reduction"},
    {L"kf", kFndModelParamKf, kParamReal, &M::kf, kFndKfGiven, L"Flicker noise coefficient"},
    {L"af", kFndModelParamAf, kParamReal, &M::af, kFndAfGiven, L"Flicker noise exponent"},
};

template <class T, class M = FNDmodel<T>>
constexpr auto kFndModelRows = JoinParamRows(
    kFndModelHeadRows<T>,
    TemperatureRows<T, M, &M::tnom, &M::tAbs, &M::tRelLocal, &M::tRelGlobal>(
        {kFndModelParamTnom, kFndModelParamTabs, kFndModelParamTrelLocal, kFndModelParamTrelGlobal},
        {kFndTnomGiven, kFndTabsGiven, kFndTrelLocalGiven, kFndTrelGlobalGiven},
        L"Absolute device temperature")
        .rows);

} // namespace

TARVEX_DEVICE_PARAMS_BY_ROWS(FND, kFndInstanceRows, kFndModelRows)

} // namespace tarvex
