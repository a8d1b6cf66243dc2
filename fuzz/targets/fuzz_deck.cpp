// A netlist deck from its bytes down to the circuit: the stages of one pass that
// read outside input (reading with includes, .param and .func, substitution,
// subcircuit expansion, the flat deck and the element cards).
#include "fuzz/targets/fuzz_targets.h"
#include "fuzz/targets/fuzz_state.h"

#include "engine/core/tarvex_error.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/flat_deck.h"
#include "engine/netlist/deck/netlist_reader.h"
#include "engine/netlist/params/param_collect.h"
#include "engine/netlist/params/param_substitute.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/subckt_expand.h"

#include <cstdio>
#include <vector>

namespace tarvex::fuzz {

int FuzzDeck(const std::uint8_t* data, std::size_t size) {
    FuzzRun run;
    auto& g = run.g;
    const std::string path = WriteScratchFile(data, size, ".cir");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    CardListOwner params, funcs, steps, aliases;
    CardListOwner deck;
    try {
        Card *p = nullptr, *f = nullptr, *s = nullptr, *a = nullptr;
        Card* read = nullptr;
        try {
            read = ReadNetlist(g, file, L"fuzz.cir", &p, &f, &s, &a);
        } catch (...) {
            params.reset(p), funcs.reset(f), steps.reset(s), aliases.reset(a);
            throw;
        }
        deck.reset(read);
        params.reset(p), funcs.reset(f), steps.reset(s), aliases.reset(a);
        std::fclose(file);
        file = nullptr;
        if (!deck) return 0;

        std::vector<ParamTableElement> table;
        CollectParams(table, g, params.get(), funcs.get());
        ResolveParams(g, table);
        SubstituteParams(g, deck->next, table);
        Card* const body = deck->next;
        deck->next = nullptr;
        CardListOwner expanded(ExpandSubcircuits(g, body, table));
        const std::wstring title = deck->text ? deck->text : L"";
        ParseFlatDeck(g, expanded.release(), title, nullptr, nullptr, L"fuzz.cir");
    } catch (const TarvexError&) {
    }
    if (file) std::fclose(file);
    std::remove(path.c_str());
    return 0;
}

} // namespace tarvex::fuzz
