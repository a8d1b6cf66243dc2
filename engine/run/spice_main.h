// The run of one deck: read it once, then one pass per .step combination (one
// pass without .step) that rewrites, expands and parses the deck into a circuit,
// runs its analysis and tears the pass down. This is the one place where the
// errors of a whole run are caught, stored in errorText and written to the log.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace tarvex {

class Card;
struct WordNode;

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

// The file's size could be read and is 0.
bool IsEmptyFile(const std::filesystem::path& path);

} // namespace tarvex
