// Lists of waveform expressions typed into one field ("V(a) V(b)*2 I(R1)"),
// and the hooks of the user's plot.defs file of expression definitions.
#pragma once

#include <string>
#include <vector>

namespace tarvex {

// One text per whole expression found in `text`. Tabs and ';' act as blanks
// (they become blanks in the pieces); blanks inside an expression stay ("V(a) +
// V(b)" is one piece). A new expression begins where, outside brackets, an
// operand starts after blanks that follow the end of an operand. Each piece runs
// to where the next begins, so it may end in blanks; leading blanks are dropped.
std::vector<std::wstring> SplitExpressionList(const wchar_t* text);

// Called after the user's plot.defs file changed. Nothing reads that file yet.
void PlotDefsChanged();
// The text of an error found in the plot.defs file; empty while it is not read.
const std::wstring& PlotDefsErrorText();

} // namespace tarvex
