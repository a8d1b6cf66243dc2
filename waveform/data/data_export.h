// The data export: chosen waveforms of a data set written as an 8-bit text file
// of tab-separated columns (the independent variable first), one row per data
// point, a "Step Information:" line before each run of a stepped set, complex
// values as dB and degrees or as real and imaginary parts. The export sheet of
// the waveform viewer collects the choices; this is the writer behind it.
#pragma once

#include <string>
#include <vector>

namespace tarvex {

class CRawSimDataSet;
struct sStepInfo;

struct DataExportRequest {
    std::vector<std::wstring> names; // variables of the set or plotted expressions, in list order
    std::wstring path;               // the output file; a leading "~" is the home folder
    bool polar = true;               // complex data: magnitude in dB and phase (else real, imaginary)
    const sStepInfo* stepInfo = nullptr; // the runs' step information of a stepped set, or null
};

// Writes the export; empty on success, else the message for the user. The data
// are loaded and the rows written to a temporary file beside the target before
// it replaces the target, so a failed export never destroys an existing file.
std::wstring WriteDataExport(CRawSimDataSet* set, const DataExportRequest& request);

// The checks of a request before anything is written, in the order the user
// meets them: a choice, a file name, a name that is no folder. Empty when it
// may be written, with `target` (if given) set to the path with "~" expanded;
// else the message for the user.
std::wstring CheckDataExportRequest(const DataExportRequest& request, std::wstring* target = nullptr);

// The export file proposed for a waveform file: its ".raw" extension (any case)
// replaced by ".txt", or ".txt" appended to any other name.
std::wstring DefaultExportPath(const std::wstring& rawPath);

} // namespace tarvex
