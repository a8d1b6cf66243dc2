// The .nodeset and .ic card readers. Items: V(node)=value, V(a,b)=value and, on
// .ic, I(inductor)=value. A value that cannot be read ends the run; a word that
// is no item is reported in the card's messages and ends the card.
#include "engine/control/ic_nodeset_cards.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/topology_checks.h"
#include "engine/control/control_card_reader.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/analysis_device_hooks.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/elements/element_dispatch.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

// Moves the type letter of an element inside subcircuits to the front: "x1:x2:l3" becomes
// "l:x1:x2:3". Gives an empty string when there is no colon or nothing follows the last one, which
// the caller takes as "keep the name as it is".
std::wstring FlatElementName(std::wstring_view name) {
    const std::size_t colon = name.rfind(L':');
    if (colon == std::wstring_view::npos || colon + 1 >= name.size()) return {};
    std::wstring flat;
    flat.reserve(name.size() + 1);
    flat.push_back(name[colon + 1]);
    flat.push_back(L':');
    flat.append(name.substr(0, colon));
    flat.push_back(L':');
    flat.append(name.substr(colon + 2));
    return flat;
}

// Keeps a nodeset whose node is not known when the card is read. The name is copied, because the
// reader's string lives only for one item. Nothing is merged: a name given twice makes two
// entries.
template <class T> void CKTaddNodesetByName(CKTcircuit<T>* ckt, std::wstring_view name, double value) {
    ckt->CKTnodesetByName.push_back(NamedNodeValue{std::wstring(name), value});
}

template <class T> void CKTaddIcByName(CKTcircuit<T>* ckt, std::wstring_view name, double value) {
    ckt->CKTicByName.push_back(NamedNodeValue{std::wstring(name), value});
}

// Stores the two names and the value only; the other members of the entry keep their initial
// state.
template <class T>
void CKTaddNodesetPair(CKTcircuit<T>* ckt, std::wstring_view a, std::wstring_view b, double value) {
    NodesetPair<T>& pair = ckt->nodesetPairs.emplace_back();
    pair.value = value;
    pair.nameA.assign(a);
    pair.nameB.assign(b);
}

template <class T>
void CKTaddIcPair(CKTcircuit<T>* ckt, std::wstring_view a, std::wstring_view b, double value) {
    IcNodePair& pair = ckt->icNodePairs.emplace_back();
    pair.value = value;
    pair.nameA.assign(a);
    pair.nameB.assign(b);
}

namespace {

// After "v": the cursor stands at "(" and a ',' comes before the ')'.
bool AtNodePair(const wchar_t* p) {
    if (*p != L'(') return false;
    for (++p; *p && *p != L')'; ++p)
        if (*p == L',') return true;
    return false;
}

// The names are kept even when ok is false, since the error message quotes them.
struct NodePairItem {
    std::wstring a;
    std::wstring b;
    double value = 0;
    bool ok = false;
};

// Takes the tokens in card order: first name, second name, value. The value is read before the
// names are tested for being empty, and is then narrowed to double.
template <class T> NodePairItem ReadNodePair(ControlCardReader<T>& r) {
    NodePairItem item;
    item.a = r.PlainToken();
    item.b = r.PlainToken();
    RealOf<T> x = 0;
    item.ok = r.ReadReal(x) && !item.a.empty() && !item.b.empty();
    item.value = static_cast<double>(x);
    return item;
}

// A V(a,b)=value item where the cursor stands at one: handed to `add`, or
// refused with the card's trouble message. False when no pair stands there.
template <class T>
bool TakeNodePair(ControlCardReader<T>& r, std::wstring_view trouble,
                  void (*add)(CKTcircuit<T>*, std::wstring_view, std::wstring_view, double)) {
    if (!AtNodePair(r.Cursor())) return false;
    const NodePairItem pair = ReadNodePair(r);
    // Both names fill the one placeholder of the message, which then reads "V(a,b)".
    if (!pair.ok) RaiseTarvexErrorStr(trouble, pair.a + L"," + pair.b);
    add(r.Circuit(), pair.a, pair.b, pair.value);
    return true;
}

// The record of a name the node table holds, through the look-up that also
// counts the mention as a use; null when the two disagree.
template <class T> CKTnode<T>* KnownNode(ControlCardReader<T>& r, const std::wstring& name) {
    bool existed = false;
    CKTnode<T>* node =
        FindOrCreateNode(r.Circuit(), name.c_str(), name.size(), r.Tables(), false, &existed).first;
    return existed ? node : nullptr;
}

} // namespace

