// Expansion of one subcircuit instance card: its syntax (instance name, node
// tokens, subcircuit name, parameter assignments), and the rewrite of a copied
// body so that every element name, node name and device reference carries the
// instance path: 'r1' of instance 'x1' becomes 'r:1:1', a local node 'mid'
// becomes '1:mid', and a node reached through port 'in' becomes the outer node
// with the pin annotation '«:in»'.
#pragma once

#include "engine/expr/param_table.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

class Card;

// Tokens separated by blanks, tabs to carriage return, '(', ')' and ','. The
// view is left on the separator after the token.
std::wstring_view TakeCardToken(std::wstring_view& cursor);
// TakeCardToken, then the separators after it skipped and the token unwrapped
// (trimmed, enclosing "(...)" and then "[...]" removed).
std::wstring_view TakeNodeToken(std::wstring_view& cursor);

// The text before the parameter assignments of an instance card: before " params:"
// when present, else before the name of the first assignment.
std::wstring_view InstanceHead(std::wstring_view text);
// The text before the name of its first assignment (all of it without '=').
std::wstring_view CutBeforeFirstAssignment(std::wstring_view text);
// The last token (after trailing blanks and tabs are dropped).
std::wstring_view LastToken(std::wstring_view text);
// Instance path of an instance name: without the 'x' and the blanks, ':' and tabs after it.
std::wstring_view InstancePath(std::wstring_view instanceName);

// Annotation of a node reached through a port: depth - (':' in outer) - 1
// colons, the outer annotation, ':', the port (no colons when that count is not positive).
std::wstring PortCombine(std::int32_t depth, std::wstring_view outerAnnotation, std::wstring_view port);

// The remainder of a card with the names inside voltage and current probes
// prefixed by the instance path.
std::wstring RewriteProbeReferences(const SolverGlobalsCommon& g, std::wstring_view remainder,
                                    std::wstring_view path, const Card* card = nullptr);

// Checks the port count and rewrites every card of the copied body in place.
void ExpandInstanceBody(SolverGlobalsCommon& g, Card* body, std::wstring_view portText,
                        std::wstring_view instanceText, std::wstring_view path,
                        std::wstring_view subcircuitName, const Card* instanceCard = nullptr);

inline constexpr std::int32_t kMaxNestLevel = 64;
inline constexpr wchar_t kRecursionMessage[] =
    L"Infinite subckt recursion.\nMaximum allowed nest level is {:d} levels.";

// The definitions whose expansions produced a card, innermost first.
struct ExpansionAncestry {
    std::int32_t definition = -1;
    std::shared_ptr<const ExpansionAncestry> parent;
};

// Outcome of handling one instance card during an expansion pass.
struct InstanceExpansion {
    enum Kind { kStays, kReplaced, kDropped, kCancelled } kind = kStays;
    Card* first = nullptr; // the expanded copy (kReplaced)
    Card* last = nullptr;
    std::int32_t definition = -1; // index in SubcktTable of the definition expanded
};

// Handles the instance card `card` of the list starting at `head` with the
// step's parameter table; `scratch` is the level's parameter vector and
// `ancestry` the definitions the card came from (an instance of one of them
// stops the run as infinite recursion).
template <class T>
InstanceExpansion ExpandInstance(SolverGlobals<T>& g, Card* head, Card* card,
                                 std::vector<ParamTableElement>& stepParams,
                                 std::vector<ParamTableElement>& scratch, const ExpansionAncestry* ancestry);

} // namespace tarvex
