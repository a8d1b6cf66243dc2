// The shared steps of .four and .meas around the run's waveform file.
#include "engine/control/post_processing_support.h"

#include "engine/core/interface_vars.h"
#include "engine/core/run_log.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"
#include "waveform/data/raw_data_set.h"

#include <cstdio>

namespace tarvex {

// Two scope guards and a file reader work on the shared solver globals. One guard takes the status
// text function out and assigns it back when destroyed, the other sets rawReadBusy to 1 and back
// to 0. ReadRunWaveform gives the caller ownership of a filled data set, or logs a notice and
// returns null.
SavedStatusText::SavedStatusText(SolverGlobalsCommon& g) : g_(g), saved_(ExchangeStatusText(g, nullptr)) {}

SavedStatusText::~SavedStatusText() {
    StatusTextFunctionAssign(g_, std::move(saved_));
}

RawReadBusy::RawReadBusy(SolverGlobalsCommon& g) : g_(g) {
    g_.rawReadBusy.store(1);
}

RawReadBusy::~RawReadBusy() {
    // The flag is a plain 0 or 1 with no count, so of two nested guards the inner one would
    // already clear it.
    g_.rawReadBusy.store(0);
}

std::unique_ptr<CRawSimDataSet> ReadRunWaveform(SolverGlobalsCommon& g, const std::filesystem::path& raw,
                                                std::wstring_view openError, std::wstring_view readError,
                                                bool always) {
    const auto report = [&](std::wstring_view text) {
        if (always)
            LogWriteNoticeAlways(g, std::wstring(text));
        else
            LogWriteNotice(g, std::wstring(text));
    };
    // The run's own file, opened as it is named (no expansion of its path).
    std::FILE* file = std::fopen(raw.c_str(), "rb");
    if (!file) {
        report(openError);
        return nullptr;
    }
    auto set = std::make_unique<CRawSimDataSet>(&g);
    set->m_path = Utf8ToWide(raw.string());
    set->m_engineLoad = true;
    const bool read = set->ReadRawFile(file);
    set->m_engineLoad = false;
    // Closed before the result is tested, so a failed read releases the file too.
    std::fclose(file);
    if (!read) {
        report(readError);
        return nullptr;
    }
    return set;
}

} // namespace tarvex
