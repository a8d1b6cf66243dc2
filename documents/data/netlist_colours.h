// The colours of netlist text, by line: the title line and comment lines in
// Comment Text, lines beginning with '.' or ',' in Dot command, with '+' in
// Continuation Text, inline comments from ';' or a blank-framed '$', and the
// "*!Tarvex: " prefix as a comment before a line of its own. Spans carry the
// index of the netlist palette entry; the window maps it to a colour.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tarvex {

// Indices of the netlist palette (g_netColor): Normal Text, Comment Text, Dot
// command, Continuation Text, Background.
enum NetlistPaletteIndex : int {
    kNetNormalText = 0,
    kNetCommentText = 1,
    kNetDotCommand = 2,
    kNetContinuationText = 3,
    kNetBackground = 4,
};

struct NetlistColourSpan {
    std::size_t start = 0;
    std::size_t length = 0;
    int palette = kNetNormalText;
    bool operator==(const NetlistColourSpan&) const = default;
};

// The spans of one line (without its line end) that are not Normal Text, in
// order; titleLine: the deck's first line, a comment whatever it holds.
std::vector<NetlistColourSpan> NetlistLineSpans(std::wstring_view line, bool titleLine);

} // namespace tarvex
