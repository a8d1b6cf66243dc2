// Parameter-word tests of the capacitor, inductor and behavioural source: the
// rest of an element card (after its name and nodes) is read as parameter words
// each followed by a value word, and the test tells whether the word that turns
// the card into its expression form is reached.
#pragma once

namespace tarvex {

// Capacitor words ("noiseless" without a value) up to the word "q".
bool CapacitorParamName(const wchar_t* rest);
// Inductor words ("noiseless" without a value) up to the word "flux".
bool InductorParamName(const wchar_t* rest);
// Behavioural-source words ("nojacob" without a value) up to an "r" followed by '='.
bool ASRCparamName(const wchar_t* rest);

} // namespace tarvex
