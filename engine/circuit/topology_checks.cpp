// The over-defined-circuit search over the branch list, its messages, and the
// node operations behind .ic and .nodeset.
//
// The loop search is defined per branch: contract the other branches and see
// whether one of them is left joining the branch's two nodes. That happens
// exactly when the other branches connect those two nodes, that is when the
// branch lies on a cycle of the branch graph (shorted and paralleled branches
// are reported before, so the graph is simple by then). So the first branch in
// a loop is the first one that is not a bridge, found by one depth-first walk;
// the contraction is then replayed once, for that branch alone, with a
// union-find whose sets keep the name the contraction gives them. Circuits with
// thousands of sources are checked in near-linear time.
#include "engine/circuit/topology_checks.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/circuit/solver_state.h"
#include "engine/core/raise_format.h"
#include "engine/core/string_utils.h"

#include <algorithm>
#include <numeric>

namespace tarvex {

void RecordSourceBranch(CircuitCommonState& g, std::wstring_view name, std::int32_t a, std::int32_t b) {
    if (g.topologyCheck == 0) return;
    g.sourceBranches.push_back(SourceBranch{std::wstring(name), std::min(a, b), std::max(a, b)});
}

namespace {

// Dense indices 0..count-1 for the node numbers of the list.
struct BranchGraph {
    std::vector<std::int32_t> lo;
    std::vector<std::int32_t> hi;
    std::size_t nodeCount = 0;

    explicit BranchGraph(const std::vector<SourceBranch>& branches) {
        std::vector<std::int32_t> numbers;
        numbers.reserve(branches.size() * 2);
        for (const SourceBranch& b : branches) {
            numbers.push_back(b.lo);
            numbers.push_back(b.hi);
        }
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        nodeCount = numbers.size();
        const auto index = [&numbers](std::int32_t n) {
            return static_cast<std::int32_t>(std::lower_bound(numbers.begin(), numbers.end(), n) - numbers.begin());
        };
        lo.reserve(branches.size());
        hi.reserve(branches.size());
        for (const SourceBranch& b : branches) {
            lo.push_back(index(b.lo));
            hi.push_back(index(b.hi));
        }
    }
};

// The first branch that lies on a cycle of a simple graph (no branch is a
// bridge), or branches.size() when every branch is a bridge.
std::size_t FirstBranchOnCycle(const BranchGraph& graph) {
    const std::size_t edges = graph.lo.size();
    const std::size_t nodes = graph.nodeCount;
    // Adjacency in compressed rows: for each node its (neighbour, edge) entries.
    std::vector<std::size_t> start(nodes + 1, 0);
    for (std::size_t e = 0; e < edges; ++e) {
        ++start[static_cast<std::size_t>(graph.lo[e]) + 1];
        ++start[static_cast<std::size_t>(graph.hi[e]) + 1];
    }
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<std::size_t> fill(start.begin(), start.end() - 1);
    std::vector<std::size_t> adjacentEdge(2 * edges);
    for (std::size_t e = 0; e < edges; ++e) {
        adjacentEdge[fill[static_cast<std::size_t>(graph.lo[e])]++] = e;
        adjacentEdge[fill[static_cast<std::size_t>(graph.hi[e])]++] = e;
    }

    constexpr std::size_t kUnseen = static_cast<std::size_t>(-1);
    std::vector<std::size_t> order(nodes, kUnseen); // discovery time
    std::vector<std::size_t> low(nodes, 0);
    std::vector<bool> bridge(edges, false);
    struct Frame {
        std::size_t node;
        std::size_t parentEdge;
        std::size_t next; // position in the node's adjacency
    };
    std::vector<Frame> stack;
    std::size_t time = 0;
    for (std::size_t root = 0; root < nodes; ++root) {
        if (order[root] != kUnseen) continue;
        order[root] = low[root] = time++;
        stack.push_back({root, kUnseen, start[root]});
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next < start[f.node + 1]) {
                const std::size_t e = adjacentEdge[f.next++];
                if (e == f.parentEdge) continue;
                const std::size_t other = static_cast<std::size_t>(
                    graph.lo[e] == static_cast<std::int32_t>(f.node) ? graph.hi[e] : graph.lo[e]);
                if (order[other] == kUnseen) {
                    order[other] = low[other] = time++;
                    stack.push_back({other, e, start[other]});
                } else {
                    low[f.node] = std::min(low[f.node], order[other]);
                }
                continue;
            }
            const Frame done = f;
            stack.pop_back();
            if (done.parentEdge == kUnseen) continue;
            const std::size_t parent = stack.back().node;
            low[parent] = std::min(low[parent], low[done.node]);
            if (low[done.node] > order[parent]) bridge[done.parentEdge] = true;
        }
    }
    for (std::size_t e = 0; e < edges; ++e)
        if (!bridge[e]) return e;
    return edges;
}

