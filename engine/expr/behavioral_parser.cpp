// The behavioural-expression parser: operator precedence over an explicit
// stack. Operands stay values on the stack and are reduced as soon as the
// precedence table says so; c ? a : b becomes a call of if(c, a, b). The stack
// grows as needed but is bounded, so that no later recursive walk of a tree
// meets a nesting deeper than the parser accepted.
#include "engine/expr/behavioral_parser.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/expr/expr_state.h"
#include "engine/expr/expr_tokenizer.h"
#include "engine/expr/function_call_nodes.h"
#include "engine/expr/function_table.h"
#include "engine/expr/parse_node_builders.h"
#include "engine/expr/parse_tree.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace tarvex {

namespace {

// Size of both table dimensions. A new token kind needs a row, a character in each row and this
// count changed together.
constexpr int kTokenKinds = 24;
// Highest index the top of the stack may take.
constexpr std::size_t kStackLimit = 1023;

// Relation of the top terminal (row) to the next token (column), both by kind
// number: S shift, = shift a ')' onto its '(', R reduce, E syntax error.
//                                   e&|^<>LGQN+-*/PnmpOCv,:?
constexpr const char* kBehavioralRelations[kTokenKinds] = {
    "ESSSSSSSSSSSSSSSSSSESSSS", // end
    "RRRRSSSSSSSSSSSSSSSRSRRR", // &
    "RRRRSSSSSSSSSSSSSSSRSRRR", // |
    "RRRRSSSSSSSSSSSSSSSRSRRR", // ^ (exclusive or)
    "RRRRRRRRRRSSSSSSSSSRSRRR", // <
    "RRRRRRRRRRSSSSSSSSSRSRRR", // >
    "RRRRRRRRRRSSSSSSSSSRSRRR", // <=
    "RRRRRRRRRRSSSSSSSSSRSRRR", // >=
    "RRRRRRRRRRSSSSSSSSSRSRRR", // ==
    "RRRRRRRRRRSSSSSSSSSRSRRR", // !=
    "RRRRRRRRRRRRSSSSSSSRSRRR", // +
    "RRRRRRRRRRRRSSSSSSSRSRRR", // -
    "RRRRRRRRRRRRRRSSSSSRSRRR", // *
    "RRRRRRRRRRRRRRSSSSSRSRRR", // /
    "RRRRRRRRRRRRRRSSSSSRSRRR", // **
    "RRRRRRRRRRRRRRRRSSSRSRER", // ! (prefix)
    "RRRRRRRRRRRRRRRRSSSRSRRR", // - (prefix)
    "RRRRRRRRRRRRRRRRSSSRSRRR", // + (prefix)
    "ESSSSSSSSSSSSSSSSSS=SSSS", // (
    "RRRRRRRRRRRRRRRRREERERRR", // )
    "RRRRRRRRRRRRRRRRRRRRERRR", // value
    "RSSSSSSSSSSSSSSSSSSRSRRR", // ,
    "RSSSSSSSSSSSSSSSSSSRSSRS", // :
    "RSSSSSSSSSSSSSSSSSSRSSSS", // ?
};

char Relation(std::int32_t top, std::int32_t next) {
    return BehavioralPrecedence(top, next);
}

// Relies on the kinds from PT_AND to PT_POWER being contiguous and all binary; ChildOf and the
// tree check rely on the same range.
bool IsBinaryOperatorToken(std::int32_t kind) {
    return (kind >= PT_AND && kind <= PT_POWER) || kind == PT_COMMA || kind == PT_COLON;
}

// Entry 0 of the stack is the end marker and stays there. Above it lie operators, parentheses and
// TOK_VALUE entries; a reduced subtree is stored as a TOK_VALUE too, so later steps treat it like
// any operand. The text is not copied and must outlive the parser.
template <class T> class ShiftReduceParser {
public:
    ShiftReduceParser(ExpressionBuild<T>& build, const wchar_t* text, std::wstring_view deviceName)
        : m_build(build), m_text(text), m_length(std::wcslen(text)), m_deviceName(deviceName) {
        m_stack.reserve(32);
        m_stack.emplace_back(); // TOK_END, never popped
    }

    // For each token, reduces until the table allows a shift. For a+b*c the * is shifted over +,
    // the end then reduces b*c first and the sum after it, which leaves one value above the end
    // marker.
    INPparseNode<T>* Run(const wchar_t** cursor) {
        ExprState<T>& g = m_build.g;
        for (;;) {
            // Taken before the tokenizer moves the cursor, so it is the offset at which the scan
            // for this token began.
            const std::size_t position = static_cast<std::size_t>(*cursor - m_text);
            const sPTelement<T>& next = *TokenizeExpression(g, cursor);
            for (;;) {
                // Must come before the table lookup, because the end marker against the end token
                // is an error there.
                if (Top() <= 1 && next.token == TOK_END) return Accept();
                const char relation = Relation(m_stack[TopTerminal()].token, next.token);
                if (relation == 'R') {
                    Reduce();
                    continue;
                }
                if (relation == 'E') RaiseMarkedSyntaxError(position);
                // Both S and = arrive here; they differ only in HandleStart, where = keeps a pair
                // of parentheses in one handle.
                Shift(next, position);
                break;
            }
        }
    }

private:
    std::size_t Top() const { return m_stack.size() - 1; }

    // Values are transparent to the precedence relations, so the search goes past them. Entry 0 is
    // not a value and ends it at the latest.
    std::size_t TopTerminal() const {
        std::size_t i = Top();
        while (i > 0 && m_stack[i].token == TOK_VALUE)
            --i;
        return i;
    }

    bool IsName(std::size_t i, const wchar_t* text) const {
        const sPTelement<T>& e = m_stack[i];
        // The index must be checked first, as std::get throws on another alternative.
        if (e.token != TOK_VALUE || e.value.index() != VALUE_NAME) return false;
        const wchar_t* name = std::get<VALUE_NAME>(e.value);
        return name && std::wcscmp(name, text) == 0;
    }

    // The operands at i belong to a voltage reference: "v" "(" directly before them.
    bool InsideVoltageReference(std::size_t i) const {
        // The bound keeps i - 2 from wrapping around, since indices are unsigned.
        return i > 1 && m_stack[i - 1].token == TOK_LPAREN && IsName(i - 2, L"v");
    }

    std::wstring DisplayName() const {
        std::wstring out;
        HierVarNameCap(out, m_deviceName);
        return out;
    }

    [[noreturn]] void RaiseGrammatical() const {
        RaiseTarvexErrorStr(L"-- Grammatical Error --\n{:s}", QuotedForMessage(std::wstring_view(m_text, m_length)));
    }

    [[noreturn]] void RaiseSyntaxErrorIn() const {
        RaiseTarvexErrorStrStr(L"{:s}: Syntax Error in:\n\"{:s}\"", DisplayName(),
                               QuotedForMessage(std::wstring_view(m_text, m_length)));
    }

    void Shift(const sPTelement<T>& token, std::size_t position) {
        // Only shifts make the stack grow, so this one test bounds it. The tokens accepted so far
        // also bound how deep nested operands can get before they are reduced.
        if (Top() == kStackLimit) {
            // A text that ends inside a reference yields empty operands without end;
            // a short one is reported as what it is.
            const std::size_t shortText = T::kExtended ? 64 : 4;
            if (m_length <= shortText) RaiseSyntaxErrorIn();
            RaiseTarvexError(L"expression compiler stack overflow");
        }
        sPTelement<T>& entry = m_stack.emplace_back();
        entry.token = token.token;
        entry.value = token.value;
        m_lastShift = position;
        m_shifted = true;
    }

    // The whole text with the span from just after the start of the last
    // shifted token through the start of the rejected one between « and ».
    [[noreturn]] void RaiseMarkedSyntaxError(std::size_t rejected) const {
        // For the text a) the last shift began at 0 and the rejected token at 1, so headEnd is 1,
        // markEnd is 2 and the message shows a«)». With nothing shifted yet the marked span starts
        // at the beginning.
        const std::size_t headEnd = m_shifted ? std::min(m_lastShift + 1, m_length) : 0;
        // Keeps the span from ending before it starts, and both ends inside the text.
        const std::size_t markEnd = std::max(headEnd, std::min(rejected + 1, m_length));
        std::wstring marked;
        marked.reserve(m_length + 2);
        marked.append(m_text, headEnd);
        marked.push_back(L'\u00AB');
        marked.append(m_text + headEnd, markEnd - headEnd);
        marked.push_back(L'\u00BB');
        marked.append(m_text + markEnd, m_length - markEnd);
        RaiseTarvexErrorStrStr(L"{:s}:\n-- Syntax Error --\n{:s}", DisplayName(), QuotedForMessage(marked, headEnd));
    }

    // Never returns null, so Reduce can use the result directly. The flag reference says that the
    // element stands inside v(...).
    INPparseNode<T>* Operand(std::size_t i, bool reference) {
        INPparseNode<T>* node = MakeNodeFromElement(m_build, m_stack[i], reference);
        if (!node) RaiseGrammatical();
        return node;
    }

    INPparseNode<T>* Call(const wchar_t* name, INPparseNode<T>* argument, std::wstring_view deviceName) {
        INPparseNode<T>* node = BuildFunctionCallNode(m_build, name, argument, deviceName);
        if (!node) RaiseTarvexError(L"Syntax Error: no function made");
        return node;
    }

    // First entry of the handle on top of the stack.
    std::size_t HandleStart() const {
        // Walks down from the topmost terminal until the terminal below relates to the current one
        // by S; the handle starts just above that. In a + b * c the walk begins at *, finds + S *
        // and stops, and the value b beneath * is taken in, so the handle is b * c.
        const std::size_t sp = Top();
        std::size_t j = m_stack[sp].token == TOK_VALUE ? sp - 1 : sp;
        while (j >= 1) {
            const bool valueBelow = m_stack[j - 1].token == TOK_VALUE;
            // Guards the subtraction of 2 on an unsigned index.
            if (valueBelow && j < 2) RaiseGrammatical();
            const std::size_t k = valueBelow ? j - 2 : j - 1;
            if (Relation(m_stack[k].token, m_stack[j].token) == 'S') break;
            j = k;
        }
        if (j == 0) RaiseGrammatical();
        // Takes in the value directly below the leftmost terminal: the left operand of an
        // operator, or the name before a call's parenthesis.
        return m_stack[j - 1].token == TOK_VALUE ? j - 1 : j;
    }

    // Turns the handle into one node by its shape: prefix operator, parenthesised group, call, or
    // value-operator-value. The handle is then replaced by a single value, which is what lets the
    // loop in Run make progress.
    void Reduce() {
        const std::size_t sp = Top();
        std::size_t start = HandleStart();
        const std::int32_t first = m_stack[start].token;
        INPparseNode<T>* node = nullptr;

        if (start == sp) {
            node = Operand(start, false);
        } else if ((first == TOK_NEG || first == TOK_POS || first == TOK_NOT) && sp == start + 1) {
            const wchar_t* name = first == TOK_NEG ? L"-" : first == TOK_POS ? L"+" : L"!";
            node = Call(name, Operand(sp, false), m_deviceName);
        } else if (first == TOK_LPAREN && m_stack[sp].token == TOK_RPAREN) {
            node = Operand(start + 1, false);
        } else if (m_stack[start + 1].token == TOK_LPAREN && m_stack[sp].token == TOK_RPAREN) {
            const sPTelement<T>& callee = m_stack[start];
            if (callee.token != TOK_VALUE || callee.value.index() != VALUE_NAME) RaiseGrammatical();
            const wchar_t* name = std::get<VALUE_NAME>(callee.value);
            // An empty argument list is accepted for smallsig alone.
            if (start + 2 == sp) {
                if (!name || std::wcscmp(name, L"smallsig") != 0) RaiseGrammatical();
                node = Call(name, nullptr, std::wstring_view());
            } else {
                // The argument of v is marked as a reference. For v(a,b) the comma is reduced
                // earlier, and the InsideVoltageReference test below marks both sides then.
                const bool voltage = name && std::wcscmp(name, L"v") == 0;
                node = Call(name, Operand(start + 2, voltage), m_deviceName);
            }
        } else {
            const bool reference = InsideVoltageReference(start);
            INPparseNode<T>* left = Operand(start, reference);
            INPparseNode<T>* right = Operand(sp, reference);
            const std::int32_t op = m_stack[start + 1].token;
            if (op == PT_QUESTION) {
                // Reached when ? is reduced without having been completed by its colon, as in a ?
                // b, which is reported here.
                if (right->kind != PT_COLON) RaiseTarvexError(L"Bad <cond> ? <true> : <false> syntax.");
                node = MakeFunctionNode3(m_build.g, OP_IF, left, right->left, right->right);
            } else if (IsBinaryOperatorToken(op)) {
                if (op == PT_COLON) {
                    // The conditional is completed at once: cond ? left : right.
                    if (start < 3 || m_stack[start - 1].token != PT_QUESTION) RaiseGrammatical();
                    // The first operand of a conditional inside v(...) lies two entries lower, so
                    // the name and parenthesis are looked for from there.
                    const bool condReference =
                        start > 3 && m_stack[start - 3].token == TOK_LPAREN && IsName(start - 4, L"v");
                    INPparseNode<T>* condition = Operand(start - 2, condReference);
                    node = MakeFunctionNode3(m_build.g, OP_IF, condition, left, right);
                    // Widens the handle over the condition and the ?, so that the resize below
                    // removes them too.
                    start -= 2;
                } else {
                    node = MakeParseNode(m_build.g, op, left, right);
                }
            } else {
                RaiseInternalError(138);
            }
        }
        if (!node) RaiseGrammatical();
        // Keeps the first entry of the handle as the place for the result and drops the others.
        m_stack.resize(start + 1);
        sPTelement<T>& entry = m_stack[start];
        entry.token = TOK_VALUE;
        entry.value = node;
    }

    INPparseNode<T>* Accept() {
        // Nothing but the end marker means that no operand was read.
        if (Top() < 1) RaiseGrammatical();
        INPparseNode<T>* root = Operand(1, false);
        // The grammar alone lets unknown symbols and stray commas through, so the finished tree is
        // checked before it is handed out.
        if (!CheckParseTree(root, m_deviceName)) RaiseSyntaxErrorIn();
        return root;
    }

    ExpressionBuild<T>& m_build;
    const wchar_t* m_text;
    std::size_t m_length;
    std::wstring_view m_deviceName;
    std::vector<sPTelement<T>> m_stack;
    std::size_t m_lastShift = 0;
    bool m_shifted = false;
};

} // namespace

