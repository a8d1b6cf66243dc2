// The charge-expression capacitor's parameter table and setter. The capacitor's
// own parameters are accepted on such a card; those that would change a plain
// capacitor's behaviour are ignored with a notice.
#include "engine/devices/passive/nlc/nlc_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"

#include <utility>

namespace tarvex {

namespace {

// A value that holds no expression leaves the instance without one, which set-up reports.
template <class T>
std::uint32_t SetCharge(RegistryCommonState&, NLCinstance<T>& here, ParamVariant<T>& value) {
    // Called through the q row of the table below. The value arrives by non-const reference
    // because its expression is taken out of it, not duplicated.
    if (HasExpression(value)) {
        // The instance becomes the owner of the expression and any earlier charge is replaced. The
        // caller's value must not be used for its expression afterwards.
        here.charge = std::move(AsExpression(value));
    } else {
        // Clearing matters when q is set a second time: without it the earlier charge would stay
        // in force and the unusable new value would go unnoticed.
        here.charge.reset();
    }
    // Zero is returned in both cases, so the caller cannot tell from the result that no charge was
    // stored. The empty owner is the only trace, and NLCsetup tests it before it touches the
    // expression.
    return 0;
}

// The capacitor's parameters that would change a plain capacitor's behaviour are
// ignored with a notice, its ratings without one.
template <class T, class I = NLCinstance<T>>
constexpr ParamRow<T, I> kNlcInstanceRows[] = {
    {L"ic", kNlcParamIc, kParamReal, &I::ic, GivenIn(&I::flags, kNlcIcGiven), L"Initial voltage"},
    {L"m", kNlcParamM, kParamReal, &I::m, GivenIn(&I::flags, kNlcMGiven),
     L"Multiplier (parallel capacitors)"},
    {L"mfact", kNlcParamM, kParamReal, &I::m, GivenIn(&I::flags, kNlcMGiven),
     L"Multiplier (parallel capacitors)"},
    {L"mfactor", kNlcParamM, kParamReal, &I::m, GivenIn(&I::flags, kNlcMGiven),
     L"Multiplier (parallel capacitors)"},
    {L"q", kNlcParamQ, kParamExpression, &SetCharge<T>, kNoGivenBit,
     L"Charge as an expression of the voltage x"},
    {L"capacitance", kNlcParamCapacitance, kParamReal,
     Noticed(L"Ignoring capacitance for arbitrary capacitance device.\n"), kNoGivenBit,
     L"A plain capacitor's capacitance (ignored with a notice)"},
    {L"w", kNlcParamW, kParamReal, Noticed(L"Ignoring width for arbitrary capacitance device.\n"),
     kNoGivenBit, L"A plain capacitor's width (ignored with a notice)"},
    {L"l", kNlcParamL, kParamReal, Noticed(L"Ignoring length for arbitrary capacitance device.\n"),
     kNoGivenBit, L"A plain capacitor's length (ignored with a notice)"},
    {L"rser", kNlcParamRser, kParamReal, Noticed(L"Ignoring Rser for arbitrary capacitance device.\n"),
     kNoGivenBit, L"Series resistance (ignored with a notice)"},
    {L"lser", kNlcParamLser, kParamReal, Noticed(L"Ignoring Lser for arbitrary capacitance device.\n"),
     kNoGivenBit, L"Series inductance (ignored with a notice)"},
    {L"rpar", kNlcParamRpar, kParamReal, Noticed(L"Ignoring Rpar for arbitrary capacitance device.\n"),
     kNoGivenBit, L"Parallel resistance (ignored with a notice)"},
    {L"cpar", kNlcParamCpar, kParamReal, Noticed(L"Ignoring Cpar for arbitrary capacitance device.\n"),
     kNoGivenBit, L"Parallel capacitance (ignored with a notice)"},
    {L"rlshunt", kNlcParamRlshunt, kParamReal,
     Noticed(L"Ignoring Rlshunt for arbitrary capacitance device.\n"), kNoGivenBit,
     L"Resistance across the series inductance (ignored with a notice)"},
    {L"temp", kNlcParamTemp, kParamReal, Noticed(L"Ignoring temp for arbitrary capacitance device.\n"),
     kNoGivenBit, L"Instance temperature (ignored with a notice)"},
    {L"tc", kNlcParamTc, kParamRealList, Noticed(L"Ignoring tc for arbitrary capacitance device.\n"),
     kNoGivenBit, L"Temperature coefficients (ignored with a notice)"},
    {L"v", kNlcParamV, kParamReal, ParamAction::Accept, kNoGivenBit, L"Rated voltage (ignored)"},
    {L"irms", kNlcParamIrms, kParamReal, ParamAction::Accept, kNoGivenBit, L"Rated rms current (ignored)"},
    {L"mtbf", kNlcParamMtbf, kParamReal, ParamAction::Accept, kNoGivenBit,
     L"Mean time between failures (ignored)"},
    {L"pppkg", kNlcParamPppkg, kParamReal, ParamAction::Accept, kNoGivenBit, L"Parts per package (ignored)"},
    {L"mfg", kNlcParamMfg, kParamString, ParamAction::Accept, kNoGivenBit, L"Manufacturer (ignored)"},
    {L"pn", kNlcParamPn, kParamString, ParamAction::Accept, kNoGivenBit, L"Part number (ignored)"},
    {L"type", kNlcParamType, kParamString, ParamAction::Accept, kNoGivenBit, L"Dielectric type (ignored)"},
    {L"noiseless", kNlcParamNoiseless, kParamFlag, ParamAction::Accept, kNoGivenBit, L"Read and ignored"},
};

} // namespace

// The row count must agree with the 23 declared in the header; there are only 21 ids because m,
// mfact and mfactor share one. These three write the same field, so the one set last wins. The
// given bits matter later: without kNlcMGiven set-up puts m back to 1, and without kNlcIcGiven
// NLCgetIc overwrites ic. The q row needs no bit, since the presence of the charge itself answers
// the question. Rows with a notice or plain acceptance store nothing in the instance.
TARVEX_INSTANCE_PARAMS_BY_ROWS(NLC, kNlcInstanceRows)

} // namespace tarvex
