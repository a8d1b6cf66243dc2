// User functions and parameters of the parameter table: calls expand as text
// ("(" + body + ")", formals replaced by "(" + argument + ")"), bodies are
// pre-expanded, parameters resolved to values. Calls of recursive functions are
// left as they are, and the text limit is checked while a replacement is built.
#include "waveform/data/wave_expr_context.h"

#include "engine/core/tarvex_error.h"
#include "engine/core/text_cursor.h"
#include "engine/expr/param_table.h"

#include <cwchar>

namespace tarvex {

namespace {

// Switches the definitions mode on for a scope.
class DefinitionsMode {
public:
    // The destructor sets the flag to false instead of restoring an earlier value, so scopes must
    // not be nested: the inner one would end the mode for the outer.
    explicit DefinitionsMode(bool& flag) : m_flag(flag) { m_flag = true; }
    ~DefinitionsMode() { m_flag = false; }
    DefinitionsMode(const DefinitionsMode&) = delete;
    DefinitionsMode& operator=(const DefinitionsMode&) = delete;

private:
    bool& m_flag;
};

} // namespace

// The functions whose expansion can never end: those on a cycle of calls
// (themselves included) and those that call one. The calls of a body are the
// user-function tokens the scanner finds in it, as an expansion pass sees them.
void WaveExprContext::FindEndlessFunctions() {
    // Works in two phases: the scan collects for each function the table indexes of the functions
    // it calls, then the walk marks the endless ones in m_endless.
    const std::size_t n = m_params->size();
    std::vector<std::vector<std::size_t>> calls(n);
    DefinitionsMode mode(m_definitionsMode);
    for (std::size_t i = 0; i < n; ++i) {
        const ParamTableElement& record = (*m_params)[i];
        if (!record.isFunction || record.expression.empty()) continue;
        // The scan position points into the table's own string, which must stay unchanged until
        // the scan ends.
        m_textStart = record.expression.c_str();
        m_textEnd = m_textStart + record.expression.size();
        m_scanPos = m_textStart;
        m_main.Reset();
        try {
            for (const WaveExprToken* t = &NextToken(); t->kind != kWaveTokEnd; t = &NextToken())
                if (t->kind == kWaveTokOperand && t->valueClass == kWaveValUserFunction)
                    calls[i].push_back(static_cast<std::size_t>(t->first));
        } catch (const WaveExprError&) {
        } catch (const TarvexError&) {
        }
    }
    m_errorText.clear();
    // Depth-first walk; a function meeting one on its path or one known endless is endless.
    enum : std::uint8_t { kUnseen, kOnPath, kDone };
    std::vector<std::uint8_t> state(n, kUnseen);
    m_endless.assign(n, false);
    // An explicit stack keeps long call chains off the program's own stack.
    std::vector<std::pair<std::size_t, std::size_t>> stack; // function, next call
    for (std::size_t root = 0; root < n; ++root) {
        if (state[root] != kUnseen) continue;
        stack.push_back({root, 0});
        state[root] = kOnPath;
        while (!stack.empty()) {
            auto& [function, next] = stack.back();
            if (next < calls[function].size()) {
                // Advanced before the callee is pushed, so the walk resumes with the following
                // call when it returns.
                const std::size_t callee = calls[function][next++];
                if (state[callee] == kOnPath || (state[callee] == kDone && m_endless[callee])) {
                    // With f calling g, g calling h and h calling f, h finds f on the path and
                    // both are marked here; g gets its mark when h is popped.
                    m_endless[function] = true;
                    m_endless[callee] = true;
                } else if (state[callee] == kUnseen) {
                    state[callee] = kOnPath;
                    // The push can move the stack's storage, so function and next must not be used
                    // after it.
                    stack.push_back({callee, 0});
                }
                continue;
            }
            // Copied because function refers into the entry that is popped next.
            const std::size_t done = function;
            state[done] = kDone;
            stack.pop_back();
            // Passes the mark to the caller: whoever calls an endless function is endless too.
            if (!stack.empty() && m_endless[done]) m_endless[stack.back().first] = true;
        }
    }
}

void WaveExprContext::ExpandFunctionBodies() {
    // Has to run first: the expansion reads m_endless, and its definitions scope must have ended
    // before the one below begins.
    FindEndlessFunctions();
    DefinitionsMode mode(m_definitionsMode);
    // Each pass opens calls one level deep. With f calling g and g calling h, in that table order,
    // pass 1 puts g's body with its call of h into f, pass 2 replaces that call, and pass 3 finds
    // nothing and ends the loop.
    for (int pass = 0; pass < kWaveMaxBodyPasses; ++pass) {
        bool replaced = false;
        for (ParamTableElement& record : *m_params) {
            if (!record.isFunction) continue;
            std::wstring expanded;
            try {
                // False means no call was replaced or the text grew too long; the body then stays
                // as it is.
                if (!ExpandUserFunctionCalls(record.expression, expanded)) continue;
            } catch (const WaveExprError&) {
                continue;
            } catch (const TarvexError&) {
                continue;
            }
            // Assigned only after the scan has finished, because the scanner was reading this very
            // string.
            record.expression = std::move(expanded);
            replaced = true;
        }
        if (!replaced) break;
    }
    m_errorText.clear();
}

void WaveExprContext::ResolveUserParams() {
    const std::int64_t savedStep = m_step;
    // Rounds repeat because a parameter may use one further down the table and succeed only once
    // that has its value. Each success removes an entry from the work, so the loop ends.
    for (;;) {
        bool resolved = false;
        for (ParamTableElement& record : *m_params) {
            if (record.isFunction || record.expression.empty()) continue;
            const std::wstring text = record.expression;
            if (!CompileText(text).empty()) continue;
            // Parameters are evaluated at step 0; the caller's step is put back at the end.
            m_step = 0;
            BeginParamEvaluation();
            WaveCplx value{0.0, 0.0};
            bool evaluated = true;
            try {
                value = Evaluate(m_tree);
            } catch (const WaveExprError&) {
                evaluated = false;
            }
            // Must follow a failed evaluation as well, which is why the handler only sets a flag.
            EndParamEvaluation();
            if (!evaluated) continue;
            // The table keeps real values only.
            record.value = value.re;
            // An empty expression marks the parameter as resolved, and later rounds skip it.
            record.expression.clear();
            resolved = true;
        }
        if (!resolved) break;
    }
    m_step = savedStep;
    // The tree left over is that of the last parameter compiled and must not pass for the
    // expression's own.
    m_tree = nullptr;
    m_errorText.clear();
}

// The caller may use out only when the result is true; after a text limit it holds just a part.
// text must not be the same string as out, which is cleared first.
bool WaveExprContext::ExpandUserFunctionCalls(const std::wstring& text, std::wstring& out) {
    out.clear();
    if (text.empty()) return false;
    m_textStart = text.c_str();
    m_textEnd = m_textStart + text.size();
    m_scanPos = m_textStart;
    m_tokenStart = m_textStart;
    // Makes a sign at the start of the text unary.
    m_main.previousKind = kWaveTokEnd;
    bool changed = false;
    for (;;) {
        const WaveExprToken& token = NextToken();
        if (token.kind == kWaveTokEnd) break;
        // A call of an endless function stays as it is: expanding it would only
        // grow the text until a limit stops it, and the compile reports it anyway.
        const bool call = token.kind == kWaveTokOperand && token.valueClass == kWaveValUserFunction &&
                          !m_endless[static_cast<std::size_t>(token.first)];
        if (call) {
            bool fits = true;
            // Reads on from behind the function name and leaves m_scanPos after the closing
            // bracket. The main record still has the name as its last token, so the minus in
            // "f(1)-2" is binary.
            ExpandOneCall((*m_params)[static_cast<std::size_t>(token.first)], out, fits);
            if (!fits) return false;
            changed = true;
        } else {
            // Blanks are not part of a token's text, so "a + b" comes out as "a+b".
            out += m_main.text;
        }
    }
    return changed;
}

void WaveExprContext::ExpandOneCall(const ParamTableElement& function, std::wstring& out, bool& fits) {
    const std::size_t formals = function.arguments.size();
    // Formal tokens of the body index this list, so it must be filled before the body is scanned.
    m_arguments.assign(formals, ParamTableElement());
    while (IsCardWhite(*m_scanPos))
        ++m_scanPos;
    if (*m_scanPos != L'(') RaiseCode(14);
    ++m_scanPos;
    for (std::size_t k = 0; k < formals; ++k) {
        m_arguments[k].name = function.arguments[k];
        m_arguments[k].expression = ScanArgument();
        if (formals >= 2) {
            while (IsCardWhite(*m_scanPos))
                ++m_scanPos;
            if (*m_scanPos == L',') ++m_scanPos;
        }
        // Also catches too few arguments: for "f(1)" with two formals the second scan stops at
        // once on ")" and returns nothing.
        if (m_arguments[k].expression.empty()) RaiseCode(16);
    }
    while (IsCardWhite(*m_scanPos))
        ++m_scanPos;
    // With one formal, "f(1,2)" stops at the comma and gives code 15.
    if (*m_scanPos != L')') RaiseCode(*m_scanPos == L',' ? 15 : 14);
    ++m_scanPos;

    // The added brackets keep the precedence: a body x*2 called with 1+3 becomes "((1+3)*2)".
    std::wstring replacement = L"(";
    const wchar_t* pos = function.expression.c_str();
    m_body.Reset();
    for (;;) {
        const WaveExprToken& token = NextBodyToken(pos);
        if (token.kind == kWaveTokEnd) break;
        if (token.kind == kWaveTokOperand && token.valueClass == kWaveValFormal) {
            replacement += L"(";
            // Copied as written; calls inside the argument are left for a later pass.
            replacement += m_arguments[static_cast<std::size_t>(token.first)].expression;
            replacement += L")";
        } else {
            replacement += m_body.text;
        }
        // Checked after each token, so the text exceeds the limit by little before it is given up,
        // and out has received nothing of this call.
        if (out.size() + replacement.size() > kWaveMaxExpandedText) {
            fits = false;
            return;
        }
    }
    replacement += L")";
    if (out.size() + replacement.size() > kWaveMaxExpandedText) {
        fits = false;
        return;
    }
    out += replacement;
}

std::wstring WaveExprContext::ScanArgument() {
    while (IsCardWhite(*m_scanPos))
        ++m_scanPos;
    // Measures all the text from here to its end, not just this argument, so m_textEnd must belong
    // to the text being scanned.
    if (static_cast<std::size_t>(m_textEnd - m_scanPos) >= kWaveMaxArgumentRest) RaiseCode(16);
    const wchar_t* start = m_scanPos;
    int depth = 0;
    for (; *m_scanPos; ++m_scanPos) {
        const wchar_t c = *m_scanPos;
        // Commas inside nested round brackets do not end the argument: "max(a,b),c" gives
        // "max(a,b)". The stopping character is left for the caller to check.
        if (depth == 0 && (c == L',' || c == L')')) break;
        if (c == L'(')
            ++depth;
        else if (c == L')')
            --depth;
    }
    return std::wstring(start, m_scanPos);
}

} // namespace tarvex
