// The lossy line's parameter rows and setters. The initial port values may come one by one
// or as the ic list (v1, i1, v2, i2); the model's flags choose the interpolation and the step
// limit, the last one read winning.
#include "engine/devices/lines/ltra/ltra_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

namespace {

enum LtraInstanceParam : std::uint32_t {
    kLtraV1 = 6,
    kLtraI1 = 7,
    kLtraV2 = 8,
    kLtraI2 = 9,
    kLtraIc = 10,
};

// The flags that choose a selector carry the selector's value as their id.
enum LtraModelParam : std::uint32_t {
    kLtraKind = 0,
    kLtraR = 1,
    kLtraL = 2,
    kLtraG = 3,
    kLtraC = 4,
    kLtraLen = 5,
    kLtraRel = 11,
    kLtraAbs = 12,
    // These six ids follow the selector constants, so changing a constant also moves the
    // parameter's id. The values must stay distinct from the literal ids in this enum.
    kLtraNoControlParam = kLtraNoControl,
    kLtraStepLimitParam = kLtraStepLimit,
    kLtraNoStepLimitParam = kLtraNoStepLimit,
    // As LtraPrepare and LtraDelayed use them, linear reads two samples and quadratic three. Mixed
    // computes both and keeps the quadratic value unless it leaves the range of the three samples:
    // for samples 1, 0, 0 at times 0, 1, 2, the value at 1.5 would be -0.125, so the linear 0 is
    // taken.
    kLtraLinearParam = kLtraLinear,
    kLtraQuadraticParam = kLtraQuadratic,
    kLtraMixedParam = kLtraMixed,
    kLtraCompactRel = 42,
    kLtraCompactAbs = 43,
    // An id, not a mask: the bits set in options are kLtraTruncNr (0x4) and kLtraTruncDontCut
    // (0x8).
    kLtraTruncNrParam = 46,
    kLtraTruncDontCutParam = 47,
};

// Targets are matched by position, voltage before current for each port, which differs from the
// order of the single rows below. They carry no given bit, so the list form does not name v1 to i2
// as given.
template <class T, class I = LTRAinstance<T>>
constexpr ParamList<T, I, &I::given> kLtraInitialConditions = {
    4,
    {{{&I::v1ic, kNoGivenBit}, {&I::i1ic, kNoGivenBit}, {&I::v2ic, kNoGivenBit}, {&I::i2ic, kNoGivenBit}}}};

// In a transient started without MODEUIC, LTRAload replaces these four values with the solved port
// voltages and currents for lines that keep a history, so what is set here matters under MODEUIC.
template <class T, class I = LTRAinstance<T>>
constexpr ParamRow<T, I, &I::given> kLtraInstanceRows[] = {
    {L"v1", kLtraV1, kParamReal, &I::v1ic, kLtraGivenV1, L"Initial voltage of port 1"},
    {L"v2", kLtraV2, kParamReal, &I::v2ic, kLtraGivenV2, L"Initial voltage of port 2"},
    {L"i1", kLtraI1, kParamReal, &I::i1ic, kLtraGivenI1, L"Initial current of port 1"},
    {L"i2", kLtraI2, kParamReal, &I::i2ic, kLtraGivenI2, L"Initial current of port 2"},
    {L"ic", kLtraIc, kParamRealList, &kLtraInitialConditions<T>, kNoGivenBit, L"Initial v1, i1, v2, i2"},
};

// The line constants r, l, g, c and len are recorded in given, while rel, abs and the two trunc
// flags use bits of options. The nocontrol flag writes stepControl, a field apart from the
// stepLimit that steplimit and nosteplimit share, so it does not undo either of them.
template <class T, class M = LTRAmodel<T>>
constexpr ParamRow<T, M, &M::given> kLtraModelRows[] = {
    {L"ltra", kLtraKind, kParamFlag, ParamAction::Accept, kNoGivenBit, L"Lossy line model (ignored)"},
    {L"r", kLtraR, kParamReal, &M::r, kLtraGivenR, L"Resistance per length"},
    {L"l", kLtraL, kParamReal, &M::l, kLtraGivenL, L"Inductance per length"},
    {L"g", kLtraG, kParamReal, &M::g, kLtraGivenG, L"Conductance per length"},
    {L"c", kLtraC, kParamReal, &M::c, kLtraGivenC, L"Capacitance per length"},
    {L"len", kLtraLen, kParamReal, &M::len, kLtraGivenLen, L"Length of the line"},
    {L"rel", kLtraRel, kParamReal, &M::relTol, GivenIn(&M::options, kLtraRelGiven),
     L"Relative tolerance of the slope change that limits the step"},
    {L"abs", kLtraAbs, kParamReal, &M::absTol, GivenIn(&M::options, kLtraAbsGiven),
     L"Absolute tolerance of the slope change that limits the step"},
    {L"nocontrol", kLtraNoControlParam, kParamFlag, Constant(&M::stepControl, kLtraNoControl), kNoGivenBit,
     L"No step control by the line"},
    {L"steplimit", kLtraStepLimitParam, kParamFlag, Constant(&M::stepLimit, kLtraStepLimit), kNoGivenBit,
     L"Steps no longer than the delay"},
    {L"nosteplimit", kLtraNoStepLimitParam, kParamFlag, Constant(&M::stepLimit, kLtraNoStepLimit),
     kNoGivenBit, L"Steps not limited by the delay"},
    {L"lininterp", kLtraLinearParam, kParamFlag, Constant(&M::interpolation, kLtraLinear), kNoGivenBit,
     L"Linear interpolation of the history"},
    {L"quadinterp", kLtraQuadraticParam, kParamFlag, Constant(&M::interpolation, kLtraQuadratic), kNoGivenBit,
     L"Quadratic interpolation of the history"},
    {L"mixedinterp", kLtraMixedParam, kParamFlag, Constant(&M::interpolation, kLtraMixed), kNoGivenBit,
     L"Quadratic interpolation of the history where it is smooth, else linear"},
    {L"truncnr", kLtraTruncNrParam, kParamFlag, ParamAction::Mark, GivenIn(&M::options, kLtraTruncNr),
     L"Step limit by a Newton-Raphson estimate"},
    {L"truncdontcut", kLtraTruncDontCutParam, kParamFlag, ParamAction::Mark,
     GivenIn(&M::options, kLtraTruncDontCut), L"No step cut at the impulse response's cutoff time"},
    {L"compactrel", kLtraCompactRel, kParamReal, &M::compactRel, kNoGivenBit,
     L"Relative tolerance of the history compaction"},
    {L"compactabs", kLtraCompactAbs, kParamReal, &M::compactAbs, kNoGivenBit,
     L"Absolute tolerance of the history compaction"},
};

} // namespace

