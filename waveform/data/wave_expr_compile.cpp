// Compiling a waveform expression: user functions and parameters first (with
// a parameter table), then the parse, the tree check, the expansion of d() and
// the units. WaveExprError raised inside becomes the returned message; a coded
// error shows the text with the failing token between '«' and '»'.
#include "waveform/data/wave_expr_context.h"

#include "engine/core/tarvex_error.h"
#include "engine/expr/param_table.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/wave_units.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <cwchar>
#include <new>

namespace tarvex {

WaveExprContext::WaveExprContext(InterfaceVars* settings) : m_settings(settings) {}

WaveExprContext::~WaveExprContext() = default;

void WaveExprContext::SetMeasContext(const MeasResultRecord* results, std::int32_t count,
                                     std::vector<ParamTableElement>* params) {
    m_results = results;
    m_resultCount = results ? count : 0;
    m_paramsGiven = params;
}

void WaveExprContext::RaiseMessage(std::wstring message) {
    m_errorText = std::move(message);
    throw WaveExprError(-1);
}

void WaveExprContext::RaiseCode(std::int32_t code) {
    throw WaveExprError(code);
}

void WaveExprContext::OnVariableBound(std::int32_t) {}

std::wstring WaveExprContext::CodedMessage(std::int32_t code) const {
    std::wstring out = fmt::format(L"Error: {} in: \"", WaveExprCodeText(code));
    const wchar_t* text = m_textStart ? m_textStart : L"";
    const wchar_t* end = m_textEnd ? m_textEnd : text + std::wcslen(text);
    const wchar_t* start = m_tokenStart && m_tokenStart >= text && m_tokenStart <= end ? m_tokenStart : text;
    const wchar_t* stop = m_scanPos && m_scanPos >= start && m_scanPos <= end ? m_scanPos : start;
    if (stop < end) ++stop; // the character at the scan position belongs to the span
    out.append(text, start);
    out.push_back(L'\u00AB');
    out.append(start, stop);
    out.push_back(L'\u00BB');
    out.append(stop, end);
    out.push_back(L'"');
    return out;
}

std::wstring WaveExprContext::Compile(const wchar_t* text, CRawSimDataSet* set, bool deriveUnits) {
    if (!set || !m_settings) return L"Internal Error";
    m_params = m_paramsGiven;
    m_tree = nullptr;
    m_errorText.clear();
    m_units.clear();
    m_set = set;
    m_axisName = set->m_vars && set->m_nVariables > 0 ? set->m_vars[0].m_name : nullptr;
    m_axisNameLength = m_axisName ? std::wcslen(m_axisName) : 0;
    m_deriveUnits = deriveUnits;
    m_voltageRefs = 0;
    m_currentRefs = 0;
    OnVariableBound(0); // the axis is always read

    std::wstring result;
    try {
        m_compiledText = text ? text : L"";
        if (m_params) {
            ExpandFunctionBodies();
            ResolveUserParams();
            m_compiledText = ExpandCalls(m_compiledText.c_str());
            ReportUnexpandedCall(m_compiledText);
        }
        result = CompileText(m_compiledText);
    } catch (const WaveExprError&) {
        result = m_errorText;
    } catch (const std::bad_alloc&) {
        m_tree = nullptr;
        result = L"Internal Error";
    }
    if (!result.empty()) m_tree = nullptr;
    if (m_deriveUnits) m_units = NormalizeUnitText(DeriveUnits(m_tree));
    return result;
}

// Expands user-function calls in passes until a pass changes nothing (or
// fails); the text compiled is the input of the last pass made. Only the
// current and the next text are kept.
std::wstring WaveExprContext::ExpandCalls(const wchar_t* text) {
    std::wstring current = text;
    std::wstring next;
    for (int pass = 0; pass < kWaveMaxExpansionPasses; ++pass) {
        bool changed = false;
        try {
            changed = ExpandUserFunctionCalls(current, next);
        } catch (const WaveExprError&) {
            changed = false;
        } catch (const TarvexError&) {
            changed = false;
        }
        if (!changed || pass + 1 == kWaveMaxExpansionPasses) break;
        current.swap(next);
        next.clear();
        next.shrink_to_fit();
    }
    m_errorText.clear();
    return current;
}

// A call that expansion left in the text (a pass failed, or a limit stopped a
// recursive function) fails the compile with its name, however deeply the
// expansion nested it.
void WaveExprContext::ReportUnexpandedCall(const std::wstring& text) {
    if (text.empty()) return;
    m_textStart = text.c_str();
    m_textEnd = m_textStart + text.size();
    m_scanPos = m_textStart;
    m_main.Reset();
    int function = -1;
    try {
        for (;;) {
            const WaveExprToken& token = NextToken();
            if (token.kind == kWaveTokEnd) break;
            if (token.kind == kWaveTokOperand && token.valueClass == kWaveValUserFunction) {
                function = token.first;
                break;
            }
        }
    } catch (const WaveExprError&) {
    } catch (const TarvexError&) {
    }
    m_errorText.clear();
    if (function >= 0)
        RaiseMessage(fmt::format(L"Trouble expanding user-defined function \"{}\"",
                                 (*m_params)[static_cast<std::size_t>(function)].name));
}

std::wstring WaveExprContext::CompileText(const std::wstring& text) {
    m_textStart = text.c_str();
    try {
        m_tree = Parse(text.c_str());
        if (CheckTree(m_tree)) {
            if (ExpandDerivatives(&m_tree) && ContainsDerivativeCall(m_tree))
                RaiseMessage(L"Double differentiation is not supported.");
            if (CheckTree(m_tree)) return std::wstring();
        }
        RaiseMessage(fmt::format(L"Syntax Error in:\n\"{}\"", text));
    } catch (const WaveExprError& e) {
        if (e.Code() == -1) return m_errorText.empty() ? std::wstring(L"Internal Error") : m_errorText;
        return CodedMessage(e.Code());
    } catch (const TarvexError& e) {
        return e.message().empty() ? std::wstring(L"Internal Error") : e.message();
    }
}

} // namespace tarvex
