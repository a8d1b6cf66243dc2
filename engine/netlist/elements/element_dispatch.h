// The element-card dispatcher: five walks over the flat deck (pre-scan,
// pass 1 for all elements but A, B, C, L and V, whose nodes are only
// registered, the .op step, pass 2 for A, B, C, L and V, pass 3 for control
// cards and machine blocks), each ending at the end card.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <memory>

namespace tarvex {

class Card;
class TSKtask;
template <class T> struct ParseTables;

template <class T>
void DispatchElementCards(CKTcircuit<T>* ckt, Card* first, ParseTables<T>& tables,
                          std::shared_ptr<TSKtask>* task);

// Ends the run as a cancel seen while the cards are read into the circuit does:
// "Canceled during second pass through deck.", or no text of its own in a later
// pass of a .step run. For the "no" to a question asked on the way (a model no
// card defines): the cancel flag is set too, so the run ends as one the user
// stopped.
template <class T> [[noreturn]] void CancelDeckWalk(SolverGlobals<T>& g);

// Exact prefix tests; false for a null text.
bool IsMachCard(const wchar_t* text);
bool IsEndMachCard(const wchar_t* text);
bool IsStateCard(const wchar_t* text);
bool IsRuleCard(const wchar_t* text);
bool IsOutputCard(const wchar_t* text);
// The first card from `card` on whose text is an ".endmach" card, or null.
Card* FindEndMachCard(Card* card);

// Overwrites a card text of a protected library (see the dispatcher's pass 2).
void BlankBinaryCard(wchar_t* text);

} // namespace tarvex
