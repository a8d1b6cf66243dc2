// Putting the values of the current .step pass into that pass's copy of the
// deck and its .param table. Only cards outside .subckt ... .ends bodies are
// rewritten, and never the title card. Values are written as "{:.15g}" text.
#pragma once

#include "engine/control/step_job.h"
#include "engine/expr/param_table.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <vector>

namespace tarvex {

class Card;

// Every stepped parameter holds the pass's value: its table entry (added when the
// deck defines none) gets the value as its expression and as its value.
template <class T>
void StepApplyParams(SolverGlobals<T>& g, StepJob<T>* job, std::vector<ParamTableElement>& table);
// The temperature of the pass: the stepped value, also put into the deck as a card
// ".options temp=..." right after the title; the deck's own without a stepped temp.
template <class T> double StepApplyTemperature(StepJob<T>* job, Card* deck);
// The card of each stepped independent source gets " dc=<value>" at its end.
template <class T> void StepApplySources(SolverGlobals<T>& g, StepJob<T>* job, Card* deck);
// Every .model card of each stepped model parameter gets " <param>=<value>" at its end.
template <class T> void StepApplyModelParams(SolverGlobals<T>& g, StepJob<T>* job, Card* deck);

} // namespace tarvex
