// The diagnostic text of a tree. Operand texts are built as plain strings and
// only the root's text becomes an owned block, so a dump leaves one block.
#include "engine/expr/parse_tree_dump.h"

#include "engine/core/owned_objects.h"
#include "engine/core/raise_format.h"
#include "engine/core/sized_alloc.h"
#include "engine/expr/expr_state.h"
#include "engine/expr/function_table.h"
#include "engine/expr/parse_tree.h"

#include <string>

namespace tarvex {

namespace {

// Turns an expression tree into one string by recursive descent and stores the result as a block
// of the solver state. Operators and `if` are written from their operands' texts; other nodes
// become a kind name, a name part and a bracketed operand list. Text and Operand call each other,
// Operand adding brackets only where the nested text could be misread. The compiled expression is
// consulted only to describe variables, so it must be the one whose variable indices the tree
// uses.
template <class T> class TreeDumper {
public:
    explicit TreeDumper(const CompiledExpression<T>& expression) : m_expression(expression) {}

    std::wstring Text(const INPparseNode<T>* n) const {
        if (!n) return {};
        switch (n->kind) {
        case PT_CACHED:
            // A cached node prints the number in its opcode and nothing beneath it, so a shared
            // subexpression is not expanded at each use.
            return FormatWide(L"Tmp({:d})", n->opcode);
        case PT_LT:
            return Infix(n, L"<");
        case PT_GT:
            return Infix(n, L">");
        case PT_LTE:
            return Infix(n, L"<=");
        case PT_GTE:
            return Infix(n, L">=");
        case PT_PLUS:
            return Infix(n, L"+");
        case PT_MINUS:
            return Infix(n, L"-");
        case PT_TIMES:
            return Infix(n, L"*");
        case PT_DIVIDE:
            return Infix(n, L"/");
        case PT_POWER:
            return L"pow(" + Operand(n->left) + L"," + Operand(n->right) + L")";
        default:
            break;
        }
        // The operand order is that of the evaluator: left is the condition, middle the branch
        // taken when it holds, right the other. The outer brackets close the whole choice, so the
        // three parts need none of their own.
        if (n->kind == PT_FUNCTION && n->opcode == OP_IF)
            return L"(" + Text(n->left) + L" ? " + Text(n->middle) + L" : " + Text(n->right) + L")";
        return General(n);
    }

private:
    std::wstring Infix(const INPparseNode<T>* n, const wchar_t* op) const {
        return Operand(n->left) + op + Operand(n->right);
    }

    // Leaves, calls and two-node voltage references read unambiguously without brackets.
    std::wstring Operand(const INPparseNode<T>* n) const {
        // The text is built before the decision because one of the tests below looks at the
        // finished text. A null operand gives an empty string without brackets, while a sum inside
        // a product comes out as (a+b)*c.
        std::wstring text = Text(n);
        if (!n || n->kind == PT_CONSTANT || n->kind == PT_VARIABLE || n->kind == PT_CACHED || n->name ||
            IsDifferentialVoltageText(text.c_str()))
            return text;
        return L"(" + text + L")";
    }

    std::wstring General(const INPparseNode<T>* n) const {
        std::wstring text = PTkindName(n->kind);
        text += NamePart(n);
        // Middle stands before right because it holds argument 2 of calls with three or more
        // arguments. In a two-argument call middle is null and skipped, so left and right still
        // come out in argument order.
        const INPparseNode<T>* const operands[] = {n->left,   n->middle, n->right,
                                                   n->fourth, n->fifth,  n->sixth};
        // Doubles as the record that no operand has been written: a node without operands gets
        // neither an opening nor a closing bracket.
        bool first = true;
        for (const INPparseNode<T>* a : operands) {
            if (!a) continue;
            text += first ? L"(" : L",";
            text += Text(a);
            first = false;
        }
        if (!first) text += L")";
        return text;
    }

    std::wstring NamePart(const INPparseNode<T>* n) const {
        // An empty name and a null name differ: the empty one marks a call whose label comes from
        // its opcode, the null one lets the tests below decide.
        if (n->name) return *n->name ? std::wstring(n->name) : std::wstring(DiagnosticName(n->opcode));
        if (n->varName) return n->varName;
        if (n->kind == PT_VARIABLE) {
            // The checked access throws std::out_of_range when the index does not belong to this
            // expression's variable list.
            const std::int32_t kind = m_expression.varKinds.at(static_cast<std::size_t>(n->varIndex));
            if (kind == VAR_NODE) return {};
            if (kind == VAR_CURRENT) {
                std::wstring request = AsText(m_expression.vars.at(static_cast<std::size_t>(n->varIndex)));
                // Only the first letter changes, so i(r1) is shown as I(r1) and the rest keeps its
                // case.
                if (!request.empty() && request[0] == L'i') request[0] = L'I';
                return request;
            }
            return FormatWide(L"unknown type:{:d}", kind);
        }
        // Fifteen significant digits show 0.1 as 0.1 rather than with its binary rounding tail,
        // but they do not always identify the exact stored value.
        if (n->kind == PT_CONSTANT) return FormatWide(L"{:.15g}", n->value);
        return {};
    }

    // The rows that only the differentiator makes have no name of their own.
    static const wchar_t* DiagnosticName(std::int32_t opcode) {
        switch (opcode) {
        case OP_LOG_DER:
            return L"PTlogDer";
        case OP_LOG10_DER:
            return L"PTlog10Der";
        case OP_DDELAY:
            return L"PTddelay";
        case OP_LIM_DER4:
            return L"PTlimDer4";
        case OP_LIM_DER6:
            return L"PTlimDer6";
        case OP_IDT_IS_IC:
            return L"PTidtIsIC";
        case OP_DDT_DER:
            return L"PTddtDer";
        case OP_IDT_DER:
            return L"PTidtDer";
        case OP_GUARDED_EXP_DER:
            return L"_dExp";
        case OP_DSQRT:
            return L"PTdsqrt";
        case OP_DTANH:
            return L"PTdtanh";
        case OP_DATANH:
            return L"PTdatanh";
        default:
            return L"func";
        }
    }

    // Held by reference, so the expression must outlive the dumper; DumpParseTree uses the dumper
    // only within one statement.
    const CompiledExpression<T>& m_expression;
};

} // namespace

template <class T>
const wchar_t* DumpParseTree(ExprState<T>& g, const INPparseNode<T>* node,
                             const CompiledExpression<T>& expression) {
    // The whole text exists before the block is allocated, so an exception during the walk leaves
    // no block behind.
    const std::wstring text = TreeDumper<T>(expression).Text(node);
    wchar_t* block = SizedWcsdup(text.c_str());
    // The registry takes charge of the block here, so the caller must not free the returned
    // pointer.
    RegisterBlock(g.objectRegistry, block);
    return block;
}

#define TARVEX_PARSE_TREE_DUMP(T)                                                                            \
    template const wchar_t* DumpParseTree(ExprState<T>&, const INPparseNode<T>*,                             \
                                          const CompiledExpression<T>&);

TARVEX_PARSE_TREE_DUMP(solver_traits::Binary64T)
TARVEX_PARSE_TREE_DUMP(solver_traits::Binary80T)

} // namespace tarvex
