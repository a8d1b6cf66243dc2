// A netlist deck from its bytes through the run of one deck: reading with
// includes, .param and .func, .step passes, aliases and POLY sources, per-step
// rewriting, subcircuit expansion, the flat deck and the element cards, the
// circuit check and the run's error trap and teardown.
#include "fuzz/targets/fuzz_targets.h"
#include "fuzz/targets/fuzz_state.h"

#include "engine/netlist/solver_globals.h"
#include "engine/run/spice_main.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace tarvex::fuzz {

int FuzzDeck(const std::uint8_t* data, std::size_t size) {
    FuzzRun run;
    const std::string path = WriteScratchFile(data, size, ".cir");
    std::error_code error;
    const std::filesystem::path cwd = std::filesystem::current_path(error);
    const std::string raw = path + ".raw";
    SpiceMain(path, raw, run.g);
    if (!error) std::filesystem::current_path(cwd, error);
    std::remove(path.c_str());
    std::remove(raw.c_str());
    // An operating point also leaves its own waveform file beside the run's.
    std::remove((path + ".op.raw").c_str());
    return 0;
}

} // namespace tarvex::fuzz
