// The set-up steps the four-terminal MOSFETs share: a selector's value (the
// model's, or an instance's own with the model's as its default) held to the
// values there are, with a warning when the card's is out of range; the
// floating-node notes of the terminals (drain and source joined through the
// channel, gate and bulk without a DC path through the device); and an
// internal node made where a series element needs one.
#pragma once

#include "engine/circuit/circuit.h"
#include "engine/netlist/nodes/floating_node.h"
#include "engine/netlist/nodes/named_nodes.h"
#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>

namespace tarvex {

class InterfaceVars;

// A selector the card did not give takes `fallback` silently; one given at
// `count` or above (count 0: any value is one there is) takes it with the
// warning "<label> has been set to its default value" (a model's selector) or
// "... its global value" (an instance's, whose fallback is the model's).
void FetSettleSelector(InterfaceVars& log, bool given, std::int32_t& field, std::uint32_t count,
                       std::int32_t fallback, const wchar_t* label);
void FetSettleInstanceSelector(InterfaceVars& log, bool given, std::int32_t& field, std::uint32_t count,
                               std::int32_t global, const wchar_t* label);

template <class T, class I> void FetNoteTerminals(SolverGlobals<T>& g, const I& here) {
    CKTconnectNodes(g, here.SNode(), here.DNode());
    NoteNoDcTerminal(g, here.GNode());
    NoteNoDcTerminal(g, here.BNode());
}

// Node cell `cell`: `otherwise` (a terminal, or ground) when no node is
// needed; else the node it holds, or a new one named after the instance and `suffix`.
template <class T, class I>
void FetInternalNode(CKTcircuit<T>* circuit, I& here, std::size_t cell, bool needed, std::int32_t otherwise,
                     const wchar_t* suffix) {
    if (!needed)
        here.nodes[cell] = otherwise;
    else if (here.nodes[cell] == 0)
        here.nodes[cell] = static_cast<std::int32_t>(CKTmkVolt(circuit, here.name, suffix)->number);
}

} // namespace tarvex
