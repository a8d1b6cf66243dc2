// Finding the `.model` definition that a name refers to. The rules are those
// of a walk over the definitions in order, taking the first that matches; the
// side indexes of the list give the candidates, and the smallest matching
// position wins, so the answer is the walk's without walking every definition.
#pragma once

#include "engine/netlist/models/model_definition.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarvex {

inline constexpr std::size_t kNoDefinition = static_cast<std::size_t>(-1);

// True when `type` is in the list ended by -1; a null list allows every type.
bool IsTypeInList(std::int32_t type, const std::int32_t* types);
// True when the name holds ':' and the text after its last ':' equals `text`.
bool NameMatchesAfterColon(std::wstring_view name, std::wstring_view text);

// The definition an element takes: the first, in definition order, of an
// allowed type that (a) has `name` as bin base name with L and W in its widened
// bin, (b) has exactly this name, or (c) has as bin base name the text after
// the last ':' of `name`, with L and W in its widened bin.
std::size_t FindModelDefinition(const ModelDefinitionList& list, std::wstring_view name,
                                const std::int32_t* types, double L, double W);

// A definition of exactly this name exists.
bool ModelNameExistsIn(const ModelDefinitionList& list, std::wstring_view name);
// A definition has exactly this name, or has it as bin base name with L and W
// in the bin (upper bounds excluded, no widening); every type counts.
bool ModelNameMatchesIn(const ModelDefinitionList& list, std::wstring_view name, double L, double W);
// A built definition has this name (Latin-1 case folded) or this bin base name (exact).
bool IsModelUsedIn(const ModelDefinitionList& list, std::wstring_view name);

} // namespace tarvex
