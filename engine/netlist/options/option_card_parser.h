// The `.option` card parser: the words of one card after its keyword become a
// list of named settings. A bare name must be a flag of the option table; "("
// opens a list, whose name is not looked up here; any other value needs a row
// of the table: a string option keeps its text, every other value is read as a
// real. FormatOptionValue turns a value back into the text
// pieces of the option listing.
#pragma once

#include "engine/netlist/options/option_value.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <memory>
#include <string>
#include <vector>

namespace tarvex {

struct WordNode;

// Settings in reverse order of writing (each new entry goes to the front); null
// for no words. Raises TarvexError at the first word it cannot place. Words are
// unquoted in place.
std::unique_ptr<OptionEntry> ParseOptionWords(std::vector<std::wstring>& words);
template <class T> std::unique_ptr<OptionEntry> ParseOptionCard(SolverGlobals<T>& g, WordNode* words);

// Removes, in place, a leading double quote and then a trailing double quote.
void UnquoteWString(std::wstring& text);

// The pieces of an entry's value: "true"/"false", the integer, the real as
// "{:g}", the text unquoted (in place), or the pieces of every list element.
// A kind above 4 raises internal error 84.
std::vector<std::wstring> FormatOptionValue(OptionEntry& entry);

} // namespace tarvex
