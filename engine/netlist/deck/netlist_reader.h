// Reading a netlist once per run: the deck file becomes a card list in which
// every card after the title is lower case, .text references are resolved,
// the special E, F, G, H, B, C, L and R forms are rewritten for the element
// readers (mostly into internal behavioural cards "b§..."), bare names given as
// values are braced, .dc parameter sweeps and .temp cards become .step or
// .option cards, and the .param, .func, .step and .nodealias cards are handed
// back in lists of their own.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdio>

namespace tarvex {

class Card;

// The deck (head = title card), or null when the file holds no card. The four
// lists receive the extracted cards (null when none); the caller owns all five.
template <class T>
Card* ReadNetlist(SolverGlobals<T>& g, std::FILE* file, const wchar_t* path, Card** params, Card** funcs,
                  Card** steps, Card** aliases);

// The rewriting rules of one card after the title (special forms, then bare values).
template <class T> void RewriteNetlistCard(SolverGlobals<T>& g, Card* card);
// One bare name value put in braces ("lser=l0" gives "lser={l0}"); null when
// nothing is left to brace.
wchar_t* BraceBareValue(const wchar_t* text);

// ".dc [lin|oct|dec] param ..." and .dc sweeps of model parameters become .step
// cards followed by a new ".op" card.
void ConvertDcSweepToStep(Card* deck);
// Converts .temp cards and takes the top-level .step cards (not from libraries)
// out of the deck, in reverse deck order.
Card* ExtractStepCards(Card* deck);
// Joins the texts of two or more .step cards into the first one, in deck order;
// the other cards stay in the list without text.
void MergeStepCards(Card* steps);

} // namespace tarvex
