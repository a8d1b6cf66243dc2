// The one reader of parameter values from card text. ReadParamValue reads the
// value of any parameter-table row (device, model, analysis or option) as its
// type flags say: a flag, an integer, a real, a node, a string or instance name,
// a behavioural expression, an integer or real list, or a PWL list; it yields the
// ParamVariant the setters take. ReadQuotedWord reads a bare or quoted word
// (strings, file names).
#pragma once

#include "engine/devices/registry/param_value_type.h"
#include "engine/expr/param_variant.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <string_view>

namespace tarvex {

template <class T> struct ParseTables;

// Reads one value of the given type at *cursor into result (alternative 0 when
// none could be read; the word that stopped the reading stays for the caller).
// The parse tables and the element name go to the node lookup and the
// behavioural-expression parser.
template <class T>
void ReadParamValue(ParamVariant<T>& result, SolverGlobals<T>& g, CKTcircuit<T>* circuit,
                    const wchar_t** cursor, std::uint32_t typeFlags, ParseTables<T>& tables,
                    std::wstring_view elementName);

// Skips blanks, tabs and ( ) , =, then reads a word up to the next of those, or
// a text in double quotes or apostrophes (without them). Blanks and tabs after
// it are skipped, and with skipSeparators '=' and ',' too. An unterminated quote
// raises "Unterminated quoted string in {:s}\n".
std::wstring_view ReadQuotedWord(const wchar_t** cursor, bool skipSeparators);

} // namespace tarvex
