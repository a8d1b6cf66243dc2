// Expression trees built node by node, without the simplifying constructors, so
// that the evaluators meet exactly the shapes a test describes (1/0 stays a
// quotient, x**0 keeps its base). Nodes live as long as the builder.
#pragma once

#include "engine/expr/function_table.h"
#include "engine/expr/parse_tree.h"

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <vector>

namespace tarvex::test_support {

template <class T> class HandTrees {
public:
    using Node = INPparseNode<T>;
    using R = RealOf<T>;

    Node* Const(R value) {
        Node* n = New(PT_CONSTANT);
        n->value = value;
        return n;
    }
    Node* Var(std::int32_t index, R ownValue = 0) {
        Node* n = New(PT_VARIABLE);
        n->varIndex = index;
        n->value = ownValue;
        return n;
    }
    Node* Op(std::int32_t kind, Node* l, Node* r) {
        Node* n = New(kind);
        n->left = l;
        n->right = r;
        return n;
    }
    // A node that no evaluator accepts: reaching it raises, so it proves that a
    // branch or entry was not evaluated.
    Node* Poison() { return New(99); }
    Node* Cached(Node* operand, R value) {
        Node* n = New(PT_CACHED);
        n->left = operand;
        n->value = value;
        return n;
    }

    // A call of the first function-table row with that opcode; arguments go
    // where calls of that arity keep them.
    Node* Call(std::int32_t opcode, std::initializer_list<Node*> args) {
        const FunctionTableRow<T>& row = FunctionTable<T>()[FindFunctionRowByOpcode<T>(opcode)];
        Node* n = New(PT_FUNCTION);
        n->opcode = opcode;
        n->function = row.function;
        n->nargs = row.nargs;
        n->needsContext = row.needsContext;
        Place(n, std::vector<Node*>(args));
        return n;
    }
    // A call of any value function, with the shape given here.
    Node* Custom(std::int32_t kind, ValueFunctionPtr f, bool context, std::initializer_list<Node*> args) {
        Node* n = New(kind);
        n->function = f;
        n->nargs = static_cast<std::int32_t>(args.size());
        n->needsContext = context ? 1 : 0;
        Place(n, std::vector<Node*>(args));
        return n;
    }
    // table(x, x1, y1, ...) from its entries.
    Node* Table(std::initializer_list<Node*> entries) {
        Node* n = New(PT_FUNCTION);
        n->opcode = OP_TABLE;
        n->nargs = -1;
        n->args = entries;
        return n;
    }
    // The derivative of `table`: dBelow below the first abscissa, dAbove above the last.
    Node* TableSlope(Node* table, Node* dBelow, Node* dAbove) {
        Node* n = New(PT_FUNCTION);
        n->opcode = OP_TABLE_SLOPE;
        n->nargs = -1;
        n->left = dBelow;
        n->middle = table;
        n->right = dAbove;
        return n;
    }
    Node* StateCall(std::int32_t opcode, StateRecord<T>* record, std::initializer_list<Node*> args) {
        Node* n = Call(opcode, args);
        n->kind = PT_STATEFUNC;
        n->state = record;
        return n;
    }

private:
    Node* New(std::int32_t kind) {
        nodes_.emplace_back();
        nodes_.back().kind = kind;
        return &nodes_.back();
    }
    static void Place(Node* n, const std::vector<Node*>& a) {
        const std::size_t k = a.size();
        if (k >= 1) n->left = a[0];
        if (k == 2) n->right = a[1];
        if (k >= 3) {
            n->middle = a[1];
            n->right = a[2];
        }
        if (k >= 4) n->fourth = a[3];
        if (k >= 5) n->fifth = a[4];
        if (k >= 6) n->sixth = a[5];
    }

    std::deque<Node> nodes_;
};

} // namespace tarvex::test_support
