// The shared state of the fuzz targets.
#include "fuzz/targets/fuzz_state.h"

#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/engine_install.h"
#include "engine/run/run_reset.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

namespace tarvex::fuzz {

namespace {

SolverGlobals<solver_traits::Binary64T>& State() {
    InstallEngine();
    return *CreateSolverGlobals();
}

// Expansion stops far below the fuzzer's memory limit: an input that grows a deck
// is found out by the budget, not by the limit.
constexpr std::uint64_t kFuzzExpansionBudget = std::uint64_t{128} << 20;

void Reset(SolverGlobals<solver_traits::Binary64T>& g) {
    g.outputFile = nullptr;
    ResetRun(g);
    g.logFile = nullptr;
    g.expansionMemoryBudget = kFuzzExpansionBudget;
}

} // namespace

FuzzRun::FuzzRun() : g(State()) { Reset(g); }
FuzzRun::~FuzzRun() { Reset(g); }

std::string WriteScratchFile(const std::uint8_t* data, std::size_t size, const char* suffix) {
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/tarvex-fuzz-" + std::to_string(getpid()) + suffix;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

std::wstring WideText(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    bytes = bytes.substr(0, bytes.find('\0'));
    return Utf8ToWide(bytes);
}

} // namespace tarvex::fuzz
