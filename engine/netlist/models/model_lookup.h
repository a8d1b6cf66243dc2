// Finding the model an element names and building it the first time it is
// needed: an AKO model is made as a copy of its base (built first), then the
// parameters of its `.model` card are applied; messages about the card's
// parameters go to the card's message text. A missing model asks the front end
// (or stops a run without a window).
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvex {

struct ModelDefinition;
template <class T> struct ParseTables;

struct ModelLookupResult {
    ModelDefinition* definition = nullptr; // null when none was found
    std::wstring missingName;              // the name whose definition is missing (an AKO base, perhaps)

    // The card message of a failed look-up, empty on success. Built on demand:
    // the four-terminal M card asks whether its fourth word names a model, and
    // usually it does not, so most failed look-ups never show their message.
    std::wstring Message() const;
};

// Deeper AKO chains than this stop the run.
inline constexpr int kMaxAkoDepth = 8192;

// `types` is a list of device types ended by -1 (null: any type); L and W are
// 0 for elements without a size.
template <class T>
ModelLookupResult ResolveInstanceModel(CKTcircuit<T>* ckt, std::wstring_view name, ParseTables<T>& tables,
                                       int depth, bool prompt, const std::int32_t* types, double L, double W);
template <class T>
ModelLookupResult LookupInstanceModel(CKTcircuit<T>* ckt, std::wstring_view name, ParseTables<T>& tables,
                                      const std::int32_t* types, double L, double W);
template <class T>
ModelLookupResult LookupInstanceModelQuiet(CKTcircuit<T>* ckt, std::wstring_view name, ParseTables<T>& tables,
                                           const std::int32_t* types, double L, double W);

// A built definition has this name (case folded) or this bin base name.
bool IsModelUsed(const SolverGlobalsCommon& g, std::wstring_view name);
// A definition of exactly this name exists.
bool ModelNameExists(const SolverGlobalsCommon& g, const wchar_t* name, std::size_t length);
// A definition has this name, or it as bin base name with L and W in the bin.
bool ModelNameMatches(const SolverGlobalsCommon& g, const wchar_t* name, std::size_t length, double L,
                      double W);

} // namespace tarvex
