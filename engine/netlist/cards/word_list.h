// Word lists: the splitter that breaks an option text into words (with its line
// and word length limits) and the functions that print, join and free the lists.
// A list owns its words (sized blocks); a line without words is one node whose
// word is null.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>

namespace tarvex {

struct WordNode {
    wchar_t* word = nullptr;
    WordNode* next = nullptr;
    WordNode* prev = nullptr;
};

// Splits one line into words: blanks, tabs and commas outside parentheses
// separate words; '&', ';', '<' and '>' are words of their own; quoted parts
// stay in their word. Null for a comment line ('#') or an empty input.
template <class T> WordNode* LexWords(SolverGlobals<T>& g, const wchar_t* line);
WordNode* LexWordsCommon(SolverGlobalsCommon& g, const wchar_t* line);
// Writes the words to the run log separated by blanks (not in a .step pass other than the last).
template <class T> void PrintWordList(SolverGlobals<T>& g, const WordNode* list);
// a followed by b.
WordNode* AppendWordList(WordNode* a, WordNode* b);
// Appends one word (copied) at the end of a list; returns the head.
WordNode* PushWord(WordNode* list, const wchar_t* word, std::size_t length);
void FreeStringList(WordNode* list);
// After white space: 1 when the text starts with a digit, '+', '-' or '.'.
std::uint8_t IsNumericStartInTempList(SolverGlobalsCommon& g, const wchar_t* text);

} // namespace tarvex