// Each item begins with a one-letter word, "v" or "i", and its branch reads the rest. A node
// already in the table gets its value at once; another is stored by name.
template <class T> void ReadNodesetCard(ControlCardReader<T>& r) {
    static constexpr std::wstring_view kTrouble = L"Trouble parsing nodeset condition for V({:s})";
    CKTcircuit<T>* ckt = r.Circuit();
    for (std::wstring item = r.Token(); !item.empty(); item = r.Token()) {
        if (item == L"v") {
            if (TakeNodePair(r, kTrouble, &CKTaddNodesetPair<T>)) continue;
            const std::wstring name = r.PlainToken();
            RealOf<T> x = 0;
            if (IsKnownNodeName(ckt, name, r.Tables()).first) {
                CKTnode<T>* node = KnownNode(r, name);
                // The table has just reported the name as known, so a null here means the two
                // look-ups disagree. With T::kExtended set this is an internal error; otherwise it
                // is logged and the node from a second look-up is used.
                if (!node) {
                    if constexpr (T::kExtended) RaiseInternalError(125);
                    LogWrite(r.Globals(),
                             FormatWide(L"Internal Error: Unknown node in .nodeset card: {:s}\n", name));
                    bool existed = false;
                    node =
                        FindOrCreateNode(ckt, name.c_str(), name.size(), r.Tables(), false, &existed).first;
                }
                if (!r.ReadReal(x)) RaiseTarvexErrorStr(kTrouble, name);
                // A known node receives the value in the solver's own precision, while the by-name
                // list below holds doubles.
                CKTsetNodeInitial<T>(0, *node, kNodeInitialNodeset, x);
            } else {
                if (!r.ReadReal(x)) RaiseTarvexErrorStr(kTrouble, name);
                CKTaddNodesetByName(ckt, name, static_cast<double>(x));
            }
        } else if (item == L"i") {
            // A current has no nodeset: its name is dropped, and its value then
            // comes up as an item of its own and ends the card.
            r.Token();
        } else {
            // The rest of the card is dropped, but items read before the bad word stay in force.
            r.Message(L" Error: .nodeset syntax error.\n");
            break;
        }
    }
}

// Follows ReadNodesetCard for voltages, and adds inductor currents. An unreadable value or a
// current of another element ends the run, whereas an inductor that is not found is only logged.
template <class T> void ReadIcCard(ControlCardReader<T>& r) {
    static constexpr std::wstring_view kTroubleV = L"Trouble parsing initial condition value for V({:s})";
    CKTcircuit<T>* ckt = r.Circuit();
    for (std::wstring item = r.Token(); !item.empty(); item = r.Token()) {
        if (item == L"v") {
            if (TakeNodePair(r, kTroubleV, &CKTaddIcPair<T>)) continue;
            const std::wstring name = r.PlainToken();
            RealOf<T> x = 0;
            // The value is read ahead of the look-up, so a bad value ends the run before the node
            // is counted as used.
            if (!r.ReadReal(x)) RaiseTarvexErrorStr(kTroubleV, name);
            if (IsKnownNodeName(ckt, name, r.Tables()).first) {
                CKTnode<T>* node = KnownNode(r, name);
                if (!node) RaiseInternalError(126);
                CKTsetNodeInitial<T>(0, *node, kNodeInitialIc, x);
            } else {
                CKTaddIcByName(ckt, name, static_cast<double>(x));
            }
        } else if (item == L"i") {
            std::wstring name = r.PlainToken();
            // Brings the type letter to the front for the test below: "x1:l3" becomes "l:x1:3" and
            // passes, "x1:r3" becomes "r:x1:3" and is refused. A plain "l1" has no colon and stays
            // unchanged.
            if (std::wstring flat = FlatElementName(name); !flat.empty()) name = std::move(flat);
            if (name.empty() || name[0] != L'l')
                RaiseTarvexError(L"Only inductor currents or node voltages may be specified on a .ic line");
            RealOf<T> x = 0;
            if (!r.ReadReal(x))
                RaiseTarvexErrorStr(L"Trouble parsing initial condition current for I({:s})", name);
            const auto setIc = DeviceHooks<T>().INDsetIc;
            // A hook that is not set is treated like an inductor that was not found: the item is
            // logged and the card goes on.
            if (!setIc || !setIc(ckt, name, static_cast<double>(x)))
                LogWrite(r.Globals(), FormatWide(L".ic: Inductor \"{:s}\" not found -- ignoring\n", name));
        } else {
            // Also a word of more than one character, such as vx(a).
            r.Message(L" Error: .ic syntax error.\n");
            break;
        }
    }
    // Stands behind the loop, when no more tokens are taken from the card, and is also reached
    // after a syntax error, as the break leaves only the loop. Cards with origin 0 or without text
    // are left alone.
    Card* card = r.TheCard();
    if (card->origin != 0 && card->text) BlankBinaryCard(card->text);
}

// The templates are defined in this source file, so other files can link only to the types
// instantiated here. A further solver type needs its own line below, and a new public template its
// own entry in the macro.
#define TARVEX_IC_NODESET_CARDS(T)                                                                           \
    template void CKTaddNodesetByName(CKTcircuit<T>*, std::wstring_view, double);                            \
    template void CKTaddIcByName(CKTcircuit<T>*, std::wstring_view, double);                                 \
    template void CKTaddNodesetPair(CKTcircuit<T>*, std::wstring_view, std::wstring_view, double);           \
    template void CKTaddIcPair(CKTcircuit<T>*, std::wstring_view, std::wstring_view, double);                \
    template void ReadNodesetCard(ControlCardReader<T>&);                                                    \
    template void ReadIcCard(ControlCardReader<T>&);
TARVEX_IC_NODESET_CARDS(solver_traits::Binary64T)
TARVEX_IC_NODESET_CARDS(solver_traits::Binary80T)

} // namespace tarvex