char BehavioralPrecedence(std::int32_t top, std::int32_t next) {
    // Kinds outside the table read as a syntax error, which also keeps the lookup in bounds.
    if (top < 0 || top >= kTokenKinds || next < 0 || next >= kTokenKinds) return 'E';
    // Some groupings that follow from the rows: ** shifts over itself, so a**b**c is a**(b**c); a
    // prefix minus reduces before **, so -a**b is (-a)**b; &, | and ^ share one level from left to
    // right, so a|b&c is (a|b)&c.
    return kBehavioralRelations[top][next];
}

// Compiles the text at the cursor into result and leaves the cursor where the tokenizer stopped.
// An expression that result already held is released first. The circuit must have an owner, which
// is used as the expression state.
template <class T>
void ParseBehavioralExpression(ExprOwner<T>& result, const wchar_t** cursor, CKTcircuit<T>* circuit,
                               ParseTables<T>& tables, std::wstring_view deviceName, int complexMode) {
    if (!circuit || !circuit->owner) RaiseInternalError(0);
    ExprState<T>& g = static_cast<ExprState<T>&>(*circuit->owner);
    g.complexMode = static_cast<std::uint8_t>(complexMode);
    result.reset(new CompiledExpression<T>());
    result->live = g.liveExpressions;
    // Entered before parsing starts, so the expression is already registered with its circuit
    // while nodes are being built for it.
    g.liveExpressions->entries.emplace(result.get(), circuit);
    try {
        ExpressionBuild<T> build{g, *result, circuit, &tables};
        TokenizeExpression<T>(g, nullptr);
        // A null cursor, a null text and an empty text all end in the same message.
        const wchar_t* text = cursor ? *cursor : nullptr;
        if (!text || !*text) {
            std::wstring shown;
            HierVarNameCap(shown, deviceName);
            RaiseTarvexErrorStr(L"{:s}: Empty behavioral expression", std::wstring_view(shown));
        }
        ShiftReduceParser<T> parser(build, text, deviceName);
        result->root = parser.Run(cursor);
    } catch (...) {
        // The caller never sees a half-built tree: on any failure result is emptied and the same
        // exception goes on.
        result.reset();
        throw;
    }
}

