// The floating-node check. Groups are found with a union-find whose roots carry
// the group's label; merging two groups gives the merged group the label that
// relabelling the whole list pair by pair, in recording order, would leave on
// it (the first field's label, or 0 when either side is ground's group), so the
// groups, their labels and the order of the log lines are those of that
// relabelling at a cost near linear in the number of records.
#include "engine/netlist/nodes/floating_node.h"

#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/string_utils.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/nodes/floating_node_list.h"
#include "engine/netlist/solver_globals.h"
#include "engine/sparse/sparse_matrix.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace tarvex {

bool DcConnectionList::Add(std::int32_t first, std::int32_t second) {
    if (!m_index.insert(Key(first, second)).second) return false;
    m_records.push_back({first, second});
    return true;
}

void DcConnectionList::clear() {
    // The storage goes too: the set-up empties the list after its checks, and of a
    // large circuit it holds one record and one index entry per terminal pair.
    std::vector<DcConnection>().swap(m_records);
    std::unordered_set<std::uint64_t>().swap(m_index);
}

void DcConnectionList::resize(std::size_t n) {
    if (n >= m_records.size()) return;
    m_records.resize(n);
    m_index.clear();
    for (const DcConnection& r : m_records)
        m_index.insert(Key(r.first, r.second));
}

template <class T> void CKTconnectNodes(SolverGlobals<T>& g, std::int32_t a, std::int32_t b) {
    if (g.topologyCheck == 0) return;
    if (a == 0 && b == 0) return;
    if (a == b) {
        if (a < 1) return;
        b = -1;
    }
    g.DcConnections.Add(std::max(a, b), std::min(a, b));
}

template <class T> void NoteNoDcTerminal(SolverGlobals<T>& g, std::int32_t n) {
    if (n >= 1 && g.topologyCheck != 0) CKTconnectNodes(g, n, -1);
}

template <class T> void CKTclearConnections(SolverGlobals<T>& g) {
    g.DcConnections.clear();
}

template <class T> void CKTbeginConnections(SolverGlobals<T>& g) {
    g.DcConnections.clear();
    g.FloatingNodeStamps.clear();
}

namespace {

class GroupLabels {
public:
    explicit GroupLabels(std::span<const DcConnection> records) {
        m_slot.reserve(records.size() * 2);
        for (const DcConnection& r : records) {
            Slot(r.first);
            if (r.second != -1) Slot(r.second);
        }
    }

    std::int32_t LabelOf(std::int32_t value) { return m_label[Find(m_slot.at(value))]; }

    // The pair (a, b) of one record: b's group takes a's label unless b's group is
    // ground's; a group joined to ground's takes label 0.
    void Merge(std::int32_t firstValue, std::int32_t secondValue) {
        const std::uint32_t ra = Find(m_slot.at(firstValue));
        const std::uint32_t rb = Find(m_slot.at(secondValue));
        if (ra == rb) return;
        const std::int32_t a = m_label[ra];
        const std::int32_t b = m_label[rb];
        if (b != 0) {
            Join(ra, rb, a);
        } else if (a != 0) {
            Join(ra, rb, 0);
        }
    }

private:
    void Slot(std::int32_t value) {
        const auto [it, added] = m_slot.try_emplace(value, static_cast<std::uint32_t>(m_parent.size()));
        if (added) {
            m_parent.push_back(it->second);
            m_size.push_back(1);
            m_label.push_back(value);
        }
    }

    std::uint32_t Find(std::uint32_t i) {
        std::uint32_t root = i;
        while (m_parent[root] != root)
            root = m_parent[root];
        while (m_parent[i] != root) {
            const std::uint32_t next = m_parent[i];
            m_parent[i] = root;
            i = next;
        }
        return root;
    }

    void Join(std::uint32_t x, std::uint32_t y, std::int32_t label) {
        if (m_size[x] < m_size[y]) std::swap(x, y);
        m_parent[y] = x;
        m_size[x] += m_size[y];
        m_label[x] = label;
    }

