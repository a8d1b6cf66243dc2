// The coupled line's parameter rows and setters. The node-name lists have no value kind of
// their own: the card reader stores them in the instance, and their rows only name them (the
// setter refuses them). The model's cpl word is accepted and ignored.
#include "engine/devices/lines/cpl/cpl_device.h"
#include "engine/devices/lines/line_model_params.h"
#include "engine/devices/registry/model_param_fields.h"
#include "engine/devices/registry/param_value_type.h"

namespace tarvex {

namespace {

// Ids by which CPLparam finds an instance row; the model rows take theirs from the kLineModel
// constants instead.
enum CplInstanceParam : std::uint32_t {
    kCplPosNodes = 1,
    kCplNegNodes = 2,
    kCplDimension = 3,
    kCplLength = 4,
};

// The third argument of ParamRow names the byte that takes the given bits. Here it is flags, which
// also holds the branch-variable bits (1, 2) and the history bit (4), so a new given bit must not
// overlap them.
template <class T, class I = CPLinstance<T>>
constexpr ParamRow<T, I, &I::flags> kCplInstanceRows[] = {
    {L"pos_nodes", kCplPosNodes, kParamString, ParamAction::Refuse, kNoGivenBit, L"Nodes of end 1"},
    {L"neg_nodes", kCplNegNodes, kParamString, ParamAction::Refuse, kNoGivenBit, L"Nodes of end 2"},
    {L"dimension", kCplDimension, kParamInteger, &I::dimension, kNoGivenBit, L"Number of conductors"},
    {L"length", kCplLength, kParamReal, &I::length, kCplLengthGiven,
     L"Length of the line (over the model's)"},
};

// Each list holds an upper triangle by rows: three conductors take six values, in the order 11,
// 12, 13, 22, 23, 33. No row ties a list's size to the dimension, which belongs to the instance.
template <class T, class M = CPLmodel<T>>
constexpr ParamRow<T, M, &M::given> kCplModelRows[] = {
    {L"r", kLineModelR, kParamRealList, &M::r, kLineGivenR,
     L"Resistance per length (upper triangle by rows)"},
    {L"l", kLineModelL, kParamRealList, &M::l, kLineGivenL,
     L"Inductance per length (upper triangle by rows)"},
    {L"c", kLineModelC, kParamRealList, &M::c, kLineGivenC,
     L"Capacitance per length (upper triangle by rows)"},
    {L"g", kLineModelG, kParamRealList, &M::g, kLineGivenG,
     L"Conductance per length (upper triangle by rows)"},
    {L"length", kLineModelLength, kParamReal, &M::length, kLineGivenLength, L"Length of the line"},
    {L"cpl", kLineModelKind, kParamFlag, ParamAction::Accept, kNoGivenBit, L"Coupled line model (ignored)"},
};

} // namespace

// Built from the Binary64T rows alone; names, ids and kinds do not depend on T, only the member
// pointers do. The size in the type has to follow the number of rows.
constexpr ParameterRowTable<4> CPLinstanceParamTable =
    ParameterRowsOf(kCplInstanceRows<solver_traits::Binary64T>);
constexpr ParameterRowTable<6> CPLmodelParamTable = ParameterRowsOf(kCplModelRows<solver_traits::Binary64T>);

// The cast is unchecked, so the instance must be a CPLinstance of this same T, and value must not
// be null.
template <class T>
std::uint32_t CPLparam(RegistryCommonState& settings, std::uint32_t id, ParamVariant<T>* value,
                       GENinstance* instance) {
    return SetParamByRows(settings, static_cast<CPLinstance<T>&>(*instance), kCplInstanceRows<T>, id, *value);
}

template <class T>
std::uint32_t CPLmParam(RegistryCommonState& settings, std::uint32_t id, ParamVariant<T>* value,
                        GENmodel* model) {
    return SetParamByRows(settings, static_cast<CPLmodel<T>&>(*model), kCplModelRows<T>, id, *value);
}

// The setters' bodies are visible only in this source file, so each number type needs its explicit
// instantiation here to link from elsewhere.
#define TARVEX_CPL_PARAMS_INSTANTIATE(T)                                                                     \
    template std::uint32_t CPLparam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENinstance*); \
    template std::uint32_t CPLmParam<T>(RegistryCommonState&, std::uint32_t, ParamVariant<T>*, GENmodel*);

TARVEX_CPL_PARAMS_INSTANTIATE(solver_traits::Binary64T)
TARVEX_CPL_PARAMS_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
