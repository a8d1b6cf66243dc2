// The scanner of the waveform expressions: operators, numbers with scale,
// unit and imaginary suffixes, and the @k run suffix (other operands are bound
// in wave_expr_names.cpp). Each scanner record belongs to one context, so
// compiles on different objects never share a token.
#include "waveform/data/wave_expr_context.h"

#include "engine/core/char_classes.h"
#include "engine/core/ident_letter.h"
#include "engine/core/interface_vars.h"
#include "engine/core/number_format.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/deck/output_requests.h"

#include <algorithm>
#include <cwchar>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace tarvex {

namespace {

// Splits expression text into tokens, one per call. The main text and a function body each have
// their own scanner record, so a body can be scanned in the middle of the main text without
// disturbing it. Scan recognises operators and brackets itself and passes the rest to the operand
// scanner. Each record remembers the kind of its last token, which decides whether a sign is
// binary or unary, so it has to be reset before a new text starts.
bool IsScaleLetter(wchar_t c, bool with3K4) {
    const std::wstring_view letters = with3K4 ? L"fpn\u00B5umkgtir%FPNUMKGTIR" : L"fpn\u00B5umkgti%FPNUMKGTI";
    return c != 0 && letters.find(c) != std::wstring_view::npos;
}

// Sign tokens: binary after an operand or a closing bracket, else unary.
std::uint32_t SignKind(wchar_t c, std::uint32_t previous) {
    // In "2-3" the minus follows an operand and is binary; in "2*-3" it follows an operator and
    // negates.
    const bool binary = previous == kWaveTokClose || previous == kWaveTokOperand;
    if (c == L'+') return binary ? kWaveTokPlus : kWaveTokUnaryPlus;
    return binary ? kWaveTokMinus : kWaveTokNegate;
}

void CopyUnitText(wchar_t (&target)[32], std::wstring_view text) {
    // Leaves room for the terminating zero in the 32 characters.
    const std::size_t n = std::min<std::size_t>(text.size(), 31);
    std::wmemcpy(target, text.data(), n);
    target[n] = 0;
}

} // namespace

const WaveExprToken& WaveExprContext::NextToken() {
    Scan(m_main, m_scanPos, m_tokenStart, ScanMode::kMain);
    return m_main.token;
}

const WaveExprToken& WaveExprContext::NextBodyToken(const wchar_t*& pos) {
    const wchar_t* tokenStart = pos;
    Scan(m_body, pos, tokenStart, ScanMode::kBody);
    return m_body.token;
}

void WaveExprContext::Scan(WaveScanRecord& record, const wchar_t*& pos, const wchar_t*& tokenStart,
                           ScanMode mode) {
    // Only token and text are cleared; previousKind has to survive from the call before for
    // SignKind.
    record.token = WaveExprToken();
    record.text.clear();
    // Taken before the blanks are skipped, so it can lie ahead of the token's first character.
    tokenStart = pos;
    while (IsCardWhite(*pos))
        ++pos;
    const wchar_t* begin = pos;
    const wchar_t c = *pos;
    std::uint32_t kind = kWaveTokOperand;
    if (c == 0) {
        kind = kWaveTokEnd;
    } else if (c == L'^') {
        ++pos;
        kind = kWaveTokPower;
    } else if (c == L'*') {
        ++pos;
        kind = kWaveTokTimes;
        // "**" gives the same kind as "^".
        if (*pos == L'*') {
            ++pos;
            kind = kWaveTokPower;
        }
    } else if (c == L'=') {
        // Reading pos[1] stays within the text, because at worst it is the terminating zero.
        if (pos[1] != L'=') RaiseMessage(L"Bad equality test\n");
        pos += 2;
        kind = kWaveTokEqual;
    } else if (c == L'+' || c == L'-' || c == kMinusSign) {
        ++pos;
        kind = SignKind(c, record.previousKind);
    } else if (c == L'/' || c == L'(' || c == L')' || c == L',' || c == L'{' || c == L'}') {
        ++pos;
        // Braces get the same kinds as round brackets, so a "{" may be closed by ")" as far as the
        // token kinds go; the text keeps the character as written.
        kind = c == L'/'                  ? kWaveTokDivide
               : c == L','                ? kWaveTokComma
               : (c == L'(' || c == L'{') ? kWaveTokOpen
                                          : kWaveTokClose;
    } else {
        ScanOperand(record, pos, begin, mode);
    }
    record.token.kind = kind;
    if (kind != kWaveTokOperand) {
        // A minus written as U+2212 is copied as '-': expanded texts join tokens
        // without blanks, and U+2212 next to a name or number would join it.
        if (c == kMinusSign)
            record.text = L"-";
        else
            record.text.assign(begin, pos);
    }
    // Stored last, since SignKind above still needs the kind of the token before.
    record.previousKind = kind;
}

