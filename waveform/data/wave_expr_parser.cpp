// The operator-precedence parser of the waveform expressions, over the
// behavioural parser's table: "," loosest, then "==", "+" "-", "*" "/", "^"
// (right-associative), prefix signs tightest (-2^2 is 4); braces group like
// parentheses. The stack holds at most 1024 entries.
#include "waveform/data/wave_expr_context.h"

#include "engine/expr/behavioral_parser.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cwchar>
#include <vector>

namespace tarvex {

namespace {

struct StackEntry {
    WaveExprToken token;
};

bool IsTerminal(const StackEntry& e) {
    return e.token.kind != kWaveTokOperand;
}

class WaveParser {
public:
    WaveParser(WaveExprContext& context, const wchar_t* text)
        : m_context(context), m_text(text), m_length(std::wcslen(text)) {
        m_stack.reserve(32);
        m_stack.emplace_back(); // the end marker, never popped
    }

    WaveExprNode* Run(const wchar_t* const& tokenStart) {
        WaveExprToken next = m_context.NextToken();
        std::size_t nextStart = Offset(tokenStart);
        for (;;) {
            if (m_stack.size() <= 2 && next.kind == kWaveTokEnd) {
                WaveExprNode* node = m_stack.size() == 2 ? m_context.TokenToNode(m_stack[1].token) : nullptr;
                if (!node) Grammatical();
                return node;
            }
            const char relation =
                BehavioralPrecedence(static_cast<std::int32_t>(m_stack[TopTerminal()].token.kind),
                                     static_cast<std::int32_t>(next.kind));
            if (relation == 'R') {
                Reduce();
                continue;
            }
            if (relation != 'S' && relation != '=') SyntaxError(nextStart);
            if (m_stack.size() >= kWaveParseStack) m_context.RaiseMessage(L"Internal Error");
            m_stack.push_back({next});
            m_lastShift = nextStart;
            m_shifted = true;
            next = m_context.NextToken();
            nextStart = Offset(tokenStart);
        }
    }

private:
    std::size_t Offset(const wchar_t* p) const { return static_cast<std::size_t>(p - m_text); }

    std::size_t TopTerminal() const {
        std::size_t i = m_stack.size() - 1;
        while (i > 0 && !IsTerminal(m_stack[i]))
            --i;
        return i;
    }

    [[noreturn]] void Grammatical() {
        m_context.RaiseMessage(
            fmt::format(L"-- Grammatical Error --\n{}", std::wstring_view(m_text, m_length)));
    }

    // The text with '«' after the first character of the last shifted token's
    // scan and '»' after the first character of the rejected one's.
    [[noreturn]] void SyntaxError(std::size_t rejected) {
        const std::size_t head = m_shifted ? std::min(m_lastShift + 1, m_length) : 0;
        const std::size_t mark = std::max(head, std::min(rejected + 1, m_length));
        std::wstring marked(m_text, head);
        marked.push_back(L'\u00AB');
        marked.append(m_text + head, mark - head);
        marked.push_back(L'\u00BB');
        marked.append(m_text + mark, m_length - mark);
        m_context.RaiseMessage(fmt::format(L"-- Syntax Error --\n{}", marked));
    }

    WaveExprNode* Operand(std::size_t i) {
        WaveExprNode* node = m_context.TokenToNode(m_stack[i].token);
        if (!node) Grammatical();
        return node;
    }

    // First entry of the handle: down from the topmost terminal, past terminals
    // related by '=', to the first one the terminal below shifted.
    std::size_t HandleStart() {
        std::size_t j = TopTerminal();
        for (;;) {
            if (j == 0) Grammatical();
            std::size_t below = j - 1;
            if (!IsTerminal(m_stack[below])) {
                if (below == 0) Grammatical();
                --below;
            }
            const char relation = BehavioralPrecedence(static_cast<std::int32_t>(m_stack[below].token.kind),
                                                       static_cast<std::int32_t>(m_stack[j].token.kind));
            if (relation == 'S') break;
            j = below;
        }
        return IsTerminal(m_stack[j - 1]) ? j : j - 1;
    }

    void Reduce() {
        const std::size_t top = m_stack.size() - 1;
        const std::size_t start = HandleStart();
        const std::size_t size = top - start + 1;
        auto kindAt = [&](std::size_t i) { return m_stack[i].token.kind; };
        WaveExprNode* node = nullptr;
        if (size == 1 && !IsTerminal(m_stack[start])) {
            node = Operand(start);
        } else if (size == 2 && (kindAt(start) == kWaveTokNegate || kindAt(start) == kWaveTokUnaryPlus) &&
                   !IsTerminal(m_stack[top])) {
            node = m_context.MakeFuncByName(kindAt(start) == kWaveTokNegate ? L"-" : L"+", Operand(top));
        } else if (size == 3 && kindAt(start) == kWaveTokOpen && kindAt(top) == kWaveTokClose &&
                   !IsTerminal(m_stack[start + 1])) {
            node = Operand(start + 1);
        } else if (size == 4 && !IsTerminal(m_stack[start]) && kindAt(start + 1) == kWaveTokOpen &&
                   !IsTerminal(m_stack[start + 2]) && kindAt(top) == kWaveTokClose) {
            const WaveExprToken& callee = m_stack[start].token;
            if (callee.valueClass != kWaveValFunctionName) {
                Operand(start); // a user function left unexpanded reports itself
                Grammatical();
            }
            node = m_context.MakeFuncByRow(callee.first, Operand(start + 2));
            if (!node) m_context.RaiseMessage(L"Syntax Error: no function made");
        } else if (size == 3 && !IsTerminal(m_stack[start]) && IsTerminal(m_stack[start + 1]) &&
                   !IsTerminal(m_stack[top])) {
            const std::uint32_t op = kindAt(start + 1);
            if (!((op >= 1 && op <= kWaveTokPower) || op == kWaveTokComma || op == 22))
                m_context.RaiseMessage(L"Internal Error");
            node = m_context.MakeBinaryNode(op, Operand(start), Operand(top));
        } else {
            Grammatical();
        }
        m_stack.resize(start + 1);
        WaveExprToken& entry = m_stack[start].token;
        entry = WaveExprToken();
        entry.kind = kWaveTokOperand;
        entry.valueClass = kWaveValNode;
        entry.node = node;
    }

    WaveExprContext& m_context;
    const wchar_t* m_text;
    std::size_t m_length;
    std::vector<StackEntry> m_stack;
    std::size_t m_lastShift = 0;
    bool m_shifted = false;
};

} // namespace

WaveExprNode* WaveExprContext::Parse(const wchar_t* text) {
    m_main.Reset();
    if (!text || !*text) RaiseMessage(L"Empty waveform expression");
    m_textStart = text;
    m_textEnd = text + std::wcslen(text);
    m_scanPos = text;
    m_tokenStart = text;
    WaveParser parser(*this, text);
    return parser.Run(m_tokenStart);
}

} // namespace tarvex
