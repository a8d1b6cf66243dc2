// File names in directive lines: the quoting of a name written into a netlist
// line, the ".lib" and ".inc" statements that name library and include files,
// and the characters that may stand in a name.
#pragma once

#include <string>
#include <string_view>

namespace tarvex {

// A name holding a single quote stays as it is; otherwise its double quotes go
// and, when it then holds a blank, it is wrapped in double quotes.
std::wstring QuoteFileName(std::wstring_view name);

enum LibIncKind { kLibIncNone = 0, kLibIncLibrary = 1, kLibIncInclude = 2 };

// 1 for ".lib ..." and 2 for ".inc ..." (also with ',' or ".." first; letters in
// any case); 0 for anything else, for leading blanks and for text with a line break.
int LibIncStatementKind(std::wstring_view text);

// The text trimmed at both ends, with a library or include keyword and the white
// space after it skipped: the file name as written.
std::wstring LibIncStatementName(std::wstring_view text);

// The statement for a kind (1 library, 2 include): its keyword, a blank and the
// text's file name quoted. A text that already has that kind stays as it is.
std::wstring LibIncWithKind(std::wstring_view text, int kind);

// The statement after a file was picked: ".lib " or ".inc " by the kind and the
// quoted path, or the quoted path alone for kind 0.
std::wstring LibIncForChosenFile(std::wstring_view path, int kind);

// The file a statement names, as it is looked for: "\"a b.lib\"" loses its
// double quotes; a name holding two single quotes is the text between them.
std::wstring LibIncFileToOpen(std::wstring_view text);

// Letters A-Z and a-z, '$', '_', the degree and micro signs, the Latin-1 letters
// (192-214, 216-246, 248-255) and every character above 255.
bool IsNameChar(wchar_t ch);

// The text without the white space (line breaks included) at its ends.
std::wstring TrimTextBlanks(std::wstring_view text);

} // namespace tarvex
