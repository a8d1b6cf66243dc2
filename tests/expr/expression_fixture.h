// A parse of behavioural expressions against a small circuit, a readable form
// of the trees and a plain reference evaluator for the operators and the few
// calls the tests use, so that checks do not depend on how the node builders
// simplify.
#pragma once

#include "engine/expr/behavioral_parser.h"
#include "engine/expr/expr_state.h"
#include "engine/expr/function_table.h"
#include "engine/expr/parse_tree.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "tests/support/error_text.h"
#include "tests/support/run_state.h"

#include <cmath>
#include <cwchar>
#include <sstream>
#include <string>
#include <vector>

namespace tarvex::test_support {

// One circuit serves all parses of a fixture, so a node named in one expression or through Node
// keeps its number in the next.
template <class T> struct ExpressionFixture : TestState<T> {
    CKTcircuit<T>* ckt = nullptr;
    // Points into the text given to Parse and is valid only as long as that text; string literals
    // last.
    const wchar_t* rest = nullptr; // where the last parse left the cursor

    ExpressionFixture() {
        ckt = this->OpenParse();
        // Ground is bound before any parse so that v(0) finds it under its own name.
        BindGroundNodeName(ckt, L"0", this->Tables());
    }

    std::uint32_t Node(const wchar_t* name) {
        // Creates the node if the name is new, so calling this before a parse fixes the order in
        // which nodes are numbered.
        return FindOrCreateNode(ckt, name, std::wcslen(name), this->Tables(), false, nullptr).first->number;
    }

    ExprOwner<T> Parse(const wchar_t* text, int complexMode = 0) {
        ExprOwner<T> e;
        rest = text;
        ParseBehavioralExpression(e, &rest, ckt, this->Tables(), L"b1", complexMode);
        return e;
    }

    std::wstring Error(const wchar_t* text, int complexMode = 0) {
        // The parsed expression is dropped inside the lambda; only the error text leaves.
        return RaisedBy([&] { Parse(text, complexMode); });
    }
};

// Arguments of a call in argument order.
template <class T> std::vector<const INPparseNode<T>*> CallArguments(const INPparseNode<T>* n) {
    // Variable-length calls, such as table, keep their arguments in a list of their own.
    if (n->nargs < 0) return {n->args.begin(), n->args.end()};
    // With two arguments the second is in right, so the array starts left, right and the copy
    // stops there; with three it reads left, middle, right. A count that is not negative must be
    // at most six, the size of this array.
    const INPparseNode<T>* ordered[6] = {n->left,  n->nargs == 2 ? n->right : n->middle, n->right,
                                         n->fourth, n->fifth, n->sixth};
    return {ordered, ordered + n->nargs};
}

// Operators in parentheses, calls as name(args), variables by their text or
// node number (n3), raw names with a leading '?'.
template <class T> std::wstring Show(const INPparseNode<T>* n, const CompiledExpression<T>& e) {
    // Indexed by the kind itself, unlike the table in TreeText: the empty first entry stands for
    // kind 0, so PT_AND must be 1 and PT_POWER 14.
    static const wchar_t* const ops[] = {L"",   L"&",  L"|",  L"^", L"<", L">", L"<=", L">=",
                                         L"==", L"!=", L"+",  L"-", L"*", L"/", L"**"};
    if (!n) return L"null";
    std::wostringstream out;
    if (n->kind >= PT_AND && n->kind <= PT_POWER) {
        // Every operator gets its brackets, so the text shows the grouping without precedence
        // rules: a*b+c appears as ((a*b)+c).
        out << L'(' << Show(n->left, e) << ops[n->kind] << Show(n->right, e) << L')';
    } else if (n->kind == PT_CONSTANT) {
        // The stream's default of six significant digits applies, so 0.1234567 shows as 0.123457
        // and constants that differ later look the same.
        out << static_cast<double>(n->value);
    } else if (n->kind == PT_VARIABLE) {
        // at() throws on an index outside the expression's variables, so a tree shown with the
        // wrong expression does not read past the end.
        const auto& v = e.vars.at(static_cast<std::size_t>(n->varIndex));
        if (HasNode(v)) out << L'n' << AsNode(v);
        else out << AsText(v);
    } else if (n->kind == PT_PLACEHOLDER) {
        out << L'?' << (n->name ? n->name : L"");
    } else if (n->kind == PT_FUNCTION || n->kind == PT_STATEFUNC) {
        out << n->name << L'(';
        const auto args = CallArguments(n);
        for (std::size_t i = 0; i < args.size(); ++i)
            out << (i ? L"," : L"") << Show(args[i], e);
        out << L')';
    } else if (n->kind == PT_COMMA) {
        // Square brackets keep a comma pair apart from the argument list of a call.
        out << L'[' << Show(n->left, e) << L',' << Show(n->right, e) << L']';
    } else {
        out << L"kind" << n->kind;
    }
    return out.str();
}

// The value of a tree whose variable i has the value vars[i].
template <class T> double Evaluate(const INPparseNode<T>* n, const std::vector<double>& vars) {
    // Operands are evaluated on demand, so whatever a case does not ask for is never visited.
    auto ev = [&](const INPparseNode<T>* c) { return Evaluate(c, vars); };
    switch (n->kind) {
    case PT_CONSTANT:
        return static_cast<double>(n->value);
    case PT_VARIABLE:
        return vars.at(static_cast<std::size_t>(n->varIndex));
    case PT_AND:
        // Any nonzero value counts as true here, whereas OP_NOT and OP_IF below compare with 0.5:
        // 0.3 is true for & but selects the else branch of a conditional. The right side is
        // skipped when the left one decides.
        return (ev(n->left) != 0 && ev(n->right) != 0) ? 1 : 0;
    case PT_OR:
        return (ev(n->left) != 0 || ev(n->right) != 0) ? 1 : 0;
    case PT_LT:
        return ev(n->left) < ev(n->right);
    case PT_GT:
        return ev(n->left) > ev(n->right);
    case PT_LTE:
        return ev(n->left) <= ev(n->right);
    case PT_GTE:
        return ev(n->left) >= ev(n->right);
    case PT_EQUAL:
        return ev(n->left) == ev(n->right);
    case PT_NOT_EQU:
        return ev(n->left) != ev(n->right);
    case PT_PLUS:
        return ev(n->left) + ev(n->right);
    case PT_MINUS:
        return ev(n->left) - ev(n->right);
    case PT_TIMES:
        return ev(n->left) * ev(n->right);
    case PT_DIVIDE:
        return ev(n->left) / ev(n->right);
    case PT_POWER:
        return std::pow(ev(n->left), ev(n->right));
    case PT_FUNCTION: {
        const auto args = CallArguments(n);
        switch (n->opcode) {
        case OP_UMINUS:
            return -ev(args[0]);
        case OP_UPLUS:
            return ev(args[0]);
        case OP_ABS:
            return std::fabs(ev(args[0]));
        case OP_NOT:
            return ev(args[0]) > 0.5 ? 0 : 1;
        case OP_IF:
            // Only the chosen branch is evaluated, so an unsupported node in the other one reports
            // nothing.
            return ev(args[0]) > 0.5 ? ev(args[1]) : ev(args[2]);
        case OP_SQUARE:
            return ev(args[0]) * ev(args[0]);
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    // The failure is not fatal, so the walk goes on; the NAN equals nothing, itself included, and
    // so cannot pass an equality check by chance. State calls and cached nodes end up here too.
    ADD_FAILURE() << "no reference value for node kind " << n->kind << " opcode " << n->opcode;
    return NAN;
}

} // namespace tarvex::test_support
