// Reading one deck file, or one file named by an include or library card, into
// a card list: logical lines, comments removed, continuation lines joined,
// single quotes turned into braces, inline comments cut, non-numeric .model
// values braced, and included files read recursively and spliced in.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdio>
#include <string>

namespace tarvex {

// A cancel seen before a run's first pass has expanded its subcircuits, while
// the deck is still read or during the expansion, ends the run with one message.
inline constexpr wchar_t kFirstPassCancelMessage[] = L"Simulation canceled during subcircuit expansion.";

class Card;

// Null on success (the list head, or null for a file without cards, is stored
// through `out`), else a new error text (sized block) for the caller to raise.
// `entry` names the library section to keep (null or empty: the whole file);
// `folder` is the folder of the including file (empty at top level); with
// `topLevel` the first line is the deck's title. The file stays open.
template <class T>
wchar_t* inp_readall(SolverGlobals<T>& g, std::FILE* file, const wchar_t* fileName, Card** out,
                     bool fromLibrary, const wchar_t* entry, const std::wstring& folder, bool topLevel);
wchar_t* ReadDeckFile(SolverGlobalsCommon& g, std::FILE* file, const wchar_t* fileName, Card** out,
                      bool fromLibrary, const wchar_t* entry, const std::wstring& folder, bool topLevel);

// Puts bare non-numeric values of a .model card's name=value pairs in braces
// ("bv=vbr" becomes "bv={vbr}"), except for mfg= and type=. Null when nothing changed.
wchar_t* BraceModelValues(const wchar_t* text);

} // namespace tarvex
