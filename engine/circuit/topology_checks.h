// What the circuit set-up needs to refuse circuits whose matrix is singular by
// construction, and the node operations behind .ic and .nodeset.
//
// While devices are set up, every voltage source and every other branch of zero
// resistance (E, H and voltage-output B sources, inductors without series
// resistance) is recorded in the branch list of the solver state. After the
// set-ups, FindOverDefinedBranch looks for the first element that over-defines
// the matrix: one whose two nodes are the same (shorted), two across the same
// pair of nodes (paralleled), or one that closes a loop made only of such
// branches. The circuit set-up empties the list before the device set-ups run.
#pragma once

#include "engine/circuit/solver_state_fwd.h"
#include "engine/core/solver_traits.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

template <class T> struct CKTnode;

// One recorded branch; lo <= hi are the element's two node numbers.
struct SourceBranch {
    std::wstring name; // as written on the card (V1, e3, l2 ...)
    std::int32_t lo = 0;
    std::int32_t hi = 0;
};

// Appends {name, lower node, higher node} to the branch list unless the
// topology check is switched off (topologyCheck 0).
void RecordSourceBranch(CircuitCommonState& g, std::wstring_view name, std::int32_t a, std::int32_t b);

enum class OverDefinition : std::uint8_t { None, Shorted, Paralleled, Loop };

// The first fault of a branch list, in the order shorted, paralleled, loop:
// `reported` is the element named first in the message and `other` the one named
// second (unused for a shorted element).
struct OverDefinedBranch {
    OverDefinition kind = OverDefinition::None;
    std::size_t reported = 0;
    std::size_t other = 0;
};

// Shorted: the first branch whose nodes are equal. Paralleled: the first branch
// i that shares its node pair with another, reported together with the first
// other branch j of that pair (j named first). Loop (three branches or more):
// the first branch i whose nodes the remaining branches connect, reported with
// the branch k that closes the loop: the remaining branches are contracted in
// list order (a branch with a node other than i's two nodes merges that node
// into its other node) and k is the first of them left joining i's two nodes.
OverDefinedBranch FindOverDefinedBranch(const std::vector<SourceBranch>& branches);

// "Voltage source V1" / "voltage source V1", or "Inductor L1" / "inductor L1"
// for a name that begins with l: the name is upper-cased (Latin-1).
std::wstring DescribeSourceBranch(std::wstring_view name, bool sentenceStart);

// The engine error text of a finding (empty for None).
std::wstring OverDefinedMessage(const std::vector<SourceBranch>& branches, const OverDefinedBranch& finding);

// Node initial values: kind 1 stores a .nodeset value (flag 16), kind 2 an .ic
// value (flag 8); any other kind changes nothing. Returns `passThrough`.
inline constexpr int kNodeInitialNodeset = 1;
inline constexpr int kNodeInitialIc = 2;
template <class T> int CKTsetNodeInitial(int passThrough, CKTnode<T>& node, int kind, RealOf<T> value);

// True when some node carries a given .ic value other than zero, or some .ic on
// a node pair has a value other than zero.
template <class T> bool CKTanyIcGiven(CKTcircuit<T>* ckt);

// True when an .ic on a node pair names node a or b, or node a or b carries a
// given .ic value: a device on such a node is never removed as dangling.
template <class T> bool CKTnodePairHasIc(CKTcircuit<T>* ckt, std::uint32_t a, std::uint32_t b);

} // namespace tarvex
