// Element addresses of the .ic and .nodeset conditions. They are taken once the
// device set-ups have made the matrix, so that the operating-point loads only
// add through pointers.
#include "engine/analysis/node_conditions.h"

#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/repeated_notices.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/circuit_load.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <string_view>

namespace tarvex {

namespace {

inline constexpr std::uint8_t kVoltageNodeWithIc = kNodeKindVoltage | kNodeIcGiven;

template <class T> bool HasVoltageIc(const CKTnode<T>& node) {
    return (node.flags & 0x0F) == kVoltageNodeWithIc;
}

// The numbers of both names, or false when either is not a node of the circuit.
template <class T>
bool LookUpPair(CKTcircuit<T>* ckt, const std::wstring& a, const std::wstring& b, std::uint32_t& na,
                std::uint32_t& nb) {
    na = CKTnodeNumberByName(ckt, a);
    nb = CKTnodeNumberByName(ckt, b);
    return na != kNoNodeNumber && nb != kNoNodeNumber;
}

// The numbers of a condition's two nodes, or false after the notice (written for
// the first few cards only) that its card names a node the circuit does not have.
template <class T, class Pair>
bool FindPairNodes(CKTcircuit<T>* ckt, RepeatedNotice& notice, std::wstring_view card, const Pair& pair,
                   std::uint32_t& a, std::uint32_t& b) {
    if (LookUpPair(ckt, pair.nameA, pair.nameB, a, b)) return true;
    if (notice.Listed())
        LogWriteNotice(OwnerOf(ckt), FormatWide(L"Unknown node in {:s} card: V({:s},{:s})={:g} -- ignoring\n",
                                                card, pair.nameA, pair.nameB, pair.value));
    return false;
}

template <class T>
std::array<typename T::Real*, 4> PairElements(MatrixFrame<T>& matrix, std::uint32_t a, std::uint32_t b) {
    const auto ia = static_cast<std::int32_t>(a);
    const auto ib = static_cast<std::int32_t>(b);
    return {spGetElement(matrix, ia, ia), spGetElement(matrix, ia, ib), spGetElement(matrix, ib, ia),
            spGetElement(matrix, ib, ib)};
}

} // namespace

template <class T> void CKTsetupNodeConditions(CKTcircuit<T>* ckt) {
    using R = RealOf<T>;
    SolverGlobals<T>& g = OwnerOf(ckt);
    MatrixFrame<T>& matrix = *ckt->matrix;

    std::size_t icCount = 0;
    for (const CKTnode<T>& node : ckt->CKTnodes)
        if (HasVoltageIc(node)) ++icCount;

    ckt->opStamps.clear();
    if (icCount != 0 && ckt->referenceRecord == nullptr) {
        ckt->opStamps.reserve(icCount);
        for (const CKTnode<T>& node : ckt->CKTnodes) {
            if (!HasVoltageIc(node)) continue;
            const auto n = static_cast<std::int32_t>(node.number);
            ckt->opStamps.push_back({node.number, spGetElement(matrix, n, n), R(kIcConductance) * node.ic});
        }
    } else if (icCount != 0) {
        // The former ground keeps the name "0": the condition stays relative to it.
        for (CKTnode<T>& node : ckt->CKTnodes) {
            if (!HasVoltageIc(node)) continue;
            IcNodePair pair;
            pair.nameA = node.name;
            pair.nameB = L"0";
            pair.value = static_cast<double>(node.ic);
            node.ic = 0;
            node.flags = static_cast<std::uint8_t>(node.flags & ~kNodeIcGiven);
            ckt->icNodePairs.push_back(std::move(pair));
        }
    }

    ckt->opStampPairs.assign(ckt->icNodePairs.size(), OpStampPair<T>{});
    RepeatedNotice unknownIc;
    for (std::size_t i = 0; i < ckt->icNodePairs.size(); ++i) {
        IcNodePair& pair = ckt->icNodePairs[i];
        OpStampPair<T>& stamp = ckt->opStampPairs[i];
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        if (!FindPairNodes(ckt, unknownIc, L".ic", pair, a, b)) continue;
        pair.nodeA = stamp.nodeA = a;
        pair.nodeB = stamp.nodeB = b;
        stamp.value = static_cast<R>(pair.value);
        stamp.elements = PairElements(matrix, a, b);
    }

    if (unknownIc.Unlisted()) LogWriteNotice(g, unknownIc.UnlistedText(L"Unknown node in .ic card"));

    RepeatedNotice unknownNodeset;
    for (NodesetPair<T>& pair : ckt->nodesetPairs) {
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        if (!FindPairNodes(ckt, unknownNodeset, L".nodeset", pair, a, b)) {
            pair.elements = {};
            continue;
        }
        pair.nodeA = static_cast<std::int32_t>(a);
        pair.nodeB = static_cast<std::int32_t>(b);
        pair.elements = PairElements(matrix, a, b);
    }
    if (unknownNodeset.Unlisted())
        LogWriteNotice(g, unknownNodeset.UnlistedText(L"Unknown node in .nodeset card"));
}

template void CKTsetupNodeConditions(CKTcircuit<solver_traits::Binary64T>*);
template void CKTsetupNodeConditions(CKTcircuit<solver_traits::Binary80T>*);

} // namespace tarvex