    std::unordered_map<std::int32_t, std::uint32_t> m_slot;
    std::vector<std::uint32_t> m_parent;
    std::vector<std::uint32_t> m_size;
    std::vector<std::int32_t> m_label;
};

// Entry i: the elements (n,n), (n,0) and (0,n) of group i's node n. A node that
// no device gave a matrix row gets the trash element instead and so stays
// without a row: the dangling-source checks that follow refuse a current
// source on such a node, which the conductance would only hold at I / gfloat volts.
template <class T> void BuildFloatingNodeStamps(CKTcircuit<T>* ckt, const std::vector<std::int32_t>& groups) {
    auto& stamps = OwnerOf(ckt).FloatingNodeStamps;
    stamps.resize(groups.size());
    MatrixFrame<T>& matrix = *ckt->matrix;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const std::int32_t n = groups[i];
        const std::int32_t m = spHasRow(matrix, n) ? n : 0;
        stamps[i] = {spGetElement(matrix, m, m), spGetElement(matrix, m, 0), spGetElement(matrix, 0, m)};
    }
}

std::wstring LowerCase(std::wstring text) {
    for (wchar_t& c : text)
        c = ToLowerLatin1(c);
    return text;
}

} // namespace

void LabelDcGroups(std::span<const DcConnection> records, std::vector<DcConnection>& labelled) {
    GroupLabels groups(records);
    for (const DcConnection& r : records)
        if (r.first != -1 && r.second != -1) groups.Merge(r.first, r.second);
    labelled.resize(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const DcConnection& r = records[i];
        labelled[i].first = r.first == -1 ? -1 : groups.LabelOf(r.first);
        labelled[i].second = r.second == -1 ? -1 : groups.LabelOf(r.second);
    }
}

template <class T> bool CKTnodeHasIc(CKTcircuit<T>* ckt, std::uint32_t number) {
    for (const IcNodePair& pair : ckt->icNodePairs)
        if (pair.nodeA == number || pair.nodeB == number) return true;
    const CKTnode<T>* node = CKTnodeByNumber(ckt, number);
    return node && (node->flags & kNodeIcGiven) != 0;
}

template <class T> void CKTcheckFloatingNodes(CKTcircuit<T>* ckt) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const bool stamped = ckt->CKTgfloat > 0 && ckt->matrix != nullptr;

    std::vector<std::int32_t> groups;
    if (!g.DcConnections.empty()) {
        std::vector<DcConnection> labelled;
        LabelDcGroups(g.DcConnections.records(), labelled);
        for (const DcConnection& r : labelled) {
            if (r.first >= 1) groups.push_back(r.first);
            if (r.second >= 1 && r.second != r.first) groups.push_back(r.second);
        }
    }
    if (groups.empty()) {
        ckt->floatingNodeCount = 0;
        if (stamped) g.FloatingNodeStamps.clear();
        return;
    }
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());

    for (const std::int32_t n : groups) {
        const auto number = static_cast<std::uint32_t>(n);
        if (!CKTnodeIsFloatChecked(ckt, number)) continue;
        const std::wstring nodeName = LowerCase(CKTnodeNameRefByNumber(ckt, number));
        const std::wstring source = InstalledCardReaders<T>().currentSourceAtNode(ckt, number);
        if (source.empty()) {
            LogWrite(g, FormatWide(L"WARNING: Node {:s} is floating.\n", nodeName));
        } else if (CKTnodeHasIc(ckt, number)) {
            LogWrite(g, FormatWide(
                            L"WARNING: Node {:s} is floating and connected to current source {:s}.  It's .op "
                            L"solution is defined solely by a .ic statement.\n",
                            nodeName, LowerCase(source)));
        } else {
            LogWriteNotice(g,
                           FormatWide(L"ERROR: Node {:s} is floating and connected to current source {:s}\n",
                                      nodeName, LowerCase(source)));
        }
    }

    if (stamped) BuildFloatingNodeStamps(ckt, groups);
    LogWrite(g, L"\n");
    ckt->floatingNodeCount = static_cast<std::uint32_t>(groups.size());
}

#define TARVEX_FLOATING_NODE(T)                                                                              \
    template void CKTconnectNodes(SolverGlobals<T>&, std::int32_t, std::int32_t);                            \
    template void NoteNoDcTerminal(SolverGlobals<T>&, std::int32_t);                                         \
    template void CKTclearConnections(SolverGlobals<T>&);                                                    \
    template void CKTbeginConnections(SolverGlobals<T>&);                                                    \
    template void CKTcheckFloatingNodes(CKTcircuit<T>*);                                                     \
    template bool CKTnodeHasIc(CKTcircuit<T>*, std::uint32_t);
TARVEX_FLOATING_NODE(solver_traits::Binary64T)
TARVEX_FLOATING_NODE(solver_traits::Binary80T)

} // namespace tarvex
