/*
 * Ties saved preference keys to the variables that hold them and copies the stored values across
 * for a run. One table of keys and pointers drives the loading: its entries point into the
 * caller's InterfaceVars or at g_randomizeSeed, and the pointer's type picks how the stored text
 * is read. Separate helpers bound the solver's thread count and seed the C library's generator
 * from the clock.
 */
#include "frontend/base/run_preferences.h"

#include "engine/core/interface_vars.h"
#include "frontend/base/settings_file.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace tarvex {

bool g_randomizeSeed = false;

// The entries hold raw pointers into `vars`, so the table must not outlive it. Changing a key
// leaves values saved under the old one unread.
std::vector<PreferenceEntry> RunPreferenceTable(InterfaceVars& vars) {
    return {
        {"SaveDeviceCurrents", &vars.SaveDeviceCurrents},
        {"SaveSubcircuitNodeVoltages", &vars.SaveSubcircuitNodeVoltages},
        {"SaveSubcircuitDeviceCurrents", &vars.SaveSubcircuitDeviceCurrents},
        {"SaveOneCurrentPerDevice", &vars.SaveOneCurrentPerDevice},
        {"TSKtrtol", &vars.TSKtrtol},
        {"PrintListing", &vars.PrintListing},
        {"NoJFETtempAdjIsr", &vars.NoJFETtempAdjIsr},
        {"DampInductors", &vars.DampInductors},
        {"RandomizeSeed", &g_randomizeSeed},
        // The rest of the Control Panel's engine settings, kept across restarts too.
        {"WaveWindowSize", &vars.plotWinSize},
        {"WaveRelTol", &vars.plotRelTol},
        {"WaveAbsVoltTol", &vars.plotVnTol},
        {"WaveAbsCurrentTol", &vars.plotAbsTol},
        {"WaveCompress", &vars.compressRaw},
        {"WaveCompressMode2", &vars.compressionGate},
        {"AsciiRawFile", &vars.asciiRaw},
        {"SaveInternalDeviceVoltages", &vars.SaveInternalDeviceVoltages},
        {"Threads", &vars.threads},
        {"MatrixCompiler", &vars.SPICEcompiler},
        {"TSKgmin", &vars.TSKgmin},
        {"TSKabstol", &vars.TSKabstol},
        {"TSKreltol", &vars.TSKreltol},
        {"TSKchgtol", &vars.TSKchgtol},
        {"TSKvoltTol", &vars.TSKvntol},
        {"TSKsstol", &vars.TSKsstol},
        {"TSKminDeltaGmin", &vars.TSKmindeltagmin},
        {"Accept3K4", &vars.accept3K4},
        {"OpOpIter", &vars.NoOpIter},
        {"SkipGminStepping", &vars.SkipGminStepping},
        {"ModifiedTrap", &vars.modifiedTrap},
        {"TrapIntegration", &vars.TrapIntegration},
        {"InductorRserDefaultZero", &vars.InductorRserDefaultZero},
        {"MinCapRatio", &vars.MinCapRatio},
    };
}

void ReadRunPreferences(const SavedSettings& settings, InterfaceVars& vars) {
    for (const PreferenceEntry& entry : RunPreferenceTable(vars)) LoadPreference(settings, entry);
}

// 0 gives 1, so there is at least one thread; 6 stays 6 and 64 becomes 16.
std::uint32_t SolverThreadCount(std::uint32_t processors) { return std::clamp<std::uint32_t>(processors, 1, 16); }

void ReseedRandomGeneratorForRun() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    const unsigned seconds = static_cast<unsigned>(ms / 1000);
    const unsigned millis = static_cast<unsigned>(ms % 1000);
    // The low 20 bits of the seconds move up 6 bits to make room for the 16 ms step, which is at
    // most 999 >> 4 = 62 and so stays below 64. Two runs within the same step get the same seed.
    std::srand(((seconds & 0xFFFFFu) << 6) + (millis >> 4));
    (void)std::rand();
}

} // namespace tarvex
