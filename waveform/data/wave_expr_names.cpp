// Binding the operands of a waveform expression to the data set: V(a), V(a,b),
// I(x), two-port parameters, the axis, device quantities, and names (angular
// frequency, i, functions, constants, .meas results, user functions and
// parameters, step parameters, full variable names), all without case.
#include "waveform/data/wave_expr_context.h"

#include "engine/core/ident_letter.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/expr/param_table.h"
#include "waveform/data/meas_results.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/step_info.h"
#include "waveform/data/wave_names.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include <cwchar>

namespace tarvex {

namespace {

struct NamedConstant {
    const wchar_t* name;
    double value;
};

constexpr NamedConstant kNamedConstants[] = {
    {L"e", 2.718281828459045},
    {L"pi", 3.141592653589793},
    {L"k", 1.3806503e-23},
    {L"q", 1.602176462e-19},
};

void SetConstant(WaveExprToken& token, double re, double im) {
    token.valueClass = kWaveValConstant;
    token.re = re;
    token.im = im;
}

// text begins with word (n characters, no case) and no name character follows.
bool StartsWithWord(const wchar_t* text, const wchar_t* word, std::size_t n) {
    return StartsWithNoCaseSV(word, n, text, wcsnlen(text, n)) && !IsExprNameChar(text[n]);
}

} // namespace

bool WaveExprContext::AxisIsFrequency() const {
    return m_set && m_set->m_vars && m_set->m_nVariables > 0 && (m_set->m_vars[0].m_flags & kVarFrequency);
}

std::int32_t WaveExprContext::FindVariable(std::wstring_view fullName) const {
    if (!m_set || !m_set->m_vars) return -1;
    for (std::uint32_t k = 0; k < m_set->m_nVariables; ++k) {
        const wchar_t* name = m_set->m_vars[k].m_name;
        if (name && EqualsNoCaseSV(fullName, name)) return static_cast<std::int32_t>(k);
    }
    return -1;
}

int WaveExprContext::FindStepParam(std::wstring_view name) const {
    const sStepInfo* info = m_set ? m_set->m_stepInfo : nullptr;
    if (!info) return -1;
    for (std::size_t p = 0; p < info->names.size(); ++p)
        if (EqualsNoCaseSV(name, info->names[p])) return static_cast<int>(p);
    return -1;
}

bool WaveExprContext::LookupMeasResult(std::wstring_view name, WaveExprToken& token) {
    for (std::int32_t r = 0; r < m_resultCount; ++r) {
        const MeasResultRecord& record = m_results[r];
        if (!EqualsNoCaseSV(name, record.name)) continue;
        if (!record.evaluated)
            RaiseMessage(fmt::format(L"Calling Unevaluated .meas result: \"{}\"", record.name));
        SetConstant(token, record.re, record.im);
        return true;
    }
    return false;
}

int WaveExprContext::FindUserFunction(std::wstring_view name) const {
    if (!m_params) return -1;
    for (std::size_t i = 0; i < m_params->size(); ++i) {
        const ParamTableElement& e = (*m_params)[i];
        if (e.isFunction && EqualsNoCaseSV(name, e.name)) return static_cast<int>(i);
    }
    return -1;
}

bool WaveExprContext::LookupUserParam(std::wstring_view name, WaveExprToken& token) const {
    if (!m_params) return false;
    for (const ParamTableElement& e : *m_params) {
        if (e.isFunction || !EqualsNoCaseSV(name, e.name)) continue;
        if (!e.expression.empty()) RaiseCode(15);
        SetConstant(token, e.value, 0.0);
        return true;
    }
    return false;
}

// V(a) or V(a,b): false when the operand is the ground constant (no suffix).
bool WaveExprContext::ScanNodeVoltage(WaveScanRecord& record, const wchar_t*& pos) {
    WaveExprToken& token = record.token;
    pos += 2;
    const wchar_t* close = pos;
    while (*close && *close != L')')
        ++close;
    const std::wstring_view inner(pos, static_cast<std::size_t>(close - pos));
    const std::size_t comma = inner.find(L',');
    const std::wstring_view a = TrimCardWhiteSV(inner.substr(0, comma));
    std::wstring bText;
    if (comma != std::wstring_view::npos)
        for (wchar_t c : inner.substr(comma + 1))
            if (c != L',') bText.push_back(c);
    const std::wstring_view b = TrimCardWhiteSV(bText);

    // Ground on either side reads as 0 V: V(0,out) is -V(out), V(out,0) is V(out).
    const bool groundA = IsGroundNodeName(*m_settings, a);
    const bool groundB = !b.empty() && IsGroundNodeName(*m_settings, b);
    const bool constant = groundA && (b.empty() || groundB);
    if (constant) {
        SetConstant(token, 0.0, 0.0);
        token.unitText[0] = L'V';
    } else {
        auto lookUp = [&](std::wstring_view node) {
            const std::int32_t k = FindVariable(L"V(" + std::wstring(node) + L")");
            if (k < 0) RaiseMessage(fmt::format(L"Unknown voltage requested: {}", node));
            return k;
        };
        token.first = groundA ? kWaveGroundIndex : lookUp(a);
        token.second = (b.empty() || groundB) ? 0 : lookUp(b);
        token.valueClass = kWaveValNodeVoltage;
    }
    pos = close;
    if (*pos != L')') RaiseCode(2);
    ++pos;
    return !constant;
}

// Takes a bracketed quantity (I(x), S21(x), Vbe(x), Ib(x)) through its ')' and
// returns its text; `nested` counts inner brackets.
void WaveExprContext::ScanBracketedName(WaveScanRecord& record, const wchar_t*& pos, const wchar_t* begin,
                                        bool nested) {
    while (*pos && *pos != L'(')
        ++pos;
    const wchar_t* close = nullptr;
    if (*pos == L'(') close = nested ? FindClosingBracket(pos) : std::wcschr(pos, L')');
    if (!close) {
        pos += std::wcslen(pos);
        RaiseCode(2);
    }
    pos = close + 1;
    record.text.assign(begin, pos);
}

void WaveExprContext::ScanOperand(WaveScanRecord& record, const wchar_t*& pos, const wchar_t* begin,
                                  ScanMode mode) {
    WaveExprToken& token = record.token;
    const wchar_t c = pos[0];
    bool suffix = true;
    auto bind = [&](std::uint32_t valueClass, const wchar_t* unknown) {
        token.first = FindVariable(record.text);
        if (token.first < 0) RaiseMessage(fmt::format(fmt::runtime(unknown), record.text));
        token.valueClass = valueClass;
    };
    if ((c == L'V' || c == L'v') && pos[1] == L'(') {
        suffix = ScanNodeVoltage(record, pos);
    } else if ((c == L'I' || c == L'i') && pos[1] == L'(') {
        ScanBracketedName(record, pos, begin, false);
        bind(kWaveValCurrent, L"Unknown current requested: {}");
    } else if (IsNetParamName(pos, wcsnlen(pos, 6))) {
        ScanBracketedName(record, pos, begin, false);
        bind(kWaveValNetParam, L"Unknown S-parameter requested: {}");
    } else if (m_axisNameLength > 0 && StartsWithWord(pos, m_axisName, m_axisNameLength)) {
        pos += m_axisNameLength;
        token.valueClass = kWaveValAxis;
        token.first = 0;
        suffix = false;
    } else if (StartsWithWord(pos, L"freq", 4)) {
        if (mode == ScanMode::kMain && !AxisIsFrequency())
            RaiseMessage(L"Frequency isn't present in this dataset.");
        pos += 4;
        token.valueClass = kWaveValAxis;
        token.first = 0;
        suffix = false;
    } else if (c == L'.' || (c >= L'0' && c <= L'9')) {
        ScanNumber(record, pos);
        return;
    } else if ((c == L'V' || c == L'v') && IsDeviceVoltageName(pos)) {
        ScanBracketedName(record, pos, begin, false);
        bind(kWaveValDeviceVoltage, L"Unknown device voltage: {}");
    } else if (IsDeviceCurrentName(pos)) {
        ScanBracketedName(record, pos, begin, true);
        bind(kWaveValDeviceCurrent, L"Unknown current requested: {}");
    } else {
        if (!IsExprIdentLetter(c)) RaiseCode(11);
        ++pos;
        while (IsExprNameChar(*pos) && !(pos[0] == L'@' && pos[1] >= L'0' && pos[1] <= L'9'))
            ++pos;
        ResolveName(record, pos, begin, mode);
    }
    if (suffix) ScanStepSuffix(record, pos);
    record.text.assign(begin, pos);
}

void WaveExprContext::ResolveName(WaveScanRecord& record, const wchar_t*& pos, const wchar_t* begin,
                                  ScanMode mode) {
    WaveExprToken& token = record.token;
    const std::wstring_view name(begin, static_cast<std::size_t>(pos - begin));
    const bool body = mode == ScanMode::kBody;
    if (body) {
        for (std::size_t k = 0; k < m_arguments.size(); ++k)
            if (name == m_arguments[k].name) {
                token.valueClass = kWaveValFormal;
                token.first = static_cast<std::int32_t>(k);
                return;
            }
        if (const int f = FindUserFunction(name); f >= 0) {
            token.valueClass = kWaveValUserFunction;
            token.first = f;
            return;
        }
        if (LookupUserParam(name, token)) return;
    }
    if (EqualsNoCaseSV(name, L"w") || EqualsNoCaseSV(name, L"omega")) {
        if (!body && !AxisIsFrequency())
            RaiseMessage(fmt::format(L"Angular Frequency, {}, isn't present in this dataset.", name));
        token.valueClass = kWaveValAngularFrequency;
        token.first = kWaveAngularIndex;
        return;
    }
    if (EqualsNoCaseSV(name, L"i")) return SetConstant(token, 0.0, 1.0);
    if (const int row = FindWaveFunctionByName(name); row >= 0 && IsFollowedByParen(pos)) {
        token.valueClass = kWaveValFunctionName;
        token.first = row;
        return;
    }
    for (const NamedConstant& k : kNamedConstants)
        if (EqualsNoCaseSV(name, k.name)) return SetConstant(token, k.value, 0.0);
    if (LookupMeasResult(name, token)) return;
    if (!body) {
        if (const int f = FindUserFunction(name); f >= 0) {
            token.valueClass = kWaveValUserFunction;
            token.first = f;
            return;
        }
        if (LookupUserParam(name, token)) return;
        if (const int p = FindStepParam(name); p >= 0) {
            token.valueClass = kWaveValStepParam;
            token.first = p;
            return;
        }
    }
    if (const std::int32_t k = FindVariable(name); k >= 0) {
        token.valueClass = kWaveValVariable;
        token.first = k;
        return;
    }
    if (!body && m_definitionsMode) {
        token.valueClass = kWaveValUnknownName;
        return;
    }
    --pos;
    RaiseCode(9);
}

} // namespace tarvex
