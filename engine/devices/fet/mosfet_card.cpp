// Reading an M card. Token 5 is either the bulk node or, in the three-terminal
// form, the model; after a bulk node, tokens that do not name a MOSFET model
// are taken as the extra nodes 5 to 7 of a B3SOI or HiSIM-HV model.
#include "engine/devices/fet/mosfet_card.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/hier_display_names.h"
#include "engine/core/callbacks.h"
#include "engine/core/card_tokens.h"
#include "engine/core/raise_format.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/device_record_bases.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/card_value_helpers.h"
#include "engine/netlist/elements/element_dispatch.h"
#include "engine/netlist/elements/instance_params.h"
#include "engine/netlist/models/model_definition.h"
#include "engine/netlist/models/model_lookup.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hidden_names.h"
#include "engine/netlist/subckt/hier_names.h"

#include <array>
#include <string>

namespace tarvex {

namespace {

// Turns one M card into a circuit instance. The name and three nodes are read first, then the
// tokens after them are tried as model names to learn how many nodes the card has. The model found
// decides the device type, the instance is created from its handle, and the collected terminals
// are bound to it. A single cursor runs through the text, so it must stand just behind the model
// token when the parameters are parsed. Each terminal keeps its token, annotation, node and the
// name returned by the lookup until binding.
template <class T> struct MosTerminal {
    std::wstring token;
    std::wstring note;
    CKTnode<T>* node = nullptr;
    std::wstring_view canonical;
};

template <class T>
void LookUpNode(CKTcircuit<T>* ckt, ParseTables<T>& tables, bool hidden, MosTerminal<T>& t) {
    // The annotation is split off before the lookup and kept, since binding passes it on together
    // with the node.
    t.note = SplitAnnotatedName(t.token);
    auto [node, name] = FindOrCreateNode(ckt, t.token.data(), t.token.size(), tables, hidden, nullptr);
    t.node = node;
    t.canonical = name;
}

// Returns null when no MOSFET model fits. L and W take part in the lookup, so they must be known
// before the first call. The lookup's message is dropped here, which lets the parser try tokens
// that may turn out to be nodes.
template <class T>
ModelDefinition* FindMosfetModel(CKTcircuit<T>* ckt, ParseTables<T>& tables, const std::wstring& token,
                                 double L, double W) {
    return ResolveInstanceModel(ckt, token, tables, 0, false, MosfetDeviceTypes.data(), L, W).definition;
}

[[noreturn]] void RaiseExtraNodes(const std::wstring& name, int count) {
    std::wstring shown;
    HierVarNameCap(shown, name);
    RaiseTarvexErrorArgs(L"{:s}: Only a level 9 B3SOI can have {:d} nodes", shown, count);
}

// Needs a non-null definition. It decides for five and six nodes; seven are accepted for B3SOI
// alone, which the caller tests itself.
bool TakesExtraNodes(const ModelDefinition* d) {
    return d->deviceType == static_cast<std::uint32_t>(kHsmhvType) ||
           d->deviceType == static_cast<std::uint32_t>(kB3soiType);
}

// No model of that name: with a window the user may accept the default MOS1
// model (made once per parse), else the card stops the run.
template <class T>
ModelHandle AskForDefaultModel(CKTcircuit<T>* ckt, ParseTables<T>& tables, const std::wstring& name,
                               const std::wstring& messageName, double L, double W) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    std::wstring question;
    // The size is mentioned only when it differs from the defaults, that is, when it may explain
    // why no model fitted.
    if (L == g.defLDefault && W == g.defWDefault)
        question = FormatWide(L"{:s}: Can't find definition of model \"{:s}\"", name, messageName);
    else
        question = FormatWide(L"{:s}: Can't find definition of model \"{:s}\" L={:s} W={:s}", name, messageName,
                              FormatSIValue(g, L), FormatSIValue(g, W));
    if (!g.callBacks->HasWindow())
        RaiseTarvexErrorStr(L" Unable to find definition of model \"{:s}\"\n", messageName);
    if (!g.callBacks->AskMissingModel(question, L"")) CancelDeckWalk(g);
    std::uint64_t& slot = tables.defaultModels[kMosfetDefaultModelSlot];
    // All ones marks a default model not made yet. Later cards find the handle in the slot and
    // share that one model.
    if (slot == ~std::uint64_t{0}) {
        std::wstring defaultName = LookupHierName(g, L"", L"M");
        slot = CKTmodCrt(ckt, kMos1Type, defaultName, kNoModel);
    }
    return static_cast<ModelHandle>(slot);
}

// Drain, gate, source and (unless three-terminal) bulk; an instance of a
// HiSIM-HV or B3SOI model also takes its extra nodes, -1 where the card gave fewer.
template <class T>
void BindTerminals(SolverGlobals<T>& g, GENinstance* instance, std::array<MosTerminal<T>, 8>& t,
                   bool threeTerminal, std::int32_t type, int nodeCount) {
    for (int k = 1; k <= 3; ++k)
        SetRecordStringParm(g, instance, k, t[k].node, t[k].note.data(), t[k].note.size());
    // In the three-terminal form t[4] holds no node, so terminal 4 is not set here.
    if (!threeTerminal) SetRecordStringParm(g, instance, 4, t[4].node, t[4].note.data(), t[4].note.size());
    if (type != kHsmhvType && type != kB3soiType) return;
    // B3SOI has the extra terminals 5 to 7, HiSIM-HV only 5 and 6.
    const int extra = type == kB3soiType ? 3 : 2;
    for (int k = 5; k < 5 + extra; ++k) {
        // nodeCount includes the four basic nodes: a B3SOI card with nodeCount 6 binds 5 and 6 and
        // sets 7 to -1.
        if (k - 1 < nodeCount)
            SetRecordStringParm(g, instance, k, t[k].node, t[k].note.data(), t[k].note.size());
        else
            *instance->Terminal(k) = -1;
    }
}

} // namespace

