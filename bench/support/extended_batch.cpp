// A developer's batch run in extended precision: `extended_batch DECK` runs the
// deck as `tarvex -b` does, but through the long double engine, writing DECK.raw
// and DECK.log beside it. scripts/same_outputs.py takes it with --runner, so that a
// change meant to keep every result is checked in both number types.
#include "engine/core/interface_vars.h"
#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/engine_install.h"
#include "engine/run/spice_main.h"
#include "frontend/base/start_up_state.h"

#include <cstdio>
#include <filesystem>
#include <string>

using namespace tarvex;

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != "-b") {
        std::fprintf(stderr, "usage: extended_batch -b DECK\n");
        return 2;
    }
    InstallEngine();
    SolverGlobalsUnion* state = CreateSolverGlobals();
    SolverGlobals<solver_traits::Binary80T>& g = *state;
    InterfaceVars& vars = g;
    SetStartUpFolders();
    const std::filesystem::path deck = std::filesystem::absolute(argv[2]);
    std::filesystem::path base = deck;
    base.replace_extension();
    vars.marchState = 0;
    HandLibraryFoldersToEngine(g);
    std::FILE* log = std::fopen((base.string() + ".log").c_str(), "wb");
    if (!log) return 2;
    vars.outputFile = log;
    const int result = SpiceMain<solver_traits::Binary80T>(deck.string(), base.string() + ".raw", g);
    vars.outputFile = nullptr;
    std::fclose(log);
    return result == 0 ? 0 : 255;
}
