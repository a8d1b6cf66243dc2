// The ".mach" block reader: the opening card's trip time, then state, rule and
// output cards up to ".endmach", in any order. A block without outputs has no
// effect; one with outputs becomes an instance named "Machine" under the deck's
// one "Machine" model. Two cases the block form would let through are refused
// here, since the run could do nothing sensible with them: a rule whose new
// state is "*" (it has no state to move to) and a block with outputs but no
// state (the quantity "state" would have nothing to read).
#include "engine/circuit/node_table.h"
#include "engine/core/number_format.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/special/machine/machine_device.h"
#include "engine/expr/behavioral_parser.h"
#include "engine/expr/parse_tree.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/elements/card_model.h"
#include "engine/netlist/elements/element_dispatch.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <cwchar>
#include <string>
#include <utility>

namespace tarvex {

namespace {

// The parse tables' slot of the deck's one Machine model, a slot of its own: a
// default model of another kind found there would take the block's instance.
constexpr std::size_t kMachineModelSlot = 21;
constexpr std::wstring_view kOwner = L"machine";

// Past the card's keyword and the blanks after it.
const wchar_t* AfterKeyword(const wchar_t* text) {
    const wchar_t* p = text;
    while (*p && !IsCardWhite(*p))
        ++p;
    return SkipCardWhite(p);
}

[[noreturn]] void RaiseAtCard(std::wstring_view format, const Card* card) {
    RaiseTarvexErrorStr(format, MessageText(card));
}

template <class T>
ExprOwner<T> ReadExpression(CKTcircuit<T>* circuit, ParseTables<T>& tables, const wchar_t* p) {
    ExprOwner<T> tree;
    ParseBehavioralExpression(tree, &p, circuit, tables, kOwner, 0);
    return tree;
}

template <class T> double ReadTripTime(SolverGlobals<T>& g, const Card* opening) {
    const wchar_t* p = AfterKeyword(opening->text);
    if (std::wcsncmp(p, L"tripdt", 6) == 0) {
        p = SkipCardWhite(p + 6);
        if (*p == L'=') ++p;
        p = SkipCardWhite(p);
    }
    return INPevaluate(g, p, std::wcslen(p));
}

template <class T> MachineState ReadState(SolverGlobals<T>& g, const Card* card) {
    MachineState state;
    const wchar_t* p = AfterKeyword(card->text);
    NextCardToken(&state.name, &p, true, nullptr);
    if (state.name.empty()) RaiseAtCard(L"Missing state name in \"{:s}\"\n", card);
    while (IsCardWhite(*p) || *p == L'=')
        ++p;
    if (!*p) RaiseAtCard(L"Missing state value in \"{:s}\"\n", card);
    state.value = INPevaluate(g, p, std::wcslen(p));
    return state;
}

// "(a, b)": a "(" first, a ")" after it, a "," between them and something
// other than blanks between the "," and the ")".
bool TwoNodeForm(const wchar_t* p) {
    if (*p != L'(') return false;
    const wchar_t* close = std::wcschr(p, L')');
    if (!close) return false;
    const wchar_t* comma = std::wcschr(p, L',');
    if (!comma || comma > close) return false;
    for (const wchar_t* q = comma + 1; q < close; ++q)
        if (!IsCardWhite(*q)) return true;
    return false;
}

template <class T> std::int32_t NodeByName(CKTcircuit<T>* circuit, const std::wstring& name) {
    const std::uint32_t n = CKTnodeNumberByName(circuit, name);
    return n == kNoNodeNumber ? -1 : static_cast<std::int32_t>(n);
}

template <class T>
MachineOutput<T> ReadOutput(CKTcircuit<T>* circuit, ParseTables<T>& tables, const Card* card) {
    MachineOutput<T> output;
    const wchar_t* p = AfterKeyword(card->text);
    const bool twoNodes = TwoNodeForm(p);
    std::wstring name;
    NextCardToken(&name, &p, true, nullptr);
    output.posNode = NodeByName(circuit, name);
    if (twoNodes) {
        NextCardToken(&name, &p, true, nullptr);
        output.negNode = NodeByName(circuit, name);
    }
    if (output.posNode < 0 || output.negNode < 0)
        RaiseAtCard(L"Bad output node names given in \"{:s}\"\n", card);
    while (IsCardWhite(*p) || *p == L')')
        ++p;
    output.expression = ReadExpression(circuit, tables, p);
    if (!output.expression) RaiseAtCard(L"Bad output expression given in \"{:s}\"\n", card);
    return output;
}

// A rule as read: its condition and the names of its two states.
template <class T> struct RuleText {
    ExprOwner<T> condition;
    std::wstring from;
    std::wstring to;
    const Card* card = nullptr;
};

template <class T> RuleText<T> ReadRule(CKTcircuit<T>* circuit, ParseTables<T>& tables, const Card* card) {
    RuleText<T> rule;
    rule.card = card;
    const wchar_t* p = AfterKeyword(card->text);
    NextCardToken(&rule.from, &p, true, nullptr);
    if (rule.from.empty()) RaiseAtCard(L"Missing old state name in \"{:s}\"\n", card);
    NextCardToken(&rule.to, &p, true, nullptr);
    if (rule.to.empty()) RaiseAtCard(L"Missing new state name in \"{:s}\"\n", card);
    rule.condition = ReadExpression(circuit, tables, SkipCardWhite(p));
    if (!rule.condition) RaiseAtCard(L"Bad rule expression given in \"{:s}\"\n", card);
    return rule;
}

} // namespace

template <class T>
const MachineState* MachineFindState(const Machineinstance<T>& here, std::wstring_view name) {
    if (name == L"*") return nullptr;
    for (const MachineState& state : here.states)
        if (state.name == name) return &state;
    RaiseTarvexErrorStr(L"Unknown machine state name: \"{:s}\"\n", name);
}

template <class T> void MachineSortRules(Machineinstance<T>& here) {
    std::vector<MachineRule<T>>& rules = here.rules;
    for (std::size_t pass = 1; pass < rules.size(); ++pass)
        for (std::size_t i = 0; i + 1 < rules.size(); ++i)
            if (rules[i + 1].from == nullptr && rules[i].from != nullptr) std::swap(rules[i], rules[i + 1]);
}

template <class T> Card* ParseMachineBlock(CKTcircuit<T>* circuit, ParseTables<T>& tables, Card* opening) {
    SolverGlobals<T>& g = OwnerOf(circuit);
    const double tripdt = ReadTripTime(g, opening);
    std::vector<MachineState> states;
    std::vector<RuleText<T>> rules;
    std::vector<MachineOutput<T>> outputs;
    Card* closing = opening->next;
    for (; closing && !IsEndMachCard(closing->text); closing = closing->next) {
        const wchar_t* text = closing->text;
        if (IsStateCard(text))
            states.push_back(ReadState(g, closing));
        else if (IsRuleCard(text))
            rules.push_back(ReadRule(circuit, tables, closing));
        else if (IsOutputCard(text))
            outputs.push_back(ReadOutput(circuit, tables, closing));
    }
    if (outputs.empty()) return closing;
    if (states.empty())
        RaiseAtCard(L"A machine with outputs needs at least one state in \"{:s}\"\n", opening);

    std::uint64_t& remembered = tables.defaultModels[kMachineModelSlot];
    if (remembered == ~std::uint64_t{0}) {
        std::wstring name = LookupHierName(g, L"", L"Machine");
        remembered = CKTmodCrt(circuit, kMachineType, name, kNoModel);
    }
    const InstanceHandle handle =
        CKTcrtElt(circuit, static_cast<ModelHandle>(remembered), L"Machine", 7).second;
    auto& here = static_cast<Machineinstance<T>&>(*CircuitDevices(circuit).InstanceAt(handle));
    here.states = std::move(states);
    here.outputs = std::move(outputs);
    here.rules.reserve(rules.size());
    for (RuleText<T>& text : rules) {
        MachineRule<T>& rule = here.rules.emplace_back();
        rule.condition = std::move(text.condition);
        rule.from = MachineFindState(here, text.from);
        rule.to = MachineFindState(here, text.to);
        if (!rule.to) RaiseAtCard(L"A rule needs a named new state in \"{:s}\"\n", text.card);
    }
    here.tripdt = tripdt;
    MachineSortRules(here);
    return closing;
}

#define TARVEX_MACHINE_BLOCK(T)                                                                              \
    template const MachineState* MachineFindState<T>(const Machineinstance<T>&, std::wstring_view);          \
    template void MachineSortRules<T>(Machineinstance<T>&);                                                  \
    template Card* ParseMachineBlock<T>(CKTcircuit<T>*, ParseTables<T>&, Card*);

TARVEX_MACHINE_BLOCK(solver_traits::Binary64T)
TARVEX_MACHINE_BLOCK(solver_traits::Binary80T)

} // namespace tarvex
