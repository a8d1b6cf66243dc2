// AKO chains are resolved without recursion: the chain of unbuilt definitions
// is collected from the element's model down to a built or plain base, then
// built from the base outwards. The depth limit therefore costs heap, not the
// stack of the thread that reads the deck.
#include "engine/netlist/models/model_lookup.h"

#include "engine/circuit/circuit.h"
#include "engine/core/callbacks.h"
#include "engine/core/raise_format.h"
#include "engine/core/repeated_notices.h"
#include "engine/core/text_cursor.h"
#include "engine/devices/registry/circuit_store.h"
#include "engine/devices/registry/device_descriptor.h"
#include "engine/devices/registry/device_descriptor_table.h"
#include "engine/devices/registry/device_table.h"
#include "engine/devices/registry/param_by_name.h"
#include "engine/expr/card_value.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/elements/element_dispatch.h"
#include "engine/netlist/elements/param_value_reader.h"
#include "engine/netlist/models/model_find.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hier_names.h"

#include <vector>

namespace tarvex {

namespace {

// Turns a model name into a built model, creating it on first use. ResolveInstanceModel finds the
// definition, follows its AKO bases into a chain, then creates each model from the base outwards
// and has ApplyModelCardParams read the rest of its card. The handle and the built flag are kept
// in the ModelDefinition, so a later lookup of the same definition returns at once. A name without
// a definition ends in NotFound, which reports, asks or stays silent depending on the prompt flag
// and on whether there is a window.
template <class T> ModelLookupResult NotFound(SolverGlobals<T>& g, std::wstring_view name, bool prompt) {
    ModelLookupResult r;
    r.missingName.assign(name);
    if (!prompt) return r;
    if (!g.callBacks->HasWindow())
        RaiseTarvexErrorStr(L" Unable to find definition of model \"{:s}\"\n", name);
    if (!g.callBacks->AskMissingModel(L"", name)) CancelDeckWalk(g);
    return r;
}

// Applies the parameter words that follow the type word on a `.model` card.
template <class T>
std::wstring ApplyModelCardParams(CKTcircuit<T>* ckt, ParseTables<T>& tables, const ModelDefinition& def,
                                  GENmodel* model, const wchar_t* cursor) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const DeviceDescriptor<T>* desc = DeviceDescriptorTable<T>()[def.deviceType];
    const std::int32_t rows = static_cast<std::int32_t>(desc->modelParamCount);
    std::wstring messages;
    // A card with a huge number of bad words lists only the first few of them.
    RepeatedNotice listed;
    const auto note = [&](const std::wstring& message) {
        if (listed.Listed()) messages = INPerrCat(messages, message);
    };
    // Measured once: the card may hold millions of parameters.
    const std::wstring_view cardText(def.card->text);
    std::wstring word;
    for (;;) {
        // The cursor is shared by all readers in this loop, each going on where the last one
        // stopped; an empty word marks the end of the card.
        NextCardToken(&word, &cursor, true, nullptr);
        if (word.empty()) break;
        const ParameterRow* row = nullptr;
        for (std::int32_t i = 0; i < rows; ++i)
            if (word == desc->modelParams[i].name) {
                row = &desc->modelParams[i];
                break;
            }
        // Tested before the "level" case below, so a device whose own table has a "level" row gets
        // the value as an ordinary parameter.
        if (row) {
            ParamVariant<T> value;
            ReadParamValue(value, g, ckt, &cursor, row->valueType, tables, cardText);
            // The order matters: a value that could not be read is never handed to the device.
            // Both failures give the same message, and reading goes on with the next word.
            if (!HasValue(value) || DEVcallTypeOp6(ckt, model, row->id, &value) != 0)
                note(FormatWide(L"model \"{:s}\", no such input parameter \"{:s}\"", def.name, word));
            continue;
        }
        if (word == L"level") {
            // The level already chose the device type: its value is only stepped over.
            int error = 0;
            ParseCardValue(g, &cursor, &error, true, false);
            continue;
        }
        // A word starting like a number is a stray value and is passed over without a message.
        // word[0] exists because an empty word has already ended the loop.
        if (std::wstring_view(L".+-0123456789%").find(word[0]) != std::wstring_view::npos) continue;
        // Also skipped silently; a number after such a word then falls to the test above. compare
        // accepts words shorter than four characters, which simply do not match.
        if (word.compare(0, 4, L"lot/") == 0 || word.compare(0, 4, L"dev/") == 0) continue;
        note(FormatWide(L"* Unrecognized parameter \"{:s}\" -- ignored", word));
    }
    // The notices left out of the list are summed up in one closing line.
    if (listed.Unlisted()) {
        std::wstring more = listed.UnlistedText(FormatWide(L"* model \"{:s}\", messages", def.name));
        more.pop_back(); // the card's message lines carry no line break of their own
        messages = INPerrCat(messages, more);
    }
    return messages;
}

} // namespace

