// The rules of the schematic's comment and directive text editor that do not
// need a window: the justification codes behind its popup and vertical box, the
// font size it shows, the line that holds the insertion point (which the line
// editors edit) and putting an edited line back into the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex {

// The justification for a popup index (0 Left, 1 Right, 2 Center, 3 Top,
// 4 Bottom; any other index counts as 0) and the vertical box.
std::int32_t TextJustifyFromControls(int popupIndex, bool vertical);
// The popup index that shows a justification code (0 for codes outside the table).
int TextJustifyPopupIndex(std::int32_t justify);
// The vertical box follows the code's bit 32 alone.
inline bool TextJustifyIsVertical(std::int32_t justify) { return (justify & 32) != 0; }
// The font popup's index for a size index: itself from 0 to 7, else 2.
int TextFontPopupIndex(std::int32_t font);

// Line feed, carriage return and U+2028 end a line.
inline bool IsTextLineBreak(wchar_t ch) { return ch == L'\n' || ch == L'\r' || ch == 0x2028; }

struct TextLineRange {
    std::size_t start = 0;  // the first character of the line
    std::size_t end = 0;    // the character after it (its line break, or the end)
};
// The line that holds position `caret`: at the end of a line (on its line
// break) that line, after a final line break the empty last line.
TextLineRange FindTextEditorActiveLine(std::wstring_view text, std::size_t caret);

// The text with [start, end) replaced by the line.
std::wstring ReplaceTextLine(std::wstring_view text, TextLineRange range, std::wstring_view line);

} // namespace tarvex
