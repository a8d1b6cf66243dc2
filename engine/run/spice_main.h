// The run of one deck: read it once, then one pass per .step combination (one
// pass without .step) that rewrites, expands and parses the deck into a circuit,
// runs its analysis and tears the pass down. This is the one place where the
// errors of a whole run are caught, stored in errorText and written to the log.
#pragma once

#include "engine/netlist/cards/card.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

class Card;
class InterfaceVars;
struct WordNode;
struct ParamTableElement;

// The lists a pass is built from. Without .step the one pass works on the lists
// as read; with .step each pass works on copies.
struct DeckLists {
    CardListOwner deck;
    CardListOwner params;
    CardListOwner funcs;
};

// A deck as read from its file: the pass lists, and the .step and .nodealias cards.
struct DeckCards {
    DeckLists lists;
    CardListOwner steps;
    CardListOwner aliases;
};

// 0 when every pass ran; -1 when an error ended the run (its message is in
// errorText, and a "Fatal Error:" line went to outputFile). Both paths are UTF-8.
template <class T> int SpiceMain(const std::string& deckPath, const std::string& rawPath, SolverGlobals<T>& g);

// Sets runDirectory to the deck's folder and makes it the working directory; a
// change that fails is reported in the log.
void SetRunDirectory(const std::filesystem::path& deckPath, SolverGlobalsCommon& g);

// A card after the first one begins with ".meas" (any case).
bool DeckHasMeas(const Card* deck);

// ".param name=value" with the value written to 22 significant digits.
std::wstring MakeParamCardText(std::wstring_view name, double value);

// Puts the value of a stepped parameter into the .param cards: the parameter's
// first assignment on each card is removed and a new first card assigns the value.
void AddStepParamCard(SolverGlobalsCommon& g, Card** paramCards, std::wstring_view name, double value);

// The output-request scan of the cards after the title: output requests are
// copied to the returned list and taken out of the deck (".op" and ".tf" stay in
// it as well); empty cards are removed.
WordNode* ScanOutputRequests(Card* title);

// Text of the first card of the parsed deck; empty without one.
template <class T> std::wstring CircuitTitle(const SolverGlobals<T>& g);

// The "Date:" line and the run statistics, when a parsed deck exists.
template <class T> void ReportRunEnd(SolverGlobals<T>& g);

// Reads the open deck file (ReadNetlist). What was read is owned by the result,
// and released when reading fails part way.
template <class T> DeckCards ReadDeckCards(SolverGlobals<T>& g, std::FILE* deckFile, const std::wstring& deckW);

// The set-up of a pass: the per-pass state is cleared and the status text taken
// out; the caller hands it back to BuildPassCircuit.
template <class T> std::function<std::wstring()> BeginPass(SolverGlobals<T>& g);

// From the pass lists and their collected parameter table to the parsed circuit:
// parameters resolved and substituted (with the measurement copy of the table when
// `measTables`), aliases, options and output requests taken out, subcircuits
// expanded, the flat deck parsed ("Circuit:" logged when `circuitLine`), the status
// text put back, the workers bound to the circuit and the save and wave requests
// collected. Raises "No circuit found in source" when nothing was parsed.
template <class T>
void BuildPassCircuit(SolverGlobals<T>& g, DeckLists& pass, std::vector<ParamTableElement>& table, bool measTables,
                      bool circuitLine, std::function<std::wstring()> savedStatus, const std::wstring& deckW);

// The pass teardown: nothing of the pass survives it but the counters.
template <class T> void TearDownPass(SolverGlobals<T>& g);

// The "Fatal Error:" line of a run that ended on an error (nothing without an
// output file or a message). A message that carries the error-log hint is
// logged without it and marks that the log holds notices.
void WriteFatalErrorLine(InterfaceVars& g);

// The file's size could be read and is 0.
bool IsEmptyFile(const std::filesystem::path& path);

} // namespace tarvex
