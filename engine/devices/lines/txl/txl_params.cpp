// The TXL line's parameter rows and setters. The model's txl word is accepted and ignored.
#include "engine/devices/lines/line_model_params.h"
#include "engine/devices/lines/txl/txl_device.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

namespace {

// Ids that TXLparam matches against the instance rows. The enum is local to this file, so code
// elsewhere meets them only as plain numbers.
enum TxlInstanceParam : std::uint32_t {
    kTxlPosNode = 1,
    kTxlNegNode = 2,
    kTxlLength = 3,
};

// The length row also sets kTxlLengthGiven in flags, and the load reads that bit, not the value,
// to choose between this length and the model's: an instance length set to 0 still overrides a
// model length of 5. The same flags word holds the history-started bit, so a new given bit must
// not overlap it.
template <class T, class I = TXLinstance<T>>
constexpr ParamRow<T, I, &I::flags> kTxlInstanceRows[] = {
    {L"pos_node", kTxlPosNode, kParamInteger, At<&I::nodes>(0), kNoGivenBit, L"Node of end 1"},
    {L"neg_node", kTxlNegNode, kParamInteger, At<&I::nodes>(1), kNoGivenBit, L"Node of end 2"},
    {L"length", kTxlLength, kParamReal, &I::length, kTxlLengthGiven,
     L"Length of the line (over the model's)"},
};

// len and length share one id, field and given bit, so whichever is set last wins. The txl row
// names no field and no given bit.
template <class T, class M = TXLmodel<T>>
constexpr ParamRow<T, M, &M::given> kTxlModelRows[] = {
    {L"r", kLineModelR, kParamReal, &M::r, kLineGivenR, L"Resistance per length"},
    {L"l", kLineModelL, kParamReal, &M::l, kLineGivenL, L"Inductance per length"},
    {L"c", kLineModelC, kParamReal, &M::c, kLineGivenC, L"Capacitance per length"},
    {L"g", kLineModelG, kParamReal, &M::g, kLineGivenG, L"Conductance per length"},
    {L"len", kLineModelLength, kParamReal, &M::length, kLineGivenLength, L"Length of the line"},
    {L"length", kLineModelLength, kParamReal, &M::length, kLineGivenLength, L"Length of the line"},
    {L"txl", kLineModelKind, kParamFlag, ParamAction::Accept, kNoGivenBit,
     L"Single lossy line model (ignored)"},
};

} // namespace

// Built from the Binary64T rows alone, while the setters use the rows of their own T, whose member
// pointers differ by number type. The 3 is the row count.
constexpr ParameterRowTable<3> TXLinstanceParamTable =
    ParameterRowsOf(kTxlInstanceRows<solver_traits::Binary64T>);
constexpr ParameterRowTable<7> TXLmodelParamTable = ParameterRowsOf(kTxlModelRows<solver_traits::Binary64T>);

template <class T>
std::uint32_t TXLparam(RegistryCommonState& settings, std::uint32_t id, ParamVariant<T>* value,
                       GENinstance* instance) {
    // The cast is unchecked: the instance must be a TXLinstance of this same T, and value must not
    // be null.
    return SetParamByRows(settings, static_cast<TXLinstance<T>&>(*instance), kTxlInstanceRows<T>, id, *value);
}

template <class T>
std::uint32_t TXLmParam(RegistryCommonState& settings, std::uint32_t id, ParamVariant<T>* value,
                        GENmodel* model) {
    return SetParamByRows(settings, static_cast<TXLmodel<T>&>(*model), kTxlModelRows<T>, id, *value);
}

// The setters' bodies are visible only here, so each number type needs its own line below to link.
#define TARVEX_TXL_PARAMS_INSTANTIATE(T)                                                                     \
    template std::uint32_t TXLparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*); \
    template std::uint32_t TXLmParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);

TARVEX_TXL_PARAMS_INSTANTIATE(solver_traits::Binary64T)
TARVEX_TXL_PARAMS_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
