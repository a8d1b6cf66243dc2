// The step information of a stepped run: the .step parameters and, per run,
// their values, as the run's log lists them (".step r=1k temp=27°C" lines).
// Value p of step s sits at index p + s * nParams.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

class InterfaceVars;

struct sStepInfo {
    std::int32_t nParams = 0;
    std::int32_t nSteps = 0;
    std::vector<std::wstring> names;
    std::vector<double> values;
};

// The step information built from the ".step " lines of a log file (8-bit or
// UTF-16), or null when it holds none.
sStepInfo* ReadStepInfoFromLog(const std::wstring& logPath);
// Adds one step's values from a ".step" line (the first line fixes the names;
// a later line with other names is ignored). Makes the record when null.
void AddStepInfoLine(sStepInfo** info, const wchar_t* line);
void FreeStepInfo(sStepInfo* info);
// "R=1K Temp=27  (Run: 2/3)": every parameter with its first letter upper-cased,
// its value as a number text, then the run number and count; empty without
// step information.
std::wstring StepRunLabel(const InterfaceVars* settings, const sStepInfo* info, std::int64_t k);

} // namespace tarvex
