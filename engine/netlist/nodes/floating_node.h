// The floating-node check. Device set-ups record which terminals they join by a
// DC path (CKTconnectNodes) and which they touch without one (NoteNoDcTerminal);
// after the set-ups the check finds every group of nodes with no DC path to
// ground, writes one log line per group, counts the groups and prepares the
// matrix elements through which the load ties each group to ground.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tarvex {

struct DcConnection;

template <class T> void CKTconnectNodes(SolverGlobals<T>& g, std::int32_t a, std::int32_t b);
template <class T> void NoteNoDcTerminal(SolverGlobals<T>& g, std::int32_t n);
template <class T> void CKTclearConnections(SolverGlobals<T>& g);
// The first step of every circuit set-up: empties the connection list and the
// floating-node stamps, so that no stamp can point into an earlier matrix.
template <class T> void CKTbeginConnections(SolverGlobals<T>& g);

template <class T> void CKTcheckFloatingNodes(CKTcircuit<T>* ckt);
// True when the node is either node of a two-node .ic, or its record has a .ic value.
template <class T> bool CKTnodeHasIc(CKTcircuit<T>* ckt, std::uint32_t number);

// The merge of the check: every record's two fields replaced by the label of
// its group, ground's group labelled 0 (-1 fields stay -1). A group's label is
// the number the pairwise relabelling in list order would leave on it.
void LabelDcGroups(std::span<const DcConnection> records, std::vector<DcConnection>& labelled);

} // namespace tarvex
