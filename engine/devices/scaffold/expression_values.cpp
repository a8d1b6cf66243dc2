// A device's own expression evaluated at the last iteration's solution, and
// bound to it for the noise analysis's evaluation by frequency.
#include "engine/devices/scaffold/expression_values.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/device_refs.h"
#include "engine/expr/expr_kinds.h"
#include "engine/expr/expression_preparation.h"
#include "engine/expr/parse_tree.h"
#include "engine/expr/parse_tree_eval.h"
#include "engine/netlist/solver_globals.h"

#include <array>
#include <string>
#include <variant>
#include <vector>

namespace tarvex {

namespace {

// The internal error of a variable the noise binding cannot read.
constexpr int kNoiseBindingError = 999;

// The value of each variable at the last solution; with `noise`, "freq" is
// left 0 for the noise analysis to supply.
template <class T>
void FillValues(const CompiledExpression<T>& e, CKTcircuit<T>* circuit, RealOf<T> time, std::wstring_view owner,
                int internalError, bool noise, RealOf<T>* values) {
    using R = RealOf<T>;
    // vars, varKinds and values run in parallel: the value of variable k goes to values[k], and
    // the parse tree is evaluated against that array.
    for (std::size_t k = 0; k < e.vars.size(); ++k) {
        const std::int32_t kind = e.varKinds[k];
        const ParamVariant<T>& v = e.vars[k];
        // Both the kind and the stored alternative must fit. A node or current that does not hold
        // an index into the solution vector falls through to the internal error.
        if ((kind == VAR_NODE || kind == VAR_CURRENT) && std::holds_alternative<std::uint32_t>(v)) {
            values[k] = circuit->CKTrhsOld[std::get<std::uint32_t>(v)];
        } else if (kind == kTermDeviceQuantity) {
            values[k] = DevQuantityValue(v, circuit);
        } else if (kind == VAR_NAME && std::holds_alternative<std::wstring>(v)) {
            const std::wstring& name = std::get<std::wstring>(v);
            if (name == L"time") {
                values[k] = time;
            } else if (name == L"temp") {
                // The circuit keeps its temperature in kelvin, while expressions see Celsius:
                // 300.15 becomes 27.
                values[k] = static_cast<R>(circuit->temp) - R(273.15);
            } else if (noise && name == L"freq") {
                // Outside noise binding, "freq" is not accepted and ends in the unknown-quantity
                // error below.
                values[k] = 0;
            } else {
                std::wstring display;
                HierVarNameCap(display, owner);
                RaiseTarvexErrorArgs(L"{:s}: Unknown quantity in expression: {:s}", display, name);
            }
        } else {
            // The number is chosen by the caller, so the error tells which evaluation met the
            // variable.
            RaiseInternalError(internalError);
        }
    }
}

// Up to 32 values on the stack, more in a buffer of the thread.
template <class T> class ValueArray {
public:
    // A count of 32 stays in local_, 33 goes to the spill buffer. That buffer grows but never
    // shrinks, and all large arrays of one T on a thread share it, so two of them must not be in
    // use at once. Entries are not cleared; FillValues has to write them before they are read.
    explicit ValueArray(std::size_t count) {
        thread_local std::vector<RealOf<T>> spill;
        if (count > local_.size()) {
            if (spill.size() < count) spill.resize(count);
            data_ = spill.data();
        }
    }
    RealOf<T>* data() { return data_; }

private:
    // data_ points into the object itself unless the spill is used, so an instance is to be used
    // in place, not copied.
    std::array<RealOf<T>, 32> local_;
    RealOf<T>* data_ = local_.data();
};

} // namespace

template <class T>
RealOf<T> EvaluateDeviceExpression(const CompiledExpression<T>& e, CKTcircuit<T>* circuit, RealOf<T> time,
                                   std::wstring_view owner, int internalError) {
    ValueArray<T> values(e.vars.size());
    FillValues(e, circuit, time, owner, internalError, false, values.data());
    return EvaluateParseTree(OwnerOf(circuit), e.root, values.data());
}

// Must run before EvaluateDeviceNoiseExpression, and again when the solution has changed, since
// the values are taken from the last solution at this moment. The expression is passed as mutable
// because preparation works on it directly.
template <class T>
void BindDeviceNoiseExpression(CompiledExpression<T>& e, CKTcircuit<T>* circuit, RealOf<T> time,
                               std::wstring_view owner) {
    ValueArray<T> values(e.vars.size());
    FillValues(e, circuit, time, owner, kNoiseBindingError, true, values.data());
    PrepareNoiseExpression(OwnerOf(circuit), &e, values.data(), owner);
}

// The frequency is the single value handed to the tree, so the other variables must have been
// bound beforehand.
template <class T>
RealOf<T> EvaluateDeviceNoiseExpression(CompiledExpression<T>& e, CKTcircuit<T>* circuit, double freq) {
    const RealOf<T> f = static_cast<RealOf<T>>(freq);
    return EvaluateFrequencyTree(OwnerOf(circuit), e.root, &f);
}

// Instantiates the three entry points for both number types, as their bodies are not in the
// header.
#define TARVEX_DEVICE_EXPRESSION(T)                                                                          \
    template RealOf<T> EvaluateDeviceExpression(const CompiledExpression<T>&, CKTcircuit<T>*, RealOf<T>,     \
                                                std::wstring_view, int);                                     \
    template void BindDeviceNoiseExpression(CompiledExpression<T>&, CKTcircuit<T>*, RealOf<T>,               \
                                            std::wstring_view);                                              \
    template RealOf<T> EvaluateDeviceNoiseExpression(CompiledExpression<T>&, CKTcircuit<T>*, double);
TARVEX_DEVICE_EXPRESSION(solver_traits::Binary64T)
TARVEX_DEVICE_EXPRESSION(solver_traits::Binary80T)
#undef TARVEX_DEVICE_EXPRESSION

} // namespace tarvex
