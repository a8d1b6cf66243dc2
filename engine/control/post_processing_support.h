// What the post-processing of a run's waveform file (.four, .meas) shares: the
// run's status text kept aside and put back, the reader flag the front end sees
// while the file is read back, and the file read into a waveform data set.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tarvex {

class CRawSimDataSet;
class SolverGlobalsCommon;

// The status text before the post-processing, put back on every way out.
class SavedStatusText {
public:
    explicit SavedStatusText(SolverGlobalsCommon& g);
    ~SavedStatusText();
    SavedStatusText(const SavedStatusText&) = delete;
    SavedStatusText& operator=(const SavedStatusText&) = delete;

private:
    SolverGlobalsCommon& g_;
    std::function<std::wstring()> saved_;
};

// rawReadBusy raised for the life of the object.
class RawReadBusy {
public:
    explicit RawReadBusy(SolverGlobalsCommon& g);
    ~RawReadBusy();
    RawReadBusy(const RawReadBusy&) = delete;
    RawReadBusy& operator=(const RawReadBusy&) = delete;

private:
    SolverGlobalsCommon& g_;
};

// The run's waveform file read back (header and, where the file is small, text
// or complex, the data); null with `openError` or `readError` logged as a notice
// (whatever the step mask when `always`) when the file cannot be opened or read.
std::unique_ptr<CRawSimDataSet> ReadRunWaveform(SolverGlobalsCommon& g, const std::filesystem::path& raw,
                                                std::wstring_view openError, std::wstring_view readError,
                                                bool always);

} // namespace tarvex
