// Reading a P card (or a Y card naming a coupled-line model): name, the n end-1 nodes, a
// reference node, the n end-2 nodes, a second reference node, the model name, and optionally
// `length` with a value. The line keeps its end nodes by name; the reference nodes are only
// made known to the circuit.
#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/lines/cpl/cpl_device.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/devices/scaffold/element_card.h"
#include "engine/expr/card_value.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/elements/card_model.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/models/model_definition.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <string>
#include <vector>

namespace tarvex {

namespace {

constexpr std::int32_t kCplCardTypes[] = {kCplType, -1};
constexpr DefaultModelForm kCplDefaultModel{kCplType, kDefaultModelByName, L"P"};

// Reads one token and looks it up as a terminal, moving the cursor past it. The name is taken from
// the terminal after the lookup, not before it.
template <class T>
std::wstring CardNode(CKTcircuit<T>* ckt, ParseTables<T>& tables, const wchar_t** cur) {
    CardTerminal<T> t;
    NextCardToken(&t.token, cur, true, nullptr);
    LookUpCardTerminal(ckt, tables, false, t);
    return t.token;
}

} // namespace

// The card does not state its conductor count, so it is read twice: the first pass counts the
// words up to `length` or the end, and the second starts again after the element name and shares
// them out as nodes and model name.
template <class T> void ParseCplCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    using R = RealOf<T>;
    const wchar_t* cur = card->text;
    const std::wstring name = ReadElementName(ckt, tables, card, &cur);
    const wchar_t* const afterName = cur;
    int tokens = 0;
    bool lengthGiven = false;
    R length = 0;
    for (std::wstring word;;) {
        NextCardToken(&word, &cur, true, nullptr);
        if (word.empty()) break;
        // The first word `length` ends the count wherever it stands, and nothing after its value
        // is read. A value that fails to parse leaves lengthGiven false.
        if (word == L"length") {
            int error = 0;
            length = ParseCardValue<T>(OwnerOf(ckt), &cur, &error, true, false);
            lengthGiven = error == 0;
            break;
        }
        ++tokens;
    }
    const std::wstring_view text(card->text);
    if (tokens < 4) RaiseTarvexErrorArgs(L"Syntax error in coupled transmission line statement: \"{:s}\"", text);
    // A full card has 2n + 3 words: 7 words give (7 - 2) / 2 = 2 conductors, the division dropping
    // the half. An even count is one word short: 6 also give 2, the nodes use up all six, and the
    // model name check below raises the error.
    const int n = (tokens - 2) / 2;
    // Checked before any node is looked up; the line's matrices and per-conductor arrays have this
    // fixed size.
    if (n > kCplMaxConductors) RaiseTarvexErrorArgs(L"Number of KSPICE cpl lines exceeded {:d}\n", kCplMaxConductors);

    cur = afterName;
    std::vector<std::wstring> pos, neg;
    for (int i = 0; i < n; ++i) pos.push_back(CardNode(ckt, tables, &cur));
    CardNode(ckt, tables, &cur);
    for (int i = 0; i < n; ++i) neg.push_back(CardNode(ckt, tables, &cur));
    // The returned name is dropped, but the call must stay: it moves the cursor on to the model
    // name.
    CardNode(ckt, tables, &cur);
    std::wstring modelName;
    NextCardToken(&modelName, &cur, true, nullptr);
    if (modelName.empty() || modelName == L"length")
        RaiseTarvexErrorArgs(L"Missing model name in CPL statement: \"{:s}\"", text);
    const ModelLookupResult found = LookupInstanceModel(ckt, modelName, tables, kCplCardTypes, 0.0, 0.0);
    card->message = found.Message();
    ModelHandle model = kNoModel;
    // An unknown model does not stop the card: the lookup's message stays on it and the line gets
    // the default model.
    if (!found.definition) {
        model = CardDefaultModel(ckt, tables, kCplDefaultModel);
    } else if (found.definition->deviceType != static_cast<std::uint32_t>(kCplType)) {
        card->message = INPerrCat(card->message, L"incorrect model type");
        // Leaves before the instance is created, though the card's nodes have already been looked
        // up.
        return;
    } else {
        model = static_cast<ModelHandle>(found.definition->modelHandle);
    }
    GENinstance* instance = CKTcrtElt(ckt, model, name.data(), name.size()).first;
    SetCardParam(ckt, card, L"dimension", ParamVariant<T>(std::int64_t{n}), kCplType, instance);
    // The cast holds because the model is either the default of the coupled-line type or one whose
    // type was checked above.
    auto& here = static_cast<CPLinstance<T>&>(*instance);
    here.posNodeNames = std::move(pos);
    here.negNodeNames = std::move(neg);
    if (lengthGiven) SetCardParam(ckt, card, L"length", ParamVariant<T>(length), kCplType, instance);
}

template void ParseCplCard(CKTcircuit<solver_traits::Binary64T>*, ParseTables<solver_traits::Binary64T>&,
                           Card*);
template void ParseCplCard(CKTcircuit<solver_traits::Binary80T>*, ParseTables<solver_traits::Binary80T>&,
                           Card*);

} // namespace tarvex