// Sets of nodes that keep the name the contraction gives them.
class NamedSets {
public:
    explicit NamedSets(std::size_t count) : m_parent(count), m_size(count, 1), m_name(count) {
        std::iota(m_parent.begin(), m_parent.end(), std::size_t{0});
        std::iota(m_name.begin(), m_name.end(), std::size_t{0});
    }

    std::size_t Root(std::size_t x) {
        std::size_t root = x;
        while (m_parent[root] != root)
            root = m_parent[root];
        while (m_parent[x] != root) {
            const std::size_t next = m_parent[x];
            m_parent[x] = root;
            x = next;
        }
        return root;
    }
    std::size_t NameOf(std::size_t x) { return m_name[Root(x)]; }

    // The set of `from` joins the set of `into`, which keeps its name.
    void MergeInto(std::size_t from, std::size_t into) {
        std::size_t a = Root(from);
        std::size_t b = Root(into);
        if (a == b) return;
        const std::size_t name = m_name[b];
        if (m_size[a] > m_size[b]) std::swap(a, b);
        m_parent[a] = b;
        m_size[b] += m_size[a];
        m_name[b] = name;
    }

private:
    std::vector<std::size_t> m_parent;
    std::vector<std::size_t> m_size;
    std::vector<std::size_t> m_name;
};

// The contraction of every branch but `looped`, in list order; the first branch
// that still joins the looped branch's two nodes when its turn comes closes the
// loop (later merges never touch a or b, so it stays that way).
std::size_t ClosingBranch(const BranchGraph& graph, std::size_t looped) {
    NamedSets sets(graph.nodeCount);
    const std::size_t a = static_cast<std::size_t>(graph.lo[looped]);
    const std::size_t b = static_cast<std::size_t>(graph.hi[looped]);
    const auto isEnd = [a, b](std::size_t n) { return n == a || n == b; };
    for (std::size_t m = 0; m < graph.lo.size(); ++m) {
        if (m == looped) continue;
        const std::size_t x = sets.NameOf(static_cast<std::size_t>(graph.lo[m]));
        const std::size_t y = sets.NameOf(static_cast<std::size_t>(graph.hi[m]));
        if (!isEnd(x)) sets.MergeInto(x, y);
        else if (!isEnd(y)) sets.MergeInto(y, x);
        else if (x != y) return m;
    }
    return graph.lo.size(); // not reached for a branch on a cycle
}

} // namespace

OverDefinedBranch FindOverDefinedBranch(const std::vector<SourceBranch>& branches) {
    const std::size_t n = branches.size();
    for (std::size_t i = 0; i < n; ++i)
        if (branches[i].lo == branches[i].hi) return {OverDefinition::Shorted, i, i};

    // Paralleled: the first branch whose pair occurs again, with its next occurrence.
    std::vector<std::size_t> byPair(n);
    std::iota(byPair.begin(), byPair.end(), std::size_t{0});
    std::sort(byPair.begin(), byPair.end(), [&branches](std::size_t p, std::size_t q) {
        const SourceBranch& a = branches[p];
        const SourceBranch& b = branches[q];
        if (a.lo != b.lo) return a.lo < b.lo;
        if (a.hi != b.hi) return a.hi < b.hi;
        return p < q;
    });
    std::size_t first = n;
    std::size_t second = n;
    for (std::size_t k = 1; k < n; ++k) {
        const SourceBranch& a = branches[byPair[k - 1]];
        const SourceBranch& b = branches[byPair[k]];
        if (a.lo != b.lo || a.hi != b.hi) continue;
        if (k >= 2) {
            const SourceBranch& before = branches[byPair[k - 2]];
            if (before.lo == a.lo && before.hi == a.hi) continue; // not the group's first pair
        }
        if (byPair[k - 1] < first) {
            first = byPair[k - 1];
            second = byPair[k];
        }
    }
    if (first < n) return {OverDefinition::Paralleled, second, first};

    if (n < 3) return {};
    const BranchGraph graph(branches);
    const std::size_t looped = FirstBranchOnCycle(graph);
    if (looped == n) return {};
    const std::size_t closing = ClosingBranch(graph, looped);
    if (closing == n) return {};
    return {OverDefinition::Loop, closing, looped};
}

