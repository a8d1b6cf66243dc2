// Cuts measurement statements, where keywords and whole expressions follow one
// another without delimiters, into items. A small expression lexer feeds an
// operator-precedence recogniser that evaluates nothing and only finds where an
// expression stops. The lexer state lives in an ExpressionLexer per scan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvex {

class InterfaceVars;

// Token types; 22 and 23 are never produced but keep their table rows and columns.
enum ExprItemToken : std::int32_t {
    kItemEnd = 0,
    kItemAnd = 1,
    kItemOr = 2,
    kItemXor = 3,
    kItemLess = 4,
    kItemGreater = 5,
    kItemLessEqual = 6,
    kItemGreaterEqual = 7,
    kItemEqual = 8,
    kItemNotEqual = 9,
    kItemPlus = 10,
    kItemMinus = 11,
    kItemTimes = 12,
    kItemDivide = 13,
    kItemPower = 14,
    kItemNot = 15,
    kItemNegate = 16,
    kItemUnaryPlus = 17,
    kItemOpen = 18,
    kItemClose = 19,
    kItemOperand = 20,
    kItemComma = 21,
};

// Operand kinds.
enum ExprItemOperand : std::int32_t { kOperandNumber = 0, kOperandName = 1, kOperandReduced = 2 };

struct ExprItemTokenValue {
    std::int32_t type = kItemEnd;
    std::int32_t kind = 0; // operands only
};

// What the lexer remembers of the previous token, and the argument mode that is
// on inside the argument list of a probe function (V(...), I(...), IB(...) ...),
// where node names such as a:b[2] are taken whole. `vars` is the state the number
// reader needs.
struct ExpressionLexer {
    explicit ExpressionLexer(const InterfaceVars& v) : vars(v) {}
    void Reset() {
        prevType = kItemEnd;
        prevKind = 0;
        prevProbe = 0;
        argumentMode = false;
    }

    const InterfaceVars& vars;
    std::int32_t prevType = kItemEnd;
    std::int32_t prevKind = 0;
    std::int32_t prevProbe = 0; // 1 after a probe-function name, 2 after an opening bracket
    bool argumentMode = false;
};

// The next token at *cursor; the cursor moves past it unless it is an end of item
// that leaves its character for the next item (blanks before it are passed over).
// A null cursor resets the lexer and gives an end token.
ExprItemTokenValue LexExpressionToken(ExpressionLexer& lexer, const wchar_t** cursor);

// Moves *cursor over one item: a word, or an expression up to where it can not
// continue. A lone '=' and a ')' that closes nothing end the item and belong to it.
// A null or empty text leaves the cursor alone.
void ScanExpressionItem(const InterfaceVars& vars, const wchar_t** cursor);

// The item at *cursor from its first token, without its trailing white space and
// '=' characters (it may become empty); the cursor moves past the item. No value
// when the cursor did not move.
std::optional<std::wstring> CopyTrimmedToken(const InterfaceVars& vars, const wchar_t** cursor);

// The non-empty items of the text in order, after every tab and ';' became a blank.
std::vector<std::wstring> SplitExpressionItems(const InterfaceVars& vars, const wchar_t* text);

} // namespace tarvex
