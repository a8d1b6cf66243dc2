// The flat deck of one pass after subcircuit expansion: ParseFlatDeck makes
// the pass's CircuitDeck, builds the circuit (if_inpdeck), lists the messages
// the card readers attached to cards, parses and applies the `.option` cards
// and checks the component mix. PrintCardList writes a card list as netlist
// text to a file (the flat netlist) or to the run log (the expanded listing).
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdio>
#include <string>

namespace tarvex {

class Card;
struct WordNode;

// Takes over the deck, the option cards (reverse deck order) and the output
// requests; they belong to the new CircuitDeck of the state.
template <class T>
void ParseFlatDeck(SolverGlobals<T>& g, Card* deck, const std::wstring& title, WordNode* outputRequests,
                   Card* optionCards, const std::wstring& deckPath);

// Without a file the listing goes to the run log.
void PrintCardList(SolverGlobalsCommon& g, std::FILE* out, const Card* first);
// The text a listing writes for a card: «...» spans dropped, runs of white
// space reduced to their first character, blanks around '=' and inside
// parentheses removed.
std::wstring PrintableCardText(const wchar_t* text);

// An integer or real option written as "name value" becomes "name=value".
void NormalizeOptionAssignments(std::wstring& text);
// Tabs become blanks; blanks directly before and after each '=' are removed.
void TightenAssignments(std::wstring& text);

} // namespace tarvex
