// Splitting a typed list of expressions: names, numbers and closing brackets
// end an operand; a letter, digit or '.' after blanks that follow such an end
// starts the next expression. An operator or a bracket after blanks continues
// it ("V(a) -V(b)" and "sin (x)" stay one piece, as they compile).
#include "waveform/data/expression_list.h"

#include "engine/core/ident_letter.h"
#include "waveform/data/wave_names.h"

namespace tarvex {

namespace {

bool IsListBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L';' || c == L'\n' || c == L'\r' || c == 0x2028;
}

bool StartsOperand(wchar_t c) {
    return IsExprIdentLetter(c) || (c >= L'0' && c <= L'9') || c == L'.';
}

} // namespace

std::vector<std::wstring> SplitExpressionList(const wchar_t* text) {
    std::vector<std::wstring> pieces;
    if (!text) return pieces;
    std::wstring current;
    int depth = 0;
    bool operandEnded = false; // the last character outside blanks ended an operand
    bool blanksSince = false;  // blanks came after it
    for (const wchar_t* p = text; *p; ++p) {
        const wchar_t c = IsListBlank(*p) ? L' ' : *p;
        if (c == L' ') {
            if (!current.empty()) current.push_back(c);
            blanksSince = true;
            continue;
        }
        if (depth == 0 && operandEnded && blanksSince && StartsOperand(c) && !current.empty()) {
            pieces.push_back(current);
            current.clear();
        }
        current.push_back(c);
        blanksSince = false;
        if (c == L'(' || c == L'{') {
            ++depth;
            operandEnded = false;
        } else if (c == L')' || c == L'}') {
            if (depth > 0) --depth;
            operandEnded = depth == 0;
        } else {
            operandEnded = IsExprNameChar(c) || IsExprIdentLetter(c);
        }
    }
    if (!current.empty()) pieces.push_back(current);
    return pieces;
}

void PlotDefsChanged() {}

const std::wstring& PlotDefsErrorText() {
    static const std::wstring kNone;
    return kNone;
}

} // namespace tarvex
