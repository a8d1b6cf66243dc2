// Test helpers for expression trees: a builder over the node constructors with
// the variables x, y and time (indices 0, 1, 2), and a one-line text of a tree
// in the notation of the diagnostic dump (infix operators, an operand that is
// itself an operator in brackets, pow(a,b), (c ? a : b), calls by name, the
// unnamed rows by their diagnostic names, Tmp(k) for cached nodes).
#pragma once

#include "engine/expr/expr_state.h"
#include "engine/expr/function_table.h"
#include "engine/expr/parse_node_builders.h"
#include "engine/expr/parse_tree.h"

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace tarvex::test_support {

// Every builder call makes a new node through g, and an operand may be passed to several parents,
// so a "tree" can share nodes. The builder owns the state records but the nodes only point at
// them, so a tree with state calls must not be used after its builder is gone.
template <class T> struct TreeBuilder {
    using N = INPparseNode<T>;
    // Declared ahead of x, y and time: members initialise in declaration order and Var already
    // reads g.
    ExprState<T>& g;
    N* x;
    N* y;
    N* time;
    // Held by pointer so that a record keeps its address when the vector grows; n->state refers to
    // it directly.
    std::vector<std::unique_ptr<StateRecord<T>>> records; // one per state-function call, as a parse makes them

    explicit TreeBuilder(ExprState<T>& state)
        : g(state), x(Var(0, L"x")), y(Var(1, L"y")), time(Var(2, L"time")) {}

    // The name matters for the text: TreeText prints it if set, while a node straight from
    // MakeVariableNode prints as v and its index, such as v0.
    N* Var(std::int32_t index, const wchar_t* name) {
        N* v = MakeVariableNode(g, index);
        v->varName = name;
        return v;
    }
    N* C(double v) { return MakeConstantNode<T>(g, v); }
    N* Op(std::int32_t kind, N* l, N* r) { return MakeParseNode(g, kind, l, r); }
    N* Add(N* l, N* r) { return Op(PT_PLUS, l, r); }
    N* Sub(N* l, N* r) { return Op(PT_MINUS, l, r); }
    N* Mul(N* l, N* r) { return Op(PT_TIMES, l, r); }
    N* Div(N* l, N* r) { return Op(PT_DIVIDE, l, r); }
    N* Pow(N* l, N* r) { return Op(PT_POWER, l, r); }
    N* Fn0(std::int32_t op) { return MakeFunctionNode0<T>(g, op); }
    N* Fn(std::int32_t op, N* a) { return MakeFunctionNode(g, op, a); }
    N* Fn2(std::int32_t op, N* a, N* b) { return MakeFunctionNode2(g, op, a, b); }
    N* Fn3(std::int32_t op, N* a, N* b, N* c) { return MakeFunctionNode3(g, op, a, b, c); }
    // Condition, value if true, value if false: the order in which TreeText and Evaluate read the
    // operands.
    N* If(N* c, N* a, N* b) { return Fn3(OP_IF, c, a, b); }

    // A bare tracked node of that kind.
    N* Node(std::int32_t kind) {
        // Goes round the Make functions, so the opcode, argument count and operands are left for
        // the caller to fill in.
        N* n = new N();
        RegisterObject(g.objectRegistry, n);
        n->kind = kind;
        return n;
    }
    // table(ordinate, x1, y1, ...), made as the call builder makes it.
    N* Table(std::initializer_list<N*> args) {
        N* n = Node(PT_FUNCTION);
        n->opcode = OP_TABLE;
        // A negative count marks a call of variable length, whose arguments are in args and not in
        // the six operand fields; CallArguments branches on this.
        n->nargs = -1;
        n->name = L"table";
        n->args.assign(args.begin(), args.end());
        return n;
    }
    // A state-function call with its own (zeroed) record.
    N* State(std::int32_t opcode, std::initializer_list<N*> args) {
        N* n = Node(PT_STATEFUNC);
        records.push_back(std::make_unique<StateRecord<T>>());
        records.back()->opcode = opcode;
        n->state = records.back().get();
        // The row is used as an index as it stands, so the opcode has to be one that the function
        // table holds.
        const int row = FindFunctionRowByOpcode<T>(opcode);
        n->opcode = opcode;
        n->name = FunctionTable<T>()[row].name;
        n->function = FunctionTable<T>()[row].function;
        n->nargs = FunctionTable<T>()[row].nargs;
        std::vector<N*> a(args);
        // Padding with nulls makes a[1] to a[3] readable for short lists: {x} gives left = x and
        // leaves the other operands null.
        a.resize(6, nullptr);
        n->left = a[0];
        // The second of two arguments belongs in right, with middle unused, which is where
        // CallArguments looks for it; with three, middle comes before right.
        if (args.size() == 2) {
            n->right = a[1];
        } else {
            n->middle = a[1];
            n->right = a[2];
            n->fourth = a[3];
        }
        return n;
    }
    // An expression over x, y and time with that value tree.
    CompiledExpression<T> Expression(N* root) {
        CompiledExpression<T> e;
        // varKinds and vars run in parallel and are indexed by varIndex, so a test that wants
        // fewer variables has to shrink both.
        e.varKinds = {VAR_NAME, VAR_NAME, VAR_NAME};
        e.vars.emplace_back(std::wstring(L"x"));
        e.vars.emplace_back(std::wstring(L"y"));
        e.vars.emplace_back(std::wstring(L"time"));
        e.root = root;
        return e;
    }
};

// Asked only for nodes whose own name is null or empty; an opcode not listed here prints as func.
inline const wchar_t* DiagnosticRowName(std::int32_t opcode) {
    switch (opcode) {
    case OP_LOG_DER: return L"PTlogDer";
    case OP_LOG10_DER: return L"PTlog10Der";
    case OP_DDELAY: return L"PTddelay";
    case OP_LIM_DER4: return L"PTlimDer4";
    case OP_LIM_DER6: return L"PTlimDer6";
    case OP_IDT_IS_IC: return L"PTidtIsIC";
    case OP_DDT_DER: return L"PTddtDer";
    case OP_IDT_DER: return L"PTidtDer";
    case OP_GUARDED_EXP_DER: return L"_dExp";
    case OP_DSQRT: return L"PTdsqrt";
    case OP_DTANH: return L"PTdtanh";
    case OP_DATANH: return L"PTdatanh";
    default: return L"func";
    }
}

// Recursive; only a null root or branch of a conditional gives "(null)", since operand reads the
// kind of its node and so needs both sides of an operator. Add(Mul(x, y), C(1)) gives "(x*y)+1":
// the product is bracketed, the constant is bare.
template <class T> std::wstring TreeText(const INPparseNode<T>* n) {
    if (n == nullptr) return L"(null)";
    auto operand = [](const INPparseNode<T>* o) {
        const bool bare = o->kind == PT_CONSTANT || o->kind == PT_VARIABLE || o->kind == PT_CACHED ||
                          o->kind == PT_FUNCTION || o->kind == PT_STATEFUNC;
        return bare ? TreeText(o) : L"(" + TreeText(o) + L")";
    };
    switch (n->kind) {
    case PT_CONSTANT: {
        wchar_t text[64];
        // Fifteen significant digits hide binary rounding, so 0.1 prints as 0.1 and expected texts
        // stay short.
        std::swprintf(text, 64, L"%.15g", static_cast<double>(n->value));
        return text;
    }
    case PT_VARIABLE: return n->varName ? n->varName : L"v" + std::to_wstring(n->varIndex);
    // For a cached node the opcode is its number. The subtree behind it is not printed; a test
    // that wants it passes the node's left operand.
    case PT_CACHED: return L"Tmp(" + std::to_wstring(n->opcode) + L")";
    case PT_POWER: return L"pow(" + operand(n->left) + L"," + operand(n->right) + L")";
    case PT_FUNCTION:
    case PT_STATEFUNC: {
        if (n->kind == PT_FUNCTION && n->opcode == OP_IF)
            return L"(" + TreeText(n->left) + L" ? " + TreeText(n->middle) + L" : " + TreeText(n->right) + L")";
        std::wstring text = n->name != nullptr && n->name[0] != 0 ? n->name : DiagnosticRowName(n->opcode);
        // The separator also records whether an argument was printed: it turns from "(" into ","
        // after the first one, and the closing bracket depends on that. A call with no operands
        // set, including a table with its arguments in args, is just its name.
        const wchar_t* sep = L"(";
        for (const INPparseNode<T>* a : {n->left, n->middle, n->right, n->fourth, n->fifth, n->sixth})
            if (a != nullptr) {
                text += sep + TreeText(a);
                sep = L",";
            }
        if (sep[0] == L',') text += L")";
        return text;
    }
    default: break;
    }
    // Indexed from PT_AND, so the table must follow the order of the kinds up to PT_DIVIDE.
    // PT_POWER has its own notation and is handled above.
    static const wchar_t* const ops[] = {L"&", L"|", L"^", L"<", L">", L"<=", L">=", L"==", L"!=",
                                         L"+", L"-", L"*", L"/"};
    if (n->kind >= PT_AND && n->kind <= PT_DIVIDE)
        return operand(n->left) + ops[n->kind - PT_AND] + operand(n->right);
    return L"kind" + std::to_wstring(n->kind);
}

} // namespace tarvex::test_support