// Returns kNoInstance when the model has the wrong type. Parameter errors are only added to
// card->message, and the instance created by then is still returned.
template <class T> InstanceHandle ParseMosfetCard(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const bool hidden = card->origin != 0;
    const wchar_t* cur = card->text;

    std::wstring name;
    NextCardToken(&name, &cur, true, nullptr);
    if (hidden) AddToHiddenList(g, name);

    std::array<MosTerminal<T>, 8> t{}; // 1 drain, 2 gate, 3 source, 4 bulk, 5-7 extra nodes
    static constexpr const wchar_t* kMissing[] = {
        L"Missing Drain node for {:s}", L"Missing Gate node for {:s}", L"Missing Source node for {:s}"};
    for (int k = 1; k <= 3; ++k) {
        NextCardToken(&t[k].token, &cur, true, nullptr);
        RequireCardToken(t[k].token, kMissing[k - 1], name);
        LookUpNode(ckt, tables, hidden, t[k]);
    }

    std::wstring token5, token6;
    NextCardToken(&token5, &cur, true, nullptr);
    RequireCardToken(token5, L"Missing bulk node or model value for {:s}", name);
    // Token 6 is read ahead to tell the two forms apart. In the three-terminal form it may already
    // be a parameter, so the cursor has to come back to this point.
    const wchar_t* const afterToken5 = cur;
    NextCardToken(&token6, &cur, true, nullptr);

    // The size is searched for ahead of the normal parameter parsing, because choosing a model
    // depends on it. The cursor itself does not move.
    const double L = FindKeywordValue(g, cur, L"l", g.defLDefault);
    const double W = FindKeywordValue(g, cur, L"w", g.defWDefault);

    const bool known5 = ModelNameMatches(g, token5.data(), token5.size(), L, W);
    ModelDefinition* entry5 = FindMosfetModel(ckt, tables, token5, L, W);
    std::wstring messageName = token5;

    std::wstring modelToken;
    ModelDefinition* entry = nullptr;
    int nodeCount = 4;
    // A known model name in position 5 is not enough, since a bulk node may share it: in "M1 d g s
    // nch nch" the first nch is the node and the second the model, unless the name resolves to a
    // VDMOS.
    const bool threeTerminal =
        known5 &&
        (token6.empty() || (entry5 && entry5->deviceType == static_cast<std::uint32_t>(kVdmos1Type)));
    if (threeTerminal) {
        modelToken = token5;
        // Source and bulk count as one node here, so the VDMOS check further down passes.
        t[4].canonical = t[3].canonical;
        entry = entry5;
        cur = afterToken5;
    } else {
        t[4].token = token5;
        LookUpNode(ckt, tables, hidden, t[4]);
        modelToken = token6;
        // Fixed before the loop moves modelToken on, so a missing model is reported under token 6.
        if (!token6.empty()) messageName = token6;

        // While the token read as the model names none, it is the next extra
        // node (token 6 is node 5, up to token 8 as node 7). The nodes are
        // looked up only once a model that takes that many has been found.
        entry = FindMosfetModel(ckt, tables, modelToken, L, W);
        // For "M1 d g s b e p soi", e becomes node 5 and p is tried as a model; then p becomes
        // node 6 and soi is found, leaving nodeCount at 6. If nothing is found by the third round,
        // nodes 5 to 7 stay without a lookup.
        for (int extra = 5; !entry && extra <= 7; ++extra) {
            t[extra].token = modelToken;
            NextCardToken(&modelToken, &cur, true, nullptr);
            entry = FindMosfetModel(ckt, tables, modelToken, L, W);
            nodeCount = extra;
            if (!entry) continue;
            const bool takes = extra == 7 ? entry->deviceType == static_cast<std::uint32_t>(kB3soiType)
                                          : TakesExtraNodes(entry);
            if (!takes) RaiseExtraNodes(name, extra);
            for (int k = 5; k <= extra; ++k)
                LookUpNode(ckt, tables, hidden, t[k]);
        }
    }

    // Matches the default model that AskForDefaultModel creates; with no definition found, this
    // type also governs binding and parameter parsing.
    std::int32_t type = kMos1Type;
    ModelHandle handle = kNoModel;
    if (!entry) {
        // FindMosfetModel kept only the definition, so the lookup is repeated to get the message
        // for the card.
        ModelLookupResult again =
            ResolveInstanceModel(ckt, modelToken, tables, 0, false, MosfetDeviceTypes.data(), L, W);
        card->message = again.Message();
        entry = again.definition;
        if (!entry) handle = AskForDefaultModel(ckt, tables, name, messageName, L, W);
    }
    if (entry) {
        type = static_cast<std::int32_t>(entry->deviceType);
        // A VDMOS card with four nodes is accepted as long as bulk and source resolve to the same
        // name.
        if (type == kVdmos1Type && t[4].canonical != t[3].canonical)
            RaiseTarvexErrorStr(
                L"MOSFET {:s}: the Vertical DMOS FET requires the source and bulk to be the same node.",
                name);
        // Refused before the instance is created, though the nodes looked up so far remain.
        if (!IsBinnableModelType(type)) {
            card->message =
                INPerrCat(card->message,
                          FormatWide(L"Incorrect model type: {:s}({:d}) for a MOSFET", modelToken, type));
            return kNoInstance;
        }
        handle = static_cast<ModelHandle>(entry->modelHandle);
    }

    auto [instance, instanceHandle] = CKTcrtElt(ckt, handle, name.data(), name.size());
    BindTerminals(g, instance, t, threeTerminal, type, nodeCount);

    // The same position as cur, reached through card->text because the parser needs a pointer to
    // writable text.
    wchar_t* params = card->text + (cur - card->text);
    RealOf<T> leading = 0;
    bool given = false;
    const std::wstring message =
        ParseInstanceParams(&params, ckt, type, instance, &leading, &given, tables, name);
    if (!message.empty()) card->message = INPerrCat(card->message, message);
    // A value without a name is parsed so that it can be reported; it is not applied to the
    // instance here.
    if (given)
        card->message = INPerrCat(card->message, L"Error:  No unlabeled parameter permitted for MOSFET's\n");
    return instanceHandle;
}

template InstanceHandle ParseMosfetCard(CKTcircuit<solver_traits::Binary64T>*,
                                        ParseTables<solver_traits::Binary64T>&, Card*);
template InstanceHandle ParseMosfetCard(CKTcircuit<solver_traits::Binary80T>*,
                                        ParseTables<solver_traits::Binary80T>&, Card*);

} // namespace tarvex
