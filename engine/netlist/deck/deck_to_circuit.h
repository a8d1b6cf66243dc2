// From a flat deck to a runnable circuit: if_inpdeck makes the circuit, its
// parse tables, the default task and options job, reads the model and
// .savebias cards, runs the element-card dispatcher and marks unused .model
// cards. ListOptionValues reads option values back for the run statistics.
#pragma once

#include "engine/devices/registry/device_descriptor.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/options/option_value.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <memory>

namespace tarvex {

class Card;

template <class T> void if_inpdeck(SolverGlobals<T>& g, Card* deck);
// A `.model` card that no element used gets ',' in place of its '.'.
void MarkUnusedModelCards(SolverGlobalsCommon& g, Card* deck);
// Entries of the option rows the current task's query answers (all rows, or
// the one named; null for none).
template <class T> std::unique_ptr<OptionEntry> ListOptionValues(CKTcircuit<T>* ckt, const wchar_t* name);
template <class T> std::unique_ptr<OptionEntry> MakeOptionEntry(const ParamVariant<T>& value, const ParameterRow& row);

} // namespace tarvex