void WaveExprContext::ScanNumber(WaveScanRecord& record, const wchar_t*& pos) {
    const wchar_t* begin = pos;
    int dots = 0;
    bool digits = false;
    for (; *pos == L'.' || IsDigit(*pos); ++pos) {
        if (*pos == L'.')
            ++dots;
        else
            digits = true;
    }
    // "1.2.3" stops here with code 4, and a lone "." on the next line with code 10.
    if (dots >= 2) RaiseCode(4);
    if (!digits) RaiseCode(10);

    const bool with3K4 = m_settings->accept3K4 != 0;
    std::wstring number(begin, pos);
    std::wstring unit;
    if (*pos == L'e' || *pos == L'E') {
        number.push_back(*pos++);
        if (*pos == L'+' || *pos == L'-' || *pos == kMinusSign) number.push_back(*pos++);
        // An exponent needs a digit: "1e" or "1e-" is an error, not a 1 with the unit "e".
        if (!IsDigit(*pos)) RaiseCode(5);
        while (IsDigit(*pos))
            number.push_back(*pos++);
        while (IsExprIdentLetter(*pos))
            unit.push_back(*pos++);
        if (!IsExprDelimiter(*pos)) RaiseCode(6);
    } else if (IsScaleLetter(*pos, with3K4 && dots == 0)) {
        number.push_back(*pos++);
        while (IsExprIdentLetter(*pos) || IsDigit(*pos) || *pos == L'%') {
            // What follows the scale letter goes into both strings: "10kV" gives the number "10kV"
            // and the unit "V", "4K7" the number "4K7" and the unit "7".
            unit.push_back(*pos);
            number.push_back(*pos++);
        }
    } else {
        while (IsExprIdentLetter(*pos))
            unit.push_back(*pos++);
    }

    WaveExprToken& token = record.token;
    if (m_deriveUnits && !unit.empty()) {
        // Only the first letter of "meg" or "mil" was taken as the scale, so the unit still starts
        // with the rest: "10megV" leaves "egV", which becomes "V".
        if (unit.size() >= 2 && (EqualsNoCaseSV(std::wstring_view(unit).substr(0, 2), L"eg") ||
                                 EqualsNoCaseSV(std::wstring_view(unit).substr(0, 2), L"il")))
            unit.erase(0, 2);
        // Drops the decimals of 3K4 notation: from "4K7V" the unit "7V" becomes "V". If there are
        // only digits the search finds nothing and the min clears the whole unit.
        if (with3K4) unit.erase(0, std::min(unit.find_first_not_of(L"0123456789"), unit.size()));
        if (unit.size() > 31) unit.resize(31);
        CopyUnitText(token.unitText, unit);
        number += unit;
    }
    double value = 0.0;
    try {
        value = INPevaluate(*m_settings, number.c_str(), number.size());
    } catch (const TarvexError& e) {
        RaiseMessage(e.message());
    }
    const wchar_t last = number.back();
    // "5i" gets here with its letter because IsScaleLetter accepts "i"; the value then goes to im
    // and re is 0.
    const bool imaginary = number.size() >= 2 && (last == L'i' || last == L'I');
    token.re = imaginary ? 0.0 : value;
    token.im = imaginary ? value : 0.0;
    token.valueClass = kWaveValConstant;
    // Expansion copies this text, not the source, into the new expression. In unit mode it keeps
    // the suffix, so "5V" stays "5V"; otherwise it becomes "5".
    record.text = number;
}

void WaveExprContext::ScanStepSuffix(WaveScanRecord& record, const wchar_t*& pos) {
    // An "@" without a digit behind it is left unread, and the token keeps its default step.
    if (pos[0] != L'@' || !IsDigit(pos[1])) return;
    const wchar_t* digits = ++pos;
    while (IsDigit(*pos))
        ++pos;
    const std::wstring text(digits, pos);
    try {
        record.token.step = ParseInt(text.c_str());
    } catch (const std::exception&) {
        // More digits than a run number can have: a run that no set holds.
        record.token.step = std::numeric_limits<int>::max();
    }
}

} // namespace tarvex
