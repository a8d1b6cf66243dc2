// Reading the deck's one (merged) .step card into a .step job, and the setter
// through which the job's fields are set by keyword (the STEP analysis's rows).
// Grammar: .step dimension [dimension [dimension]], where a dimension is
// [lin|oct|dec] quantity range; quantity is a model-type keyword with a model and
// a parameter name, "param" with a parameter name, "temp" or a source name; range
// is "list" with values, or start stop [increment].
#pragma once

#include "engine/control/step_job.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/cards/card_word_lists.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tarvex {

class Card;

// The model-type keywords a .step dimension may sweep a parameter of: the
// .model type keywords, in their order.
inline constexpr const auto& StepModelTypes = kModelTypeKeywords;

// True when the word is one of StepModelTypes (exact comparison).
bool IsStepModelType(const wchar_t* word, std::size_t length);
// One-based position of the word in StepModelTypes; 0 when absent or null.
int StepModelTypeIndex(const wchar_t* word);

// The job of a .step card, or null when there is no card or its first token is
// not ".step". Syntax errors raise TarvexError (the half-built job goes with it).
template <class T> std::shared_ptr<StepJob<T>> ParseStepCommand(SolverGlobals<T>& g, Card* stepCard);

// The STEP analysis's parameter setter: 0 for ids 1-10, 12-21 and 22-31 (the
// three dimensions), all ones for any other id and for a job that is no .step job.
template <class T>
std::uint32_t STEPsetParm(CKTcircuit<T>* ckt, JOB* job, std::int32_t id, ParamVariant<T>* value);

} // namespace tarvex
