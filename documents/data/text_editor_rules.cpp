/*
 * Maps justification codes to popup positions and back, and finds and replaces the line around the
 * caret; each function works on its arguments alone.
 */
#include "documents/data/text_editor_rules.h"

namespace tarvex {

namespace {

// Each vertical code has bit 32 set, each flat code has it clear, and no code occurs twice, so a
// code alone leads back to its row.
struct JustifyRow {
    std::int32_t flat;
    std::int32_t vertical;
};
// By popup index: Left, Right, Center, Top, Bottom.
constexpr JustifyRow kTextJustifyRows[] = {{1, 40}, {2, 36}, {16, 48}, {4, 33}, {8, 34}};

} // namespace

std::int32_t TextJustifyFromControls(int popupIndex, bool vertical) {
    if (popupIndex < 0 || popupIndex > 4) popupIndex = 0;
    const JustifyRow& row = kTextJustifyRows[popupIndex];
    return vertical ? row.vertical : row.flat;
}

int TextJustifyPopupIndex(std::int32_t justify) {
    for (int i = 0; i < 5; ++i)
        if (justify == kTextJustifyRows[i].flat || justify == kTextJustifyRows[i].vertical) return i;
    return 0;
}

int TextFontPopupIndex(std::int32_t font) { return (font >= 0 && font <= 7) ? font : 2; }

TextLineRange FindTextEditorActiveLine(std::wstring_view text, std::size_t caret) {
    if (text.empty()) return {caret, caret};
    const std::size_t n = text.size();
    std::size_t p = caret < n - 1 ? caret : n - 1;
    if (p > 0) {
        // On a line break inside the text the search starts one character back: in "ab", a line
        // feed and "cd", caret 2 gives the range 0 to 2.
        if (IsTextLineBreak(text[p]) && p < n - 1) --p;
        while (p > 0 && !IsTextLineBreak(text[p])) --p;
    }
    TextLineRange range;
    range.start = IsTextLineBreak(text[p]) ? p + 1 : p;
    range.end = range.start;
    while (range.end < n && !IsTextLineBreak(text[range.end])) ++range.end;
    return range;
}

std::wstring ReplaceTextLine(std::wstring_view text, TextLineRange range, std::wstring_view line) {
    std::wstring result(text.substr(0, range.start));
    result += line;
    // For an empty text the range is the caret itself, which may lie past the end, where substr
    // would throw.
    if (range.end < text.size()) result += text.substr(range.end);
    return result;
}

} // namespace tarvex
