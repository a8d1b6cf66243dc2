// The statement item splitter: the lexer, the precedence table and the shift-
// reduce scan that finds where one item of a measurement statement ends.
#include "engine/expr/statement_items.h"

#include "engine/core/char_classes.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/expr/card_value.h"
#include "engine/expr/expr_tokenizer.h"

#include <string_view>
#include <utility>

namespace tarvex {

namespace {

enum : char { kReduce = '1', kShift = '2', kShiftClose = '3', kItemEnds = '4' };

// Row: type of the topmost non-operand on the stack; column: type of the incoming
// token. The logical operators bind weakest, then the comparisons, binary + and -,
// * and /, and ** (right-associative) above them.
constexpr char kItemSplitActions[24][25] = {
    "422222222222222222242222", // 0 end marker
    "111122222222222222212111", // 1 &
    "111122222222222222212111", // 2 |
    "111122222222222222212111", // 3 ^
    "111111111122222222212111", // 4 <
    "111111111122222222212111", // 5 >
    "111111111122222222212111", // 6 <=
    "111111111122222222212111", // 7 >=
    "111111111122222222212111", // 8 ==
    "111111111122222222212111", // 9 != <>
    "111111111111222222212111", // 10 binary +
    "111111111111222222212111", // 11 binary -
    "111111111111112222212111", // 12 *
    "111111111111112222212111", // 13 /
    "111111111111112222212111", // 14 **
    "111111111111111122212141", // 15 ! ~
    "111111111111111122212111", // 16 unary -
    "111111111111111122212111", // 17 unary +
    "422222222222222222232222", // 18 ( {
    "111111111111111114414111", // 19 ) }
    "111111111111111111114111", // 20 operand
    "122222222222222222212111", // 21 ,
    "122222222222222222212212", // 22
    "122222222222222222212222", // 23
};

// The recogniser stack holds at most this many entries above its end marker.
constexpr std::size_t kMaxStackEntries = 1023;

char Action(std::int32_t row, std::int32_t column) {
    return kItemSplitActions[row][column];
}

bool IsOperand(const ExprItemTokenValue& t) {
    return t.type == kItemOperand;
}

bool EndsName(wchar_t c) {
    return c == 0 || std::wstring_view(L" \t()&|^+-*/,<=>{}").find(c) != std::wstring_view::npos;
}

// V, I, VB, IC, IX and the like: the names whose parentheses hold node or device names.
bool IsProbeName(std::wstring_view name) {
    if (name.empty() || (ToUpperLatin1(name[0]) != L'V' && ToUpperLatin1(name[0]) != L'I')) return false;
    if (name.size() == 1) return true;
    return std::wstring_view(L"ABCDEGSX678").find(ToUpperLatin1(name[1])) != std::wstring_view::npos;
}

// Inside a probe's argument list: ')' and ',' are tokens, anything else one
// argument that steps over bracketed groups.
ExprItemTokenValue LexArgument(ExpressionLexer& lexer, const wchar_t*& p) {
    if (*p == L')') {
        lexer.argumentMode = false;
        ++p;
        // A step selector such as "@2" after the probe belongs to it.
        if (p[0] == L'@' && IsDigit(p[1])) {
            ++p;
            while (IsDigit(*p))
                ++p;
        }
        return {kItemClose, 0};
    }
    if (*p == L',') {
        ++p;
        return {kItemComma, 0};
    }
    while (*p && *p != L')' && *p != L',') {
        const wchar_t* close = ClosingBracketOf(*p) ? FindClosingBracket(p) : nullptr;
        p = close ? close + 1 : p + 1; // an unclosed bracket is a plain character
    }
    return {kItemOperand, kOperandName};
}

// An operand: a digit-led name, a number the card reader accepts, or a name.
ExprItemTokenValue LexOperand(ExpressionLexer& lexer, const wchar_t*& p, std::int32_t& probe) {
    if (!IsDigitLedName(p)) {
        const wchar_t* q = p;
        int error = 0;
        ParseCardValue(lexer.vars, &q, &error, false, false);
        if (!error && q != p) {
            p = q;
            return {kItemOperand, kOperandNumber};
        }
    }
    const wchar_t* start = p;
    while (!EndsName(*p))
        ++p;
    if (IsProbeName(std::wstring_view(start, static_cast<std::size_t>(p - start)))) probe = 1;
    return {kItemOperand, kOperandName};
}

// The token of the character at p outside argument lists; p moves past what it consumes.
ExprItemTokenValue LexOrdinary(ExpressionLexer& lexer, const wchar_t*& p, std::int32_t& probe) {
    const bool afterOperand = lexer.prevType == kItemClose || lexer.prevType == kItemOperand;
    const wchar_t c = *p;
    auto one = [&p](std::int32_t type) {
        ++p;
        return ExprItemTokenValue{type, 0};
    };
    auto two = [&p](std::int32_t type) {
        p += 2;
        return ExprItemTokenValue{type, 0};
    };
    switch (c) {
    case 0:
        return {kItemEnd, 0};
    case L'!':
        return p[1] == L'=' ? two(kItemNotEqual) : one(kItemNot);
    case L'~':
        return one(kItemNot);
    case L'&':
        return one(kItemAnd);
    case L'|':
        return one(kItemOr);
    case L'^':
        return one(kItemXor);
    case L'/':
        return one(kItemDivide);
    case L',':
        return one(kItemComma);
    case L'*':
        return p[1] == L'*' ? two(kItemPower) : one(kItemTimes);
    case L'<':
        if (p[1] == L'>') return two(kItemNotEqual);
        return p[1] == L'=' ? two(kItemLessEqual) : one(kItemLess);
    case L'>':
        return p[1] == L'=' ? two(kItemGreaterEqual) : one(kItemGreater);
    case L'=':
        // A lone '=' ends the item and is consumed with it.
        return p[1] == L'=' ? two(kItemEqual) : one(kItemEnd);
    case L'+':
        return one(afterOperand ? kItemPlus : kItemUnaryPlus);
    case L'-':
    case 0x2212:
        return one(afterOperand ? kItemMinus : kItemNegate);
    case L')':
    case L'}':
        lexer.argumentMode = false;
        return one(kItemClose);
    case L'(':
    case L'{':
        if (lexer.prevType == kItemClose ||
            (lexer.prevType == kItemOperand && lexer.prevKind == kOperandNumber))
            return {kItemEnd, 0};
        if (lexer.prevProbe == 1) lexer.argumentMode = true;
        probe = 2;
        return one(kItemOpen);
    default:
        if (afterOperand) return {kItemEnd, 0};
        return LexOperand(lexer, p, probe);
    }
}

// Replaces the handle on top of the stack by one reduced operand.
void Reduce(std::vector<ExprItemTokenValue>& stack) {
    std::size_t current = stack.size() - 1;
    if (IsOperand(stack[current])) --current;
    while (current > 0) {
        std::size_t lower = current - 1;
        if (IsOperand(stack[lower]) && lower > 0) --lower;
        if (IsOperand(stack[lower]) || Action(stack[lower].type, stack[current].type) == kShift) break;
        current = lower;
    }
    std::size_t handle = current;
    if (handle > 0 && IsOperand(stack[handle - 1])) --handle;
    if (handle == 0) handle = 1; // the end marker stays
    stack.resize(handle);
    stack.push_back({kItemOperand, kOperandReduced});
}

std::int32_t TopOperatorType(const std::vector<ExprItemTokenValue>& stack) {
    for (std::size_t i = stack.size(); i-- > 0;)
        if (!IsOperand(stack[i])) return stack[i].type;
    return kItemEnd;
}

bool IsTrailer(wchar_t c) {
    return IsCardWhite(c) || c == L'=';
}

} // namespace

ExprItemTokenValue LexExpressionToken(ExpressionLexer& lexer, const wchar_t** cursor) {
    if (!cursor || !*cursor) {
        lexer.Reset();
        return {kItemEnd, 0};
    }
    const wchar_t* p = *cursor;
    while (IsBlankOrTab(*p))
        ++p;
    std::int32_t probe = 0;
    ExprItemTokenValue token;
    if (*p == 0)
        token = {kItemEnd, 0};
    else if (lexer.argumentMode)
        token = LexArgument(lexer, p);
    else
        token = LexOrdinary(lexer, p, probe);
    *cursor = p;
    lexer.prevType = token.type;
    lexer.prevKind = token.kind;
    lexer.prevProbe = probe;
    return token;
}

void ScanExpressionItem(const InterfaceVars& vars, const wchar_t** cursor) {
    if (!cursor || !*cursor || !**cursor) return;
    ExpressionLexer lexer(vars);
    std::vector<ExprItemTokenValue> stack;
    stack.reserve(32);
    stack.push_back({kItemEnd, 0});
    ExprItemTokenValue token = LexExpressionToken(lexer, cursor);
    for (;;) {
        if (stack.size() <= 2 && token.type == kItemEnd) return;
        const char action = Action(TopOperatorType(stack), token.type);
        if (action == kReduce) {
            Reduce(stack);
            continue;
        }
        if (action != kShift && action != kShiftClose) return;
        if (stack.size() - 1 >= kMaxStackEntries) return;
        stack.push_back(token);
        token = LexExpressionToken(lexer, cursor);
    }
}

std::optional<std::wstring> CopyTrimmedToken(const InterfaceVars& vars, const wchar_t** cursor) {
    if (!cursor || !*cursor) return std::nullopt;
    const wchar_t* const start = *cursor;
    ScanExpressionItem(vars, cursor);
    if (*cursor == start) return std::nullopt;
    // The item begins at its first token: the blanks the lexer passed over before it stay out.
    const wchar_t* first = start;
    while (first < *cursor && IsBlankOrTab(*first))
        ++first;
    const wchar_t* end = *cursor;
    while (end > first && IsTrailer(end[-1]))
        --end;
    return std::wstring(first, static_cast<std::size_t>(end - first));
}

std::vector<std::wstring> SplitExpressionItems(const InterfaceVars& vars, const wchar_t* text) {
    std::vector<std::wstring> items;
    if (!text) return items;
    std::wstring copy(text);
    for (wchar_t& c : copy)
        if (c == L'\t' || c == L';') c = L' ';
    const wchar_t* p = copy.c_str();
    while (std::optional<std::wstring> item = CopyTrimmedToken(vars, &p))
        if (!item->empty()) items.push_back(std::move(*item));
    return items;
}

} // namespace tarvex