namespace {

// One pending node of the tree check: its children are visited in argument order.
template <class T> struct CheckFrame {
    const INPparseNode<T>* node;
    // Index of the child to visit next, so a node can be resumed after a subtree.
    std::size_t next;
};

// The children of a node in the order they are checked; false for a kind that
// has none to check.
template <class T> const INPparseNode<T>* ChildOf(const INPparseNode<T>* n, std::size_t i, bool* done) {
    *done = false;
    // done separates the end of the list from a missing child: a null returned with done false
    // reaches the check and fails it.
    if (n->kind >= PT_AND && n->kind <= PT_POWER) {
        if (i == 0) return n->left;
        if (i == 1) return n->right;
    } else if (n->nargs == -1) {
        if (i < n->args.size()) return n->args[i];
    } else {
        // With two arguments the second is in right; with three, middle comes between left and
        // right. nargs bounds the index, and the check admits at most 6 before a node gets this
        // far.
        const INPparseNode<T>* const ordered[6] = {n->left,   n->nargs == 2 ? n->right : n->middle,
                                                   n->right,  n->fourth,
                                                   n->fifth,  n->sixth};
        if (i < static_cast<std::size_t>(n->nargs)) return ordered[i];
    }
    *done = true;
    return nullptr;
}

} // namespace

