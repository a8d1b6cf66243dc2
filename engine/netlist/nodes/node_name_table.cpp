// Node-name table operations and the node-usage statistics. Every node token of
// every card passes FindOrCreateNode, so a known name costs one hash look-up on
// a view of the token and no copy; only a new name is copied into the map.
#include "engine/netlist/nodes/node_name_table.h"

#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hierarchy_names.h"
#include "engine/netlist/subckt/net_alias.h"

namespace tarvex {

namespace {

// A name passes through unchanged when there is no circuit or the circuit has no owner, since the
// aliases are reached through the owner. FindOrCreateNode and FindNode both come through here, so
// a token is renamed alike whether it is being entered or looked up.
template <class T> std::wstring_view ApplyAliases(CKTcircuit<T>* ckt, std::wstring_view name) {
    return ckt && ckt->owner ? ResolveNetAlias(name, OwnerOf(ckt)) : name;
}

} // namespace

template <class T> ParseTables<T>& CurrentParseTables(SolverGlobals<T>& g) {
    if (!g.circuitDeck || !g.circuitDeck->parseTables) RaiseInternalError(0);
    return *g.circuitDeck->parseTables;
}

template <class T>
std::pair<CKTnode<T>*, std::wstring_view> FindOrCreateNode(CKTcircuit<T>* ckt, const wchar_t* name,
                                                           std::size_t length, ParseTables<T>& tables,
                                                           bool hidden, bool* existed) {
    // The order matters: the annotation goes first so that the aliases are matched against the
    // bare name, and the ground test comes last so that a name aliased to "gnd" also ends as "0".
    std::wstring_view canonical = ApplyAliases(ckt, CutPinAnnotation(std::wstring_view(name, length)));
    if (canonical == L"gnd") canonical = L"0";

    auto it = tables.nodeNames.find(canonical);
    // Elements of an unordered_map stay in place when it rehashes, so the reference taken below
    // and the views handed to callers hold until the entry is erased.
    if (it == tables.nodeNames.end()) it = tables.nodeNames.emplace(std::wstring(canonical), nullptr).first;

    // An entry registered without a record counts as absent: it gets its record now.
    CKTnode<T>*& record = it->second;
    const bool known = record != nullptr;
    if (!known) {
        record = CKTmkNode(ckt, std::wstring_view(it->first));
        if (hidden) record->flags |= kNodeFloatExempt;
    } else {
        // The mention that makes the record is not counted, so three mentions of a node add 2
        // here. ReportNodeUsage adds the missing one when it prints.
        ++record->uses;
        // One visible mention ends the exemption: a later hidden mention adds a use but does not
        // set the bit again.
        if (!hidden) record->flags &= static_cast<std::uint8_t>(~kNodeFloatExempt);
    }
    if (existed) *existed = known;
    return {record, std::wstring_view(it->first)};
}

template <class T>
NodeLookup<T> FindNode(CKTcircuit<T>* ckt, std::wstring_view name, ParseTables<T>& tables) {
    const std::wstring_view canonical = ApplyAliases(ckt, CutPinAnnotation(name));
    const auto it = tables.nodeNames.find(canonical);
    if (it == tables.nodeNames.end()) return {};
    // `found` can be true with a null `node`, for a name registered without a record, so callers
    // must test the pointer as well.
    return {true, it->second, std::wstring_view(it->first)};
}

template <class T>
std::pair<bool, std::wstring_view> IsKnownNodeName(CKTcircuit<T>*, std::wstring_view name,
                                                   ParseTables<T>& tables) {
    const std::wstring_view cut = CutPinAnnotation(name);
    // The view returned is of the caller's own text and not of a table key, so it lives only as
    // long as that text, unlike the one from FindNode.
    return {tables.nodeNames.find(cut) != tables.nodeNames.end(), cut};
}

template <class T>
std::pair<CKTnode<T>*, std::wstring_view> InsertNodeName(std::wstring_view name, ParseTables<T>& tables,
                                                         CKTnode<T>* record) {
    auto it = tables.nodeNames.find(name);
    // A name registered without a record also gives null here, just like a new name, and `record`
    // is then not stored.
    if (it != tables.nodeNames.end()) return {it->second, std::wstring_view(it->first)};
    it = tables.nodeNames.emplace(std::wstring(name), record).first;
    return {nullptr, std::wstring_view(it->first)};
}

// An entry that already has a record wins and the circuit is not touched. Otherwise
// CKTsetGroundName supplies the ground record, and the table is filled in only when that call does
// not report a ground named before. The view returned is the record's own name, which then need
// not equal `name`.
template <class T>
std::pair<CKTnode<T>*, std::wstring_view> BindGroundNodeName(CKTcircuit<T>* ckt, std::wstring_view name,
                                                             ParseTables<T>& tables) {
    const auto it = tables.nodeNames.find(name);
    if (it != tables.nodeNames.end() && it->second) return {it->second, std::wstring_view(it->second->name)};
    auto [alreadyNamed, ground] = CKTsetGroundName(ckt, name);
    if (!alreadyNamed) {
        if (it != tables.nodeNames.end())
            it->second = ground;
        else
            tables.nodeNames.emplace(std::wstring(name), ground);
    }
    return {ground, std::wstring_view(ground->name)};
}

std::wstring SplitAnnotatedName(std::wstring& token) {
    const std::size_t open = token.find(kPinNoteOpen);
    if (open == std::wstring::npos) return {};
    std::wstring note;
    const std::size_t close = token.find(kPinNoteClose, open + 1);
    // For "a«b»c" the note is "b" and the token becomes "a"; what follows the closing mark is
    // dropped. Without a closing mark the token is still cut.
    if (close != std::wstring::npos) note = token.substr(open + 1, close - open - 1);
    token.resize(open);
    return note;
}

// The two modes share g.topNodes: the call with a circuit fills it and the call without one prints
// it. It holds plain pointers into the circuit's node container, so the nodes must still exist,
// unmoved, when the list is written.
template <class T> CKTnode<T>* ReportNodeUsage(SolverGlobals<T>& g, CKTcircuit<T>* ckt) {
    auto& top = g.topNodes;
    if (!ckt) {
        LogWrite(g, FormatWide(L" --- Top {:d} Node Usage ---\n", 10));
        for (const CKTnode<T>* node : top) {
            if (!node) break;
            LogWrite(g, FormatWide(L"{:6d}] {:s}\n", static_cast<std::uint64_t>(node->uses) + 1,
                                   node->name.empty() ? std::wstring(L"???") : node->name));
        }
        LogWrite(g, L"\n");
        return nullptr;
    }

    // Cleared before any return, so a circuit without nodes or with a named reference node leaves
    // an empty list, and the later report has a heading only.
    top.fill(nullptr);
    if (ckt->CKTnodes.empty()) return nullptr;
    CKTnode<T>* ground = &ckt->CKTnodes.front();

    CKTnode<T>* choice = nullptr;
    if (!ckt->referenceNode.empty()) {
        const std::uint32_t number = CKTnodeNumberByName(ckt, ckt->referenceNode);
        choice = number == kNoNodeNumber ? nullptr : CKTnodeByNumber(ckt, number);
        if (!choice)
            RaiseTarvexErrorStr(L"Unknown solver frame of reference choice: \"{:s}\"\n", ckt->referenceNode);
    } else {
        top[0] = ground;
        for (CKTnode<T>& node : ckt->CKTnodes) {
            for (std::size_t slot = 0; slot < top.size(); ++slot) {
                // The list is kept sorted by falling use. With uses 5 and 3 in place, a node with
                // 4 stops at slot 1 and pushes the 3 down. Equal counts keep the earlier node
                // ahead, so another node must have strictly more uses than ground to become the
                // choice.
                if (top[slot] && top[slot]->uses >= node.uses) continue;
                for (std::size_t k = top.size() - 1; k > slot; --k)
                    top[k] = top[k - 1];
                top[slot] = &node;
                break;
            }
        }
        choice = top[0];
    }
    if (choice == ground) return choice;

    // The terminals are renumbered while the chosen record still has its old number, because that
    // pass swaps this number with 0. Only then do the two records trade: a choice numbered 7
    // becomes 0 and ground becomes 7.
    ckt->referenceRecord = choice;
    CKTrenumberReference(ckt);
    ground->number = choice->number;
    choice->number = 0;
    return choice;
}

#define TARVEX_NODE_NAMES(T)                                                                                 \
    template ParseTables<T>& CurrentParseTables(SolverGlobals<T>&);                                          \
    template std::pair<CKTnode<T>*, std::wstring_view> FindOrCreateNode(                                     \
        CKTcircuit<T>*, const wchar_t*, std::size_t, ParseTables<T>&, bool, bool*);                          \
    template NodeLookup<T> FindNode(CKTcircuit<T>*, std::wstring_view, ParseTables<T>&);                     \
    template std::pair<bool, std::wstring_view> IsKnownNodeName(CKTcircuit<T>*, std::wstring_view,           \
                                                                ParseTables<T>&);                            \
    template std::pair<CKTnode<T>*, std::wstring_view> InsertNodeName(std::wstring_view, ParseTables<T>&,    \
                                                                      CKTnode<T>*);                          \
    template std::pair<CKTnode<T>*, std::wstring_view> BindGroundNodeName(CKTcircuit<T>*, std::wstring_view, \
                                                                          ParseTables<T>&);                  \
    template CKTnode<T>* ReportNodeUsage(SolverGlobals<T>&, CKTcircuit<T>*);
TARVEX_NODE_NAMES(solver_traits::Binary64T)
TARVEX_NODE_NAMES(solver_traits::Binary80T)

} // namespace tarvex
