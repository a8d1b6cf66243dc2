// Node-table operations: making card nodes, look-ups by number and by name, and the gshunt list. Look-ups by
// number go straight to the record's position and fall back to a walk only
// after a frame-of-reference change has swapped two numbers.
#include "engine/circuit/node_table.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/solver_state.h"
#include "engine/core/tarvex_error.h"
#include "engine/sparse/sparse_matrix.h"

namespace tarvex {

namespace {

} // namespace

// Builds the node table and answers questions about it. Records are appended at the end and
// numbered by position, so the first one made becomes ground with number 0; later calls find them
// by number or by name. The gshunt work runs in two steps: CKTgshuntSetup collects pointers to
// diagonal matrix elements into the owning solver state, and CKTgshuntLoad adds the conductance
// through them. The set-up therefore has to run after the nodes exist and before the load, on the
// matrix that the load is meant to change.
template <class T> CKTnode<T>& CKTappendNode(CKTcircuit<T>* ckt) {
    CKTnode<T>& node = ckt->CKTnodes.emplace_back();
    node.number = static_cast<std::uint32_t>(ckt->CKTnodes.size() - 1);
    return node;
}

// The ground record stays unnamed until CKTsetGroundName names it. Without this step the first
// card node would take number 0 and be treated as ground.
template <class T> void CKTensureGround(CKTcircuit<T>* ckt) {
    if (ckt->CKTnodes.empty()) CKTappendNode(ckt).flags = kNodeKindVoltage;
}

namespace {

// The gshunt list belongs to the solver state rather than to the circuit, so a missing owner is
// raised as an internal error ahead of the dereference.
template <class T> CircuitState<T>& OwnerOf(CKTcircuit<T>* ckt) {
    if (!ckt->owner) RaiseInternalError(0);
    return *ckt->owner;
}

} // namespace

// The text must begin at the '#', and the match is exact and case-sensitive: "#base" matches,
// "#Base" and "#base2" do not.
bool IsDeviceInternalNodeSuffix(const wchar_t* text, std::size_t length) {
    if (length == 0 || text[0] != L'#') return false;
    const std::wstring_view rest(text + 1, length - 1);
    static constexpr std::wstring_view kSuffixes[] = {
        L"collector", L"base", L"emitter", L"quasi", L"drain", L"gate", L"source", L"bulk",
        L"body",      L"i1",   L"i2",      L"int1",  L"int2",  L"internal", L"charge", L"b1",
        L"b2",        L"c1",   L"c2",      L"c3",    L"c4",    L"e1"};
    for (std::wstring_view s : kSuffixes)
        if (rest == s) return true;
    // At least one digit has to follow the prefix, and nothing but digits: "#hi3" passes, a bare
    // "#hi" fails the size test, and "#lo1x" is turned down at the x.
    if (rest.size() > 2 && (rest.starts_with(L"hi") || rest.starts_with(L"lo"))) {
        for (wchar_t c : rest.substr(2))
            if (c < L'0' || c > L'9') return false;
        return true;
    }
    return false;
}

// Names are not checked for duplicates: a second call with the same name makes a second record,
// while CKTnodeNumberByName keeps returning the first. On an empty table the new node gets number
// 1, after ground.
template <class T> CKTnode<T>* CKTmkNode(CKTcircuit<T>* ckt, std::wstring_view name) {
    CKTensureGround(ckt);
    CKTnode<T>& node = CKTappendNode(ckt);
    node.name.assign(name);
    node.flags = kNodeKindVoltage;
    return &node;
}

template <class T> std::pair<bool, CKTnode<T>*> CKTsetGroundName(CKTcircuit<T>* ckt, std::wstring_view name) {
    if (!ckt->CKTnodes.empty()) {
        CKTnode<T>& ground = ckt->CKTnodes.front();
        // An existing name wins and the new one is dropped; the caller learns this from .first.
        if (!ground.name.empty()) return {true, &ground};
        ground.name.assign(name);
        // Replaces the kind bits alone and keeps the .ic, .nodeset and floating-check bits: flags
        // 20 (.nodeset plus branch current) become 19 (.nodeset plus voltage).
        ground.flags = static_cast<std::uint8_t>((ground.flags & ~kNodeKindMask) | kNodeKindVoltage);
        ground.number = 0;
        return {false, &ground};
    }
    CKTnode<T>& ground = CKTappendNode(ckt);
    ground.name.assign(name);
    ground.flags = kNodeKindVoltage;
    return {false, &ground};
}

template <class T> CKTnode<T>* CKTnodeByNumber(CKTcircuit<T>* ckt, std::uint32_t number) {
    CKTnodeTable<T>& nodes = ckt->CKTnodes;
    // The position is trusted only if the record there still carries the number. If 0 and 5 were
    // swapped, position 5 holds number 0, so a look-up of 5 fails here and the walk finds it at
    // position 0.
    if (number < nodes.size() && nodes[number].number == number) return &nodes[number];
    for (CKTnode<T>& node : nodes)
        if (node.number == number) return &node;
    return nullptr;
}

template <class T> CKTnode<T>* CKTnodeFromNumber(CKTcircuit<T>* ckt, std::uint32_t number) {
    return CKTnodeByNumber(ckt, number);
}

template <class T> const std::wstring& CKTnodeNameRefByNumber(CKTcircuit<T>* ckt, std::uint32_t number) {
    static const std::wstring empty;
    const CKTnode<T>* node = CKTnodeByNumber(ckt, number);
    return node ? node->name : empty;
}

// The view borrows the record's characters, so it must not be kept across a change of that name.
// An unnamed record and an unknown number both give an empty view.
template <class T> std::wstring_view CKTnodeNameViewByNumber(CKTcircuit<T>* ckt, std::uint32_t number) {
    const CKTnode<T>* node = CKTnodeByNumber(ckt, number);
    return node ? std::wstring_view(node->name) : std::wstring_view();
}

template <class T> bool CKTnodeIsFloatChecked(CKTcircuit<T>* ckt, std::uint32_t number) {
    const CKTnode<T>* node = CKTnodeByNumber(ckt, number);
    return node && (node->flags & kNodeFloatExempt) == 0;
}

template <class T> std::uint32_t CKTnodeNumberByName(CKTcircuit<T>* ckt, std::wstring_view name) {
    // An empty name would otherwise match the first unnamed record, such as a ground not yet
    // named.
    if (name.empty()) return kNoNodeNumber;
    if (name == L"gnd") name = L"0";
    for (const CKTnode<T>& node : ckt->CKTnodes)
        if (node.name == name) return node.number;
    return kNoNodeNumber;
}

template <class T> bool CKTnodeTakesGshunt(const CKTnode<T>& node) {
    if (node.Kind() != kNodeKindVoltage) return false;
    // Only the part from the last '#' decides: "x1#a#drain" is judged by "#drain" and left out,
    // while "net#5" still takes the gshunt.
    const std::size_t hash = node.name.rfind(L'#');
    if (hash == std::wstring::npos) return true;
    return !IsDeviceInternalNodeSuffix(node.name.data() + hash, node.name.size() - hash);
}

template <class T> void CKTgshuntSetup(MatrixFrame<T>* matrix, CKTcircuit<T>* ckt) {
    if (!(ckt->gshunt > 0)) return; // also for a gshunt that is not a number
    auto& list = OwnerOf(ckt).gshuntDiagonals;
    std::size_t count = 0;
    // Counting first sizes the list in one go. Both passes must apply the same test, or slot would
    // run past the end or leave null entries behind.
    for (std::size_t i = 1; i < ckt->CKTnodes.size(); ++i)
        if (CKTnodeTakesGshunt(ckt->CKTnodes[i])) ++count;
    list.resize(count);
    std::size_t slot = 0;
    for (std::size_t i = 1; i < ckt->CKTnodes.size(); ++i) {
        const CKTnode<T>& node = ckt->CKTnodes[i];
        if (!CKTnodeTakesGshunt(node)) continue;
        // The matrix is addressed by the record's number, not by its position i, because the two
        // can differ after a swap.
        const auto n = static_cast<std::int32_t>(node.number);
        list[slot++] = spGetElement(*matrix, n, n);
    }
}

// The conductance is added on top of what the element holds, so each load needs freshly cleared or
// rewritten matrix values, or gshunt piles up. The test matches the one in the set-up, which
// leaves the list untouched when gshunt is not positive.
template <class T> void CKTgshuntLoad(CKTcircuit<T>* ckt) {
    if (!(ckt->gshunt > 0)) return;
    const typename T::Real g = static_cast<typename T::Real>(ckt->gshunt);
    for (typename T::Real* element : OwnerOf(ckt).gshuntDiagonals)
        *element += g;
}

// The template bodies are visible in this source file alone, so a new function needs a line here
// to link from elsewhere, for both number types.
#define TARVEX_NODE_TABLE(T)                                                                                 \
    template CKTnode<T>& CKTappendNode(CKTcircuit<T>*);                                                      \
    template void CKTensureGround(CKTcircuit<T>*);                                                           \
    template CKTnode<T>* CKTmkNode(CKTcircuit<T>*, std::wstring_view);                                       \
    template std::pair<bool, CKTnode<T>*> CKTsetGroundName(CKTcircuit<T>*, std::wstring_view);               \
    template CKTnode<T>* CKTnodeByNumber(CKTcircuit<T>*, std::uint32_t);                                     \
    template CKTnode<T>* CKTnodeFromNumber(CKTcircuit<T>*, std::uint32_t);                                   \
    template const std::wstring& CKTnodeNameRefByNumber(CKTcircuit<T>*, std::uint32_t);                      \
    template std::wstring_view CKTnodeNameViewByNumber(CKTcircuit<T>*, std::uint32_t);                       \
    template bool CKTnodeIsFloatChecked(CKTcircuit<T>*, std::uint32_t);                                      \
    template std::uint32_t CKTnodeNumberByName(CKTcircuit<T>*, std::wstring_view);                           \
    template bool CKTnodeTakesGshunt(const CKTnode<T>&);                                                     \
    template void CKTgshuntSetup(MatrixFrame<T>*, CKTcircuit<T>*);                                           \
    template void CKTgshuntLoad(CKTcircuit<T>*);
TARVEX_NODE_TABLE(solver_traits::Binary64T)
TARVEX_NODE_TABLE(solver_traits::Binary80T)

} // namespace tarvex