std::wstring DescribeSourceBranch(std::wstring_view name, bool sentenceStart) {
    std::wstring upper;
    ToUpperWString(upper, name.data(), name.size());
    const bool inductor = !upper.empty() && upper.front() == L'L';
    std::wstring text = inductor ? (sentenceStart ? L"Inductor " : L"inductor ")
                                 : (sentenceStart ? L"Voltage source " : L"voltage source ");
    return text + upper;
}

std::wstring OverDefinedMessage(const std::vector<SourceBranch>& branches, const OverDefinedBranch& finding) {
    const auto first = [&] { return DescribeSourceBranch(branches[finding.reported].name, true); };
    const auto second = [&] { return DescribeSourceBranch(branches[finding.other].name, false); };
    switch (finding.kind) {
    case OverDefinition::None:
        return {};
    case OverDefinition::Shorted:
        return FormatWide(L"{:s} is shorted making an over-defined circuit matrix...\n"
                          L"You will need to correct the circuit or add some series resistance.",
                          first());
    case OverDefinition::Paralleled:
        return FormatWide(L"{:s} and {:s} are paralleled making an over-defined circuit matrix.\n"
                          L"You will need to correct the circuit or add some series resistance.",
                          first(), second());
    case OverDefinition::Loop:
        return FormatWide(L"{:s} is in a loop involving {:s} and other\n"
                          L"voltage sources and/or inductors making an over-defined circuit matrix.\n\n"
                          L"You will need to correct the circuit or add some series resistance.",
                          first(), second());
    }
    return {};
}

template <class T> int CKTsetNodeInitial(int passThrough, CKTnode<T>& node, int kind, RealOf<T> value) {
    if (kind == kNodeInitialNodeset) {
        node.nodeset = value;
        node.flags |= kNodeNodesetGiven;
    } else if (kind == kNodeInitialIc) {
        node.ic = value;
        node.flags |= kNodeIcGiven;
    }
    return passThrough;
}

template <class T> bool CKTanyIcGiven(CKTcircuit<T>* ckt) {
    for (const CKTnode<T>& node : ckt->CKTnodes)
        if ((node.flags & kNodeIcGiven) && node.ic != 0) return true;
    for (const IcNodePair& pair : ckt->icNodePairs)
        if (pair.value != 0) return true;
    return false;
}

template <class T> bool CKTnodePairHasIc(CKTcircuit<T>* ckt, std::uint32_t a, std::uint32_t b) {
    for (const IcNodePair& pair : ckt->icNodePairs)
        if (pair.nodeA == a || pair.nodeA == b || pair.nodeB == a || pair.nodeB == b) return true;
    bool metA = false;
    bool metB = false;
    for (const CKTnode<T>& node : ckt->CKTnodes) {
        if (node.number != a && node.number != b) continue;
        if (node.flags & kNodeIcGiven) return true;
        metA = metA || node.number == a;
        metB = metB || node.number == b;
        if (metA && metB) return false;
    }
    return false;
}

#define TARVEX_TOPOLOGY_CHECKS(T)                                                                            \
    template int CKTsetNodeInitial(int, CKTnode<T>&, int, RealOf<T>);                                        \
    template bool CKTanyIcGiven(CKTcircuit<T>*);                                                             \
    template bool CKTnodePairHasIc(CKTcircuit<T>*, std::uint32_t, std::uint32_t);
TARVEX_TOPOLOGY_CHECKS(solver_traits::Binary64T)
TARVEX_TOPOLOGY_CHECKS(solver_traits::Binary80T)
#undef TARVEX_TOPOLOGY_CHECKS

} // namespace tarvex
