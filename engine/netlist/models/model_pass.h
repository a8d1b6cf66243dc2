// The model pass of a flat deck, run once the circuit exists and before any
// element is read: AKO model texts are expanded, every `.model` card is
// recorded, element names are checked for duplicates and `.savebias` cards
// become requests.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <string_view>

namespace tarvex {

class Card;
template <class T> struct ParseTables;

template <class T> void ProcessModelAndSaveBiasCards(CKTcircuit<T>* ckt, Card* deck, ParseTables<T>& tables);

// Rewrites ".model x ako:y ..." cards in terms of their base card's text and
// moves all `.model` cards in front of the deck's last card (in reverse deck order).
void ExpandAkoModels(SolverGlobalsCommon& g, Card* deck);

// 1-based index of the model-type keyword that starts the text (after any of
// " \t()=,"), 0 when none.
int ModelTypeOfWord(std::wstring_view text);

} // namespace tarvex
