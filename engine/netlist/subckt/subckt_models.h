// Subcircuit-local models and the dot cards of a copied body: every instance
// gets its own copy of a body's .model cards under the instance path
// ('.model dm d' of instance '1' becomes '.model 1:dm d'), the body's elements
// that use them are pointed at the copy, and .ic, .nodeset, .output and .rule
// lines get the same prefixes as the elements.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarvex {

class Card;

// Element letter of the model type word at the start of the text (before any
// '(', ')' or blank); 0 for an unknown type.
std::int32_t ModelTypeLetter(const wchar_t* text, std::size_t length);
inline std::int32_t ModelTypeLetter(std::wstring_view text) {
    return ModelTypeLetter(text.data(), text.size());
}
// Whether the model type word at the start of the text names a VDMOS model.
bool IsVdmosModelType(std::wstring_view text);
// The number after the last word "level" of a model card's parameters (a word
// standing alone, so "nlevel=1" is not one), rounded half away from zero; 1 without one.
std::int64_t ModelLevelFromText(const SolverGlobalsCommon& g, const wchar_t* text);

// Renames the .model cards of a copied body; true when it held one.
bool RenameLocalModels(SolverGlobalsCommon& g, Card* body, std::wstring_view path,
                       std::wstring_view subcircuit);
// Points the body's elements at the renamed local models.
void RenameModelReferences(SolverGlobalsCommon& g, Card* body, std::wstring_view path,
                           std::wstring_view subcircuit);
// The dot-card branch of the body rewrite ("..", .ic, .nodeset, .output, .rule).
void RewriteBodyDotCard(SolverGlobalsCommon& g, Card* card, std::wstring_view path);

} // namespace tarvex
