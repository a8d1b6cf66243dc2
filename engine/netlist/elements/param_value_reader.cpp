// ReadParamValue: one parameter value by the type flags of its table row. Numbers go
// through the card number reader in token mode, so blanks, tabs and ( ) , =
// before them are separators; a list ends at the first word that is not a
// number, which stays in the text.
#include "engine/netlist/elements/param_value_reader.h"

#include "engine/circuit/circuit.h"
#include "engine/core/text_cursor.h"
#include "engine/expr/behavioral_parser.h"
#include "engine/expr/card_value.h"
#include "engine/expr/value_functions.h"
#include "engine/netlist/elements/pwl_reader.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"

#include <vector>

namespace tarvex {

// Turns the next piece of card text into one ParamVariant, with the type flags of the table row
// choosing the branch. The result starts out empty and is filled only when a branch succeeds, so
// callers learn of a failure from an empty result, not from a return value. Numbers go through
// ParseCardValue and words through NextCardToken or ReadQuotedWord, while expressions and PWL
// lists have parsers of their own that advance the same cursor.
template <class T>
void ReadParamValue(ParamVariant<T>& result, SolverGlobals<T>& g, CKTcircuit<T>* circuit,
                    const wchar_t** cursor, std::uint32_t typeFlags, ParseTables<T>& tables,
                    std::wstring_view elementName) {
    using R = RealOf<T>;
    result = std::monostate{};
    int error = 0;
    switch (typeFlags) {
    // The name alone is the value: the cursor stays, so the caller reads the next word as a
    // parameter name.
    case kParamFlag:
        result = std::int64_t{1};
        return;
    case kParamInteger: {
        const R x = ParseCardValue(g, cursor, &error, true, false);
        if (error) return;
        // The small step away from zero keeps a number just short of an integer from losing one:
        // 2.9999999999999996 gives 3, and its negative gives -3.
        result = std::int64_t{TruncateToInt32(x >= R(0) ? x + R(1e-14) : x - R(1e-14))};
        return;
    }
    case kParamReal: {
        const R x = ParseCardValue(g, cursor, &error, true, false);
        if (!error) result = x;
        return;
    }
    case kParamNode: {
        std::wstring word;
        NextCardToken(&word, cursor, false, nullptr);
        if (word.empty()) return;
        const auto [node, name] = FindOrCreateNode(circuit, word.c_str(), word.size(), tables, false, nullptr);
        (void)name;
        // Without a node the result stays empty, although the word has been consumed.
        if (node) result = node->number;
        return;
    }
    case kParamString:
        // ReadQuotedWord returns a view into the card text, so the result takes its own copy.
        result = std::wstring(ReadQuotedWord(cursor, true));
        return;
    case kParamInstanceName: {
        std::wstring word;
        NextCardToken(&word, cursor, false, nullptr);
        // Unlike a node, an empty word is stored here as a string.
        result = std::move(word);
        return;
    }
    case kParamExpression:
    case kParamExpressionAlt:
    case kParamLaplace: {
        ExprOwner<T> expression;
        ParseBehavioralExpression(expression, cursor, circuit, tables, elementName, typeFlags == kParamLaplace ? 1 : 0);
        if (expression) result = std::move(expression);
        return;
    }
    case kParamIntegerList: {
        std::vector<std::int32_t> list;
        for (;;) {
            const R x = ParseCardValue(g, cursor, &error, true, false);
            // The failed read is the normal end of the list; if no number came at all, an empty
            // list is stored.
            if (error) break;
            list.push_back(TruncateToInt32(x));
        }
        result = std::move(list);
        return;
    }
    case kParamRealList: {
        std::vector<R> list;
        for (;;) {
            const R x = ParseCardValue(g, cursor, &error, true, false);
            if (error) break;
            list.push_back(x);
        }
        result = std::move(list);
        return;
    }
    case kParamPwlList: {
        std::vector<R> list;
        ReadPWLList(g, cursor, list);
        result = std::move(list);
        return;
    }
    default:
        return;
    }
}

#define TARVEX_READ_PARAM_VALUE_INSTANTIATE(T)                                                               \
    template void ReadParamValue<T>(ParamVariant<T>&, SolverGlobals<T>&, CKTcircuit<T>*, const wchar_t**,    \
                                    std::uint32_t, ParseTables<T>&, std::wstring_view);

TARVEX_READ_PARAM_VALUE_INSTANTIATE(solver_traits::Binary64T)
TARVEX_READ_PARAM_VALUE_INSTANTIATE(solver_traits::Binary80T)

} // namespace tarvex