// Works in two phases: the first loop only collects unbuilt definitions, the second creates the
// models. A missing base is therefore noticed before any model of the chain is created.
template <class T>
ModelLookupResult ResolveInstanceModel(CKTcircuit<T>* ckt, std::wstring_view name, ParseTables<T>& tables,
                                       int depth, bool prompt, const std::int32_t* types, double L,
                                       double W) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    struct Step {
        ModelDefinition* def;
        std::wstring baseName; // empty for a definition that is not AKO
        const wchar_t* params; // the card text at its type word
    };
    // Runs from the element's own model at the front to the deepest unbuilt base at the back.
    std::vector<Step> chain;
    ModelDefinition* built = nullptr;
    std::wstring current(name);
    for (;; ++depth) {
        // Starting from depth 0, the passes 0 to 8192 are allowed and the next one raises. This is
        // also what ends a circular chain: a card naming itself as base stays unbuilt while the
        // chain is collected, so it would be found again forever.
        if (depth > kMaxAkoDepth) RaiseTarvexError(L"Infinite recursion in \"AKO:\" model processing.");
        // The element's type list, L and W are applied to the bases too, so a base may itself be
        // picked by its size bin.
        const std::size_t pos = FindModelDefinition(g.modelDefinitions, current, types, L, W);
        if (pos == kNoDefinition) return NotFound(g, current, prompt); // also for a missing AKO base
        ModelDefinition* def = &g.modelDefinitions.At(pos);
        // A built definition already holds the values of its own bases, so the chain need not go
        // deeper.
        if (def->built) {
            built = def;
            break;
        }
        const wchar_t* cursor = def->card->text;
        std::wstring word;
        NextCardToken(&word, &cursor, true, nullptr); // ".model"
        NextCardToken(&word, &cursor, true, nullptr); // the model name
        // No blanks are skipped here: the test relies on NextCardToken leaving the cursor on the
        // first character of the next word.
        if (std::wstring_view(cursor).substr(0, 4) == L"ako:") {
            NextCardToken(&word, &cursor, true, nullptr);
            // The cursor now stands after the "ako:" word, where the card's own type word and
            // parameters follow. "ako:nm" gives the base name "nm".
            chain.push_back({def, word.substr(4), cursor});
            current = word.substr(4);
            continue;
        }
        chain.push_back({def, std::wstring(), cursor});
        break;
    }
    // Happens only when the first definition found was already built.
    if (chain.empty()) return ModelLookupResult{built, std::wstring()};

    ModelDefinition* base = built;
    // Goes from back to front. For a based on b and b on c, all unbuilt, the order is c, b, a, and
    // each finished definition becomes the base of the next.
    for (std::size_t i = chain.size(); i-- > 0;) {
        Step& s = chain[i];
        ModelDefinition& def = *s.def;
        ModelHandle templ = kNoModel;
        if (!s.baseName.empty()) {
            // The new model takes its base as template, so both must be of the same device type.
            if (!base || base->deviceType != def.deviceType)
                RaiseTarvexErrorStrWStr(
                    L"AKO syntax error: different types referenced between \"{:s}\" and \"{:s}\"", def.name,
                    s.baseName);
            templ = static_cast<ModelHandle>(base->modelHandle);
        }
        std::wstring modelName = def.name;
        const ModelHandle handle =
            CKTmodCrt(ckt, static_cast<std::int32_t>(def.deviceType), modelName, templ);
        if (handle == kNoModel) RaiseInternalError(127);
        def.modelHandle = static_cast<std::int32_t>(handle);
        GENmodel* model = CircuitDevices(ckt).ModelAt(handle);
        std::wstring messages = ApplyModelCardParams(ckt, tables, def, model, s.params);
        // Set after the parameters are applied, so an error raised while reading them leaves the
        // definition marked as not built.
        def.built = 1;
        // Replaces the card's earlier message, also when there is nothing to report.
        def.card->message = std::move(messages);
        base = &def;
    }
    // The front is the definition the caller asked for; the others were built only as its bases.
    return ModelLookupResult{chain.front().def, std::wstring()};
}

std::wstring ModelLookupResult::Message() const {
    if (definition) return std::wstring();
    return FormatWide(L" Unable to find definition of model \"{:s}\"\n", missingName);
}

template <class T>
ModelLookupResult LookupInstanceModel(CKTcircuit<T>* ckt, std::wstring_view name, ParseTables<T>& tables,
                                      const std::int32_t* types, double L, double W) {
    return ResolveInstanceModel(ckt, name, tables, 0, true, types, L, W);
}

// Differs from LookupInstanceModel only for a missing definition, which it returns without asking
// or raising. Too deep a chain or a type mismatch still stops the run.
template <class T>
ModelLookupResult LookupInstanceModelQuiet(CKTcircuit<T>* ckt, std::wstring_view name, ParseTables<T>& tables,
                                           const std::int32_t* types, double L, double W) {
    return ResolveInstanceModel(ckt, name, tables, 0, false, types, L, W);
}

bool IsModelUsed(const SolverGlobalsCommon& g, std::wstring_view name) {
    return IsModelUsedIn(g.modelDefinitions, name);
}

// The length sets the end of the name, so it may be a piece of a longer text.
bool ModelNameExists(const SolverGlobalsCommon& g, const wchar_t* name, std::size_t length) {
    return ModelNameExistsIn(g.modelDefinitions, std::wstring_view(name, length));
}

bool ModelNameMatches(const SolverGlobalsCommon& g, const wchar_t* name, std::size_t length, double L,
                      double W) {
    return ModelNameMatchesIn(g.modelDefinitions, std::wstring_view(name, length), L, W);
}

// The template bodies live in this source file, so each number type used elsewhere has to be
// instantiated here.
#define TARVEX_MODEL_LOOKUP(T)                                                                               \
    template ModelLookupResult ResolveInstanceModel(CKTcircuit<T>*, std::wstring_view, ParseTables<T>&, int, \
                                                    bool, const std::int32_t*, double, double);              \
    template ModelLookupResult LookupInstanceModel(CKTcircuit<T>*, std::wstring_view, ParseTables<T>&,       \
                                                   const std::int32_t*, double, double);                     \
    template ModelLookupResult LookupInstanceModelQuiet(CKTcircuit<T>*, std::wstring_view, ParseTables<T>&,  \
                                                        const std::int32_t*, double, double);
TARVEX_MODEL_LOOKUP(solver_traits::Binary64T)
TARVEX_MODEL_LOOKUP(solver_traits::Binary80T)

} // namespace tarvex
