// A device's own expression evaluated at the last iteration's solution.
#include "engine/devices/scaffold/expression_values.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/device_refs.h"
#include "engine/expr/expr_kinds.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/parse_tree_eval.h"
#include "engine/netlist/solver_globals.h"

#include <array>
#include <string>
#include <variant>
#include <vector>

namespace tarvex {

template <class T>
RealOf<T> EvaluateDeviceExpression(const CompiledExpression<T>& e, CKTcircuit<T>* circuit, RealOf<T> time,
                                   std::wstring_view owner, int internalError) {
    using R = RealOf<T>;
    const std::size_t count = e.vars.size();
    std::array<R, 32> local;
    thread_local std::vector<R> spill;
    R* values = local.data();
    if (count > local.size()) {
        if (spill.size() < count) spill.resize(count);
        values = spill.data();
    }
    for (std::size_t k = 0; k < count; ++k) {
        const std::int32_t kind = e.varKinds[k];
        const ParamVariant<T>& v = e.vars[k];
        if ((kind == VAR_NODE || kind == VAR_CURRENT) && std::holds_alternative<std::uint32_t>(v)) {
            values[k] = circuit->CKTrhsOld[std::get<std::uint32_t>(v)];
        } else if (kind == kTermDeviceQuantity) {
            values[k] = DevQuantityValue(v, circuit);
        } else if (kind == VAR_NAME && std::holds_alternative<std::wstring>(v)) {
            const std::wstring& name = std::get<std::wstring>(v);
            if (name == L"time") {
                values[k] = time;
            } else if (name == L"temp") {
                values[k] = static_cast<R>(circuit->temp) - R(273.15);
            } else {
                std::wstring display;
                HierVarNameCap(display, owner);
                RaiseTarvexErrorArgs(L"{:s}: Unknown quantity in expression: {:s}", display, name);
            }
        } else {
            RaiseInternalError(internalError);
        }
    }
    return EvaluateParseTree(OwnerOf(circuit), e.root, values);
}

template RealOf<solver_traits::Binary64T>
EvaluateDeviceExpression(const CompiledExpression<solver_traits::Binary64T>&,
                         CKTcircuit<solver_traits::Binary64T>*, RealOf<solver_traits::Binary64T>,
                         std::wstring_view, int);
template RealOf<solver_traits::Binary80T>
EvaluateDeviceExpression(const CompiledExpression<solver_traits::Binary80T>&,
                         CKTcircuit<solver_traits::Binary80T>*, RealOf<solver_traits::Binary80T>,
                         std::wstring_view, int);

} // namespace tarvex