// The Binary64T rows stand for both number types here, because names, ids and descriptions do not
// depend on T.
constexpr ParameterRowTable<5> LTRAinstanceParamTable =
    ParameterRowsOf(kLtraInstanceRows<solver_traits::Binary64T>);
constexpr ParameterRowTable<18> LTRAmodelParamTable =
    ParameterRowsOf(kLtraModelRows<solver_traits::Binary64T>);

template <class T>
std::uint32_t LTRAparam(RegistryCommonState& settings, std::uint32_t id, ParamVariant<T>* value,
                        GENinstance* instance) {
    // The rows of the same T are needed here, since they hold pointers to members of
    // LTRAinstance<T>. The instance must really be of that type, as the cast does not check it,
    // and value must not be null.
    return SetParamByRows(settings, static_cast<LTRAinstance<T>&>(*instance), kLtraInstanceRows<T>, id,
                          *value);
}

template <class T>
std::uint32_t LTRAmParam(RegistryCommonState& settings, std::uint32_t id, ParamVariant<T>* value,
                         GENmodel* model) {
    // Selector flags overwrite one shared field, so the order of these calls decides which
    // interpolation or step limit remains.
    return SetParamByRows(settings, static_cast<LTRAmodel<T>&>(*model), kLtraModelRows<T>, id, *value);
}

// The setters are defined in this source file, so both number types have to be instantiated here
// for the descriptor to link.
#define TARVEX_LTRA_PARAMS_INSTANTIATE(T)                                                                    \
    template std::uint32_t LTRAparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*,               \
                                        GENinstance*);                                                       \
    template std::uint32_t LTRAmParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);

TARVEX_LTRA_PARAMS_INSTANTIATE(solver_traits::Binary64T)
TARVEX_LTRA_PARAMS_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
