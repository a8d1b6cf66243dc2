// The scanning rules of the directive editors (the analysis command editor and
// the .step editor): the first logical line of a command text with its '+'
// continuation lines joined, the token readers, the recognition of the
// analysis, the command word put in front and the flag words added or removed.
// A cursor is a pointer into a 0-terminated text that a reader moves past what
// it read. "Blank" is 9-13 and the space; where a rule also skips U+2028 it says so.
#pragma once

#include <cstddef>
#include <string>

namespace tarvex {

// 9-13 and the space.
bool IsCommandBlank(wchar_t c);
// 9-13, the space and U+2028.
bool IsCommandBlankOrLineSeparator(wchar_t c);

// True for a null text and one of only blanks (U+2028 included).
bool IsBlankText(const wchar_t* text);
// After blanks (U+2028 included), one of "{0123456789.+-": a value or a brace expression.
bool LooksNumeric(const wchar_t* text);
// The token is the word written as a directive: ".tran", "..tran", ",tran" (any case).
bool IsDotKeyword(const std::wstring& token, const wchar_t* word);

// The part of a command text the parsers and checks read: from the first
// non-blank character up to a ';' or a line end that no '+' continuation line
// follows (the line break and the blanks after it, and the '+', are dropped).
// `firstWordEnd` (may be null) receives the index in the whole text of the
// first character after the first word.
std::wstring FirstLogicalLine(const wchar_t* text, std::size_t* firstWordEnd = nullptr);

// Skips blanks, '(', ')' and ','; a token starting with '{' runs to its closing
// '}' (or the end), any other up to a blank, '(', ')', ',' or the end. The
// token is empty at the end of the text.
void NextCommandToken(const wchar_t** cursor, std::wstring& token);
// The command word: as NextCommandToken, except that a leading ',' (a directive
// written ",tran") belongs to the word.
void NextCommandWord(const wchar_t** cursor, std::wstring& token);
// Skips blanks; a token up to a blank or the end in which a '(' group is kept
// whole up to its ')', blanks and commas inside included: "V(out, ref)".
void NextOutputToken(const wchar_t** cursor, std::wstring& token);

// The position just after the first occurrence of `word` (any case) outside
// {...} groups whose neighbours are the text's ends or delimiters ("()=," and
// blanks with U+2028); null when there is none.
const wchar_t* FindWholeWord(const wchar_t* text, const wchar_t* word);

// Everything from the text's first ';' on; empty when it has none.
std::wstring CommandComment(const std::wstring& text);
// The text without trailing blanks (U+2028 included).
std::wstring TrimmedRight(std::wstring text);
// The text without leading and trailing blanks (U+2028 included).
std::wstring TrimmedBoth(std::wstring text);

// The analysis a command text names (kAnalysis* of schematic/model/analysis_commands.h),
// read from its first logical line; `restStart` is the index in that line just
// after the command word.
struct RecognizedCommand {
    int kind = 0;
    std::wstring line;
    std::size_t firstWordEnd = 0;
    std::size_t restStart = 0;
};
RecognizedCommand RecognizeCommand(const wchar_t* text);

// The text with `word` as its first word (leading blanks and the old first
// word, which ends at a blank, U+2028 or ';', replaced); unchanged when the
// first word already is `word`, case counting.
std::wstring SetTextToCommand(const std::wstring& text, const wchar_t* word);

// A flag word set or cleared in a command text. Set: nothing when the word (as
// a substring, any case, not at the very start) stands before the comment, else
// it is appended before the comment. Cleared: its first occurrence before the
// comment and the blank in front of it are removed; clearing uic also clears skipbp.
std::wstring UpdateFlag(const std::wstring& text, const wchar_t* word, bool on);

} // namespace tarvex
