// The parsed deck of the current pass: it owns the pass's circuit, its parse
// tables, tasks, jobs and card lists until the pass teardown.
#pragma once

namespace tarvex {

template <class T> struct CircuitDeck {};

} // namespace tarvex
