// Stimulus files named on source cards: a PWL `file=` table and a wave file.
#include "fuzz/targets/fuzz_targets.h"
#include "fuzz/targets/fuzz_state.h"

#include "engine/core/tarvex_error.h"
#include "engine/devices/passive/wave_stimulus.h"
#include "engine/netlist/elements/pwl_reader.h"
#include "engine/netlist/solver_globals.h"

#include <cstdio>
#include <vector>

namespace tarvex::fuzz {

int FuzzPwlFile(const std::uint8_t* data, std::size_t size) {
    FuzzRun run;
    const std::string path = WriteScratchFile(data, size, ".pwl");
    const std::wstring card = L"file=\"" + WideText(reinterpret_cast<const std::uint8_t*>(path.data()), path.size()) +
                              L"\" 0 0";
    std::vector<double> list;
    try {
        const wchar_t* cursor = card.c_str();
        ReadPWLList(run.g, &cursor, list);
    } catch (const TarvexError&) {
    }
    std::remove(path.c_str());
    return 0;
}

int FuzzWaveFile(const std::uint8_t* data, std::size_t size) {
    FuzzRun run;
    const std::string path = WriteScratchFile(data, size, ".wav");
    std::vector<double> pairs;
    // The first byte, when there is one, picks the channel (a negative number too).
    const int channel = size ? static_cast<int>(static_cast<std::int8_t>(data[0])) % 4 : 1;
    try {
        ReadWaveFile<solver_traits::Binary64T>(run.g, L"v1", path, channel, pairs);
    } catch (const TarvexError&) {
    }
    std::remove(path.c_str());
    return 0;
}

} // namespace tarvex::fuzz