// An explicit stack instead of recursion: a long chain such as a+a+...+a is a
// tree as deep as the text is long.
template <class T> bool CheckParseTree(const INPparseNode<T>* root, std::wstring_view deviceName) {
    std::vector<CheckFrame<T>> pending;
    // Judges a node by itself; true when its children are to be checked.
    auto enter = [&](const INPparseNode<T>* n) -> int {
        // Three results: 0 fails the tree, 1 accepts a leaf, 2 asks for the children to be
        // visited. A missing operand fails.
        if (!n) return 0;
        switch (n->kind) {
        case PT_PLACEHOLDER:
            // A named placeholder is a symbol nobody resolved and is reported by name; a nameless
            // one fails the tree and becomes the general syntax error in Accept.
            if (n->name && n->name[0]) {
                std::wstring shown;
                HierVarNameCap(shown, deviceName);
                RaiseTarvexErrorStrStr(L"{:s}:  -- Syntax Error --\nUnknown symbol: {:s}", shown,
                                       std::wstring_view(n->name));
            }
            return 0;
        case PT_CONSTANT:
        case PT_VARIABLE:
            return 1;
        // A comma node that is still in the tree, such as a bare a,b, is not a value and fails.
        case PT_COMMA:
            return 0;
        case PT_FUNCTION:
        case PT_STATEFUNC:
            // Must hold before ChildOf indexes its array of six with nargs.
            if (n->nargs < -1 || n->nargs > 6) RaiseInternalError(135);
            return 2;
        default:
            if (n->kind >= PT_AND && n->kind <= PT_POWER) return 2;
            RaiseInternalError(136);
        }
    };
    // Checks made after the arguments of a call held.
    auto leave = [&](const INPparseNode<T>* n) {
        if ((n->kind == PT_FUNCTION || n->kind == PT_STATEFUNC) && n->nargs == -1 && n->opcode == OP_TABLE) {
            std::wstring shown;
            HierVarNameCap(shown, deviceName);
            if (n->args.size() < 3)
                RaiseTarvexErrorStr(L"{:s}: The table function requires at less three arguments",
                                    std::wstring_view(shown));
            // The ordinate plus whole pairs is an odd count: table(x,0,0,1,5) has five arguments
            // and passes, while four leave a point without its value.
            if (n->args.size() % 2 == 0)
                RaiseTarvexErrorStr(L"{:s}: The table function requires the ordinate followed by pairs of table "
                                    L"points, i.e., it requires the total number of arguments to be odd",
                                    std::wstring_view(shown));
        }
    };

    const int rootState = enter(root);
    if (rootState == 0) return false;
    if (rootState == 1) return true;
    pending.push_back({root, 0});
    while (!pending.empty()) {
        CheckFrame<T>& frame = pending.back();
        bool done = false;
        const INPparseNode<T>* child = ChildOf(frame.node, frame.next, &done);
        if (done) {
            // Runs after all children have passed, so an error inside an argument is reported
            // before one about the number of arguments.
            leave(frame.node);
            pending.pop_back();
            continue;
        }
        // Has to happen before the push below, which may move the vector's storage and leave frame
        // dangling.
        ++frame.next;
        const int state = enter(child);
        if (state == 0) return false;
        // Leaves are settled by enter alone and never go on the stack.
        if (state == 2) pending.push_back({child, 0});
    }
    return true;
}

#define TARVEX_BEHAVIORAL_PARSER(T)                                                                          \
    template void ParseBehavioralExpression(ExprOwner<T>&, const wchar_t**, CKTcircuit<T>*, ParseTables<T>&,  \
                                            std::wstring_view, int);                                         \
    template bool CheckParseTree<T>(const INPparseNode<T>*, std::wstring_view);
TARVEX_BEHAVIORAL_PARSER(solver_traits::Binary64T)
TARVEX_BEHAVIORAL_PARSER(solver_traits::Binary80T)
#undef TARVEX_BEHAVIORAL_PARSER

} // namespace tarvex
