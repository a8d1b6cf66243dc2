// The four-terminal MOSFET editor's two views of one text, without a window:
// the statement (model name, keyword=value pairs and the flag "off") and the
// fields model, l, w, ad, as, pd, ps and m, with nine further keys carried from
// the statement into every rebuilt one.
#pragma once

#include <array>
#include <string>

namespace tarvex {

// The keys in statement order: the seven with a field first, then the carried nine.
constexpr int kMos4FieldKeys = 7;
constexpr int kMos4Keys = 16;
extern const wchar_t* const kMos4Keywords[kMos4Keys];

struct Mos4Statement {
    std::wstring model;
    std::array<std::wstring, kMos4Keys> values;
    bool off = false;
};

// The statement as one line: leading white space skipped, '+' continuation
// lines joined (no blank put in), ended at ';' or a line end without one.
std::wstring JoinStatementLines(const std::wstring& text);
// The word's first occurrence (any case) stands alone between white space or the text's ends.
bool HasDelimitedWord(const wchar_t* word, const std::wstring& text);

// Re-reads model, keys and flag from the statement text.
Mos4Statement ReadMos4Statement(const std::wstring& text);
// The canonical statement: the model, then " key=value" for every value not blank, then " off".
std::wstring BuildMos4Statement(const Mos4Statement& s);

// What OK writes: Value is the first token of the joined line, Value2 the rest after its white space.
struct Mos4Commit {
    std::wstring value, value2;
};
Mos4Commit SplitMos4Statement(const std::wstring& statement);

} // namespace tarvex
