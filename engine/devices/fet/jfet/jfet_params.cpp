// Parameter tables and setters of the JFET. The setters only store values and
// given bits; defaults belong to set-up and the temperature update.
// Temperatures arrive in degrees Celsius and are kept in kelvin; offsets stay.
#include "engine/devices/fet/jfet/jfet_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_row_setters.h"
#include "engine/devices/registry/param_value_type.h"

#include <cstddef>

namespace tarvex {

namespace {

// Ties the JFET's parameter keywords to fields of its instance and model records. A row joins a
// keyword and an id to a value type, a target field or action, and a given bit; the parameter
// tables and the setters are both built from these same rows, so a keyword and its storage are
// changed in one place. The ids below number the model parameters, while most instance ids come
// from names shared with other junction FETs. Storing a value also marks it as given, which keeps
// an explicit zero distinct from an absent parameter.
enum JfetModelParamId : std::uint32_t {
    // Reached by two keywords, vt0 and vto, which write the same field and given bit.
    kJfetVto = 101,
    kJfetBeta = 102,
    // Scales the channel current by 1 + lambda |vds| in both directions: 0.02 at 5 V gives 1.1.
    kJfetLambda = 103,
    // Zero means no resistance: the derived conductance is then 0 and the drain-prime node is the
    // drain itself. Otherwise the conductance scales with the area.
    kJfetRd = 104,
    kJfetRs = 105,
    kJfetCgs = 106,
    kJfetCgd = 107,
    kJfetPb = 108,
    kJfetIs = 109,
    kJfetFc = 110,
    // Up to fc an id minus 101 equals its given bit; the two polarity ids have no bit, so from
    // here on the numbers differ (tnom is id 113 but bit 11). Never compute one from the other.
    kJfetNjf = 111,
    kJfetPjf = 112,
    kJfetTnom = 113,
    kJfetTabs = 114,
    // An offset, so its row has no Celsius conversion: 10 stays 10, whereas a tnom of 27 is kept
    // as 300.15.
    kJfetTrelLocal = 115,
    kJfetTrelGlobal = 116,
    kJfetKf = 117,
    kJfetAf = 118,
    // With b = 1 the factor (1 - b)/(pb - vto) vanishes and the saturation current reduces to
    // betap vgst^2.
    kJfetB = 119,
    kJfetBetatce = 120,
    kJfetVtotc = 121,
    kJfetIsr = 122,
    kJfetN = 123,
    kJfetNr = 124,
    // Zero switches impact ionization off altogether, and vk then has no effect.
    kJfetAlpha = 125,
    kJfetVk = 126,
    // The model keyword m means this grading coefficient; the instance keyword m is the parallel
    // multiplier.
    kJfetMj = 127,
    kJfetXti = 128,
    // Below 3 the channel noise follows gm; from 3 upward it uses the form scaled by gdsnoi.
    kJfetNlev = 129,
    kJfetGdsnoi = 130,
    kJfetMfg = 131,
};

// The order is part of the syntax: ic = 5, -1 stores vds = 5 and vgs = -1, with the same fields
// and given bits as ic-vds and ic-vgs.
template <class T, class I = JFETinstance<T>>
constexpr ParamList<T, I, &I::flags> kJfetInitialConditions = {
    2, {{{&I::icVds, kJfetIcVdsGiven}, {&I::icVgs, kJfetIcVgsGiven}}}};

// The bits here are masks (1u << n) in the instance's flags, whereas the model rows pass bit
// indices. The off row sets its flag and reads no value.
template <class T, class I = JFETinstance<T>>
constexpr ParamRow<T, I, &I::flags> kJfetInstanceRows[] = {
    {L"off", kJunctionFetParamOff, kParamFlag, ParamAction::Flag, kJfetOff, L"Device initially off"},
    {L"ic", kJfetParamIc, kParamRealList, &kJfetInitialConditions<T>, kNoGivenBit, L"Initial vds, vgs"},
    {L"area", kJunctionFetParamArea, kParamReal, &JFETinstance<T>::area, kJfetAreaGiven, L"Area factor"},
    {L"ic-vds", kJunctionFetParamIcVds, kParamReal, &JFETinstance<T>::icVds, kJfetIcVdsGiven,
     L"Initial drain-source voltage"},
    {L"ic-vgs", kJunctionFetParamIcVgs, kParamReal, &JFETinstance<T>::icVgs, kJfetIcVgsGiven,
     L"Initial gate-source voltage"},
    {L"temp", kJfetParamTemp, kParamReal, &JFETinstance<T>::temp, kJfetTempGiven, L"Instance temperature",
     ParamStore::Celsius},
    {L"m", kJfetParamM, kParamReal, &JFETinstance<T>::m, kJfetMGiven, L"Multiplier (parallel devices)"},
};

// Rows that share an id are aliases; njf and pjf choose the polarity without
// reading a value, mfg is read and ignored.
template <class T, class M = JFETmodel<T>>
constexpr ParamRow<T, M> kJfetModelRows[] = {
    {L"njf", kJfetNjf, kParamFlag, Constant(&M::type, 1), kNoGivenBit, L"N-channel JFET model"},
    {L"pjf", kJfetPjf, kParamFlag, Constant(&M::type, -1), kNoGivenBit, L"P-channel JFET model"},
    {L"vt0", kJfetVto, kParamReal, &M::vto, kJfetVtoGiven, L"Threshold voltage"},
    {L"vto", kJfetVto, kParamReal, &M::vto, kJfetVtoGiven, L"Threshold voltage"},
    {L"beta", kJfetBeta, kParamReal, &M::beta, kJfetBetaGiven, L"Transconductance parameter"},
    {L"lambda", kJfetLambda, kParamReal, &M::lambda, kJfetLambdaGiven, L"Channel-length modulation"},
    {L"rd", kJfetRd, kParamReal, &M::rd, kJfetRdGiven, L"Drain ohmic resistance"},
    {L"rs", kJfetRs, kParamReal, &M::rs, kJfetRsGiven, L"Source ohmic resistance"},
    {L"cgs", kJfetCgs, kParamReal, &M::cgs, kJfetCgsGiven, L"Zero-bias gate-source junction capacitance"},
    {L"cgd", kJfetCgd, kParamReal, &M::cgd, kJfetCgdGiven, L"Zero-bias gate-drain junction capacitance"},
    {L"pb", kJfetPb, kParamReal, &M::pb, kJfetPbGiven, L"Gate junction potential"},
    {L"is", kJfetIs, kParamReal, &M::is, kJfetIsGiven, L"Gate junction saturation current"},
    {L"fc", kJfetFc, kParamReal, &M::fc, kJfetFcGiven, L"Forward-bias depletion capacitance coefficient"},
    {L"b", kJfetB, kParamReal, &M::b, kJfetBGiven, L"Doping tail parameter"},
    {L"tnom", kJfetTnom, kParamReal, &M::tnom, kJfetTnomGiven, L"Parameter measurement temperature",
     ParamStore::Celsius},
    {L"tref", kJfetTnom, kParamReal, &M::tnom, kJfetTnomGiven, L"Parameter measurement temperature",
     ParamStore::Celsius},
    {L"t_measured", kJfetTnom, kParamReal, &M::tnom, kJfetTnomGiven, L"Parameter measurement temperature",
     ParamStore::Celsius},
    {L"t_abs", kJfetTabs, kParamReal, &M::tAbs, kJfetTabsGiven, L"Absolute device temperature",
     ParamStore::Celsius},
    {L"t_rel_local", kJfetTrelLocal, kParamReal, &M::tRelLocal, kJfetTrelLocalGiven,
     L"Temperature offset from the instance's parent"},
    {L"t_rel_gobal", kJfetTrelGlobal, kParamReal, &M::tRelGlobal, kJfetTrelGlobalGiven,
     L"Temperature offset from the circuit temperature"},
    {L"kf", kJfetKf, kParamReal, &M::kf, kJfetKfGiven, L"Flicker noise coefficient"},
    {L"af", kJfetAf, kParamReal, &M::af, kJfetAfGiven, L"Flicker noise exponent"},
    {L"betatce", kJfetBetatce, kParamReal, &M::betatce, kJfetBetatceGiven,
     L"Exponential temperature coefficient of beta"},
    {L"vtotc", kJfetVtotc, kParamReal, &M::vtotc, kJfetVtotcGiven,
     L"Temperature coefficient of the threshold voltage"},
    {L"n", kJfetN, kParamReal, &M::n, kJfetNGiven, L"Gate junction emission coefficient"},
    {L"isr", kJfetIsr, kParamReal, &M::isr, kJfetIsrGiven, L"Gate junction recombination saturation current"},
    {L"nr", kJfetNr, kParamReal, &M::nr, kJfetNrGiven, L"Emission coefficient of the recombination current"},
    {L"alpha", kJfetAlpha, kParamReal, &M::alpha, kJfetAlphaGiven, L"Ionization coefficient"},
    {L"vk", kJfetVk, kParamReal, &M::vk, kJfetVkGiven, L"Ionization knee voltage"},
    {L"m", kJfetMj, kParamReal, &M::mj, kJfetMjGiven, L"Gate junction grading coefficient"},
    {L"mj", kJfetMj, kParamReal, &M::mj, kJfetMjGiven, L"Gate junction grading coefficient"},
    {L"xti", kJfetXti, kParamReal, &M::xti, kJfetXtiGiven, L"Saturation current temperature exponent"},
    {L"mfg", kJfetMfg, kParamString, ParamAction::Accept, kNoGivenBit, L"Manufacturer (ignored)"},
    {L"nlev", kJfetNlev, kParamInteger, &M::nlev, kJfetNlevGiven, L"Noise model selector"},
    {L"gdsnoi", kJfetGdsnoi, kParamReal, &M::gdsnoi, kJfetGdsnoiGiven,
     L"Channel shot noise coefficient (nlev 3)"},
};

} // namespace

// The size is the number of rows and has to follow when a row is added.
constexpr ParameterRowTable<7> JFETinstanceParamTable =
    ParameterRowsOf(kJfetInstanceRows<solver_traits::Binary64T>);
// Counts rows, not ids: 31 ids plus four aliases (vt0, tref, t_measured, and one of m and mj).
constexpr ParameterRowTable<35> JFETmodelParamTable =
    ParameterRowsOf(kJfetModelRows<solver_traits::Binary64T>);

// Takes the row template by name, not the Binary64T rows used for the tables above.
TARVEX_INSTANCE_PARAM_SETTER(JFETparam, JFETinstance, kJfetInstanceRows)

TARVEX_MODEL_PARAM_SETTER(JFETmParam, JFETmodel, kJfetModelRows)

} // namespace tarvex
