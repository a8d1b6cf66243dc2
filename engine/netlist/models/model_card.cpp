// The `.model` reader. Words are card tokens (separated by blanks, tabs, '(',
// ')', ',' and '='); the level is the number after the last parameter named
// "level", read from the words after the model type.
#include "engine/netlist/models/model_card.h"

#include "engine/circuit/circuit.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/registry/device_kind_table.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/card_value_helpers.h"
#include "engine/netlist/models/model_types.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/subckt_models.h"

#include <string>

namespace tarvex {

// Enters `.model` cards into the solver's list of model definitions. ParseModelCard splits off the
// name, an optional ako base and the type, lets ChooseModelType turn type and level into a device
// type, and may rewrite the card text before calling AddModelDefinition. That function settles
// duplicates and, for binnable types, adds the bin's base name and size limits. The definition
// keeps the card pointer, so the card must live as long as the entry is used.
void AddModelDefinition(SolverGlobalsCommon& g, std::wstring_view name, std::wstring_view akoBase,
                        std::int32_t deviceType, Card* card) {
    ModelDefinitionList& list = g.modelDefinitions;
    const std::uint32_t letter = DEVtypeLetter(static_cast<std::uint32_t>(deviceType));
    if (const auto* same = list.ByName(name)) {
        for (std::size_t pos : *same) {
            // Models of different device letters may share a name; only an equal letter makes a
            // duplicate.
            if (DEVtypeLetter(list.At(pos).deviceType) != letter) continue;
            if (!IsBuiltinModelName(name, deviceType))
                LogWrite(g, FormatWide(L"Warning: Multiple definitions of model \"{:s}\" Type: {:s}\n", name,
                                       DEVtypeName(static_cast<std::uint32_t>(deviceType))));
            // The first definition stays and the later one is dropped, without a warning for
            // built-in names.
            return;
        }
    }
    ModelDefinition d;
    d.name.assign(name);
    d.akoBaseName.assign(akoBase);
    d.deviceType = static_cast<std::uint32_t>(deviceType);
    d.card = card;
    const std::size_t dot = name.rfind(L'.');
    // The last dot splits the name: "nch.3" has the base "nch" and "a.b.2" the base "a.b". A name
    // like ".3" has nothing before the dot and is not treated as a bin.
    if (IsBinnableModelType(deviceType) && dot != std::wstring_view::npos && dot >= 1) {
        d.binBaseName.assign(name.substr(0, dot));
        const wchar_t* text = card ? card->text : nullptr;
        d.lmin = FindKeywordValue(g, text, L"lmin", 0);
        d.lmax = FindKeywordValue(g, text, L"lmax", 1);
        d.wmin = FindKeywordValue(g, text, L"wmin", 0);
        d.wmax = FindKeywordValue(g, text, L"wmax", 1);
    }
    list.Add(std::move(d));
}

template <class T> void ParseModelCard(CKTcircuit<T>* ckt, Card* card, ParseTables<T>&) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const wchar_t* cursor = card->text;
    std::wstring keyword, name, type;
    NextCardToken(&keyword, &cursor, true, nullptr);
    NextCardToken(&name, &cursor, true, nullptr);
    NextCardToken(&type, &cursor, true, nullptr);

    std::wstring akoBase;
    // In "ako:base npn" the base is "base" and the next word, "npn", is the type. A blank right
    // after the colon leaves the base empty and the card is refused.
    if (type.compare(0, 4, L"ako:") == 0) {
        akoBase = type.substr(4);
        if (akoBase.empty()) {
            LogWriteNotice(g, FormatWide(L"Incorrect \"AKO:\" syntax in \"{:s}\"\n", MessageText(card)));
            return;
        }
        NextCardToken(&type, &cursor, true, nullptr);
        if (type.empty()) {
            LogWriteNotice(g, FormatWide(L"Incorrect \"AKO:\" syntax in \"{:s}\"\n", MessageText(card)));
            return;
        }
    }
    // A card without a type is passed over without a message.
    if (type.empty()) return;

    // A level on a card whose type does not depend on it is a parameter like any
    // other: it is not read here, so a text there is no number error. Only the
    // parameters are searched, so a model named "level" names no level.
    const std::int64_t level = ModelTypeDependsOnLevel(type) ? ModelLevelFromText(g, cursor) : 1;
    const ModelTypeChoice choice = ChooseModelType(type, level);
    switch (choice.outcome) {
    case ModelTypeOutcome::Chosen:
        break;
    case ModelTypeOutcome::BjtVbic95:
        LogWrite(g, FormatWide(L"Model {:s}: Using VBIC99(level 9) for VBIC95(level 4)\n", name));
        break;
    // As with VBIC95, the model is still registered, under the device type that ChooseModelType
    // returned.
    case ModelTypeOutcome::BjtUnknownLevel:
        LogWriteNotice(g, FormatWide(L"Ignoring Unknown BJT level: {:d}\n", level));
        break;
    case ModelTypeOutcome::UnknownMosLevel:
        LogWriteNotice(g, FormatWide(L"Unknown MOS level: {:d}\n", level));
        return;
    case ModelTypeOutcome::UnknownVdmosLevel:
        RaiseTarvexErrorArgs(L"Unknown VDMOS level: {:d}", level);
    case ModelTypeOutcome::UnknownType:
        LogWriteNotice(g, FormatWide(L"Unknown model type \"{:s}\" -- ignored\n", type));
        return;
    }

    if (choice.rewriteKeyword) {
        // The cursor points into the old card text, so the new text must be complete before the
        // old one is replaced. An ako prefix is not written back; the base lives on only in
        // akoBase.
        const std::wstring text = FormatWide(L".model {:s} {:s} {:s}", name, choice.rewriteKeyword, cursor);
        ReplaceCardText(card, SizedWcsdup(text.c_str()));
    }
    // Comes after the rewrite, because the bin limits are searched in the card's current text.
    AddModelDefinition(g, name, akoBase, choice.deviceType, card);
}

template void ParseModelCard(CKTcircuit<solver_traits::Binary64T>*, Card*,
                             ParseTables<solver_traits::Binary64T>&);
template void ParseModelCard(CKTcircuit<solver_traits::Binary80T>*, Card*,
                             ParseTables<solver_traits::Binary80T>&);

} // namespace tarvex
