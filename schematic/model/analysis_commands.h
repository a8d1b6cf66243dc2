// Which directive lines are analysis commands, the analysis command a run
// uses, which directive lines may stand inside a subcircuit, and the writing
// of one directive line into a netlist. A line of a directive text runs to the
// next LF or CR; results point into the texts, never into copies.
#pragma once

#include "schematic/model/schematic_records.h"

#include <cstdio>
#include <vector>

namespace tarvex {

enum AnalysisKind : int {
    kAnalysisNone = 0,
    kAnalysisAc = 1,
    kAnalysisDc = 2,
    kAnalysisNoise = 3,
    kAnalysisOp = 4,
    kAnalysisTran = 5,
    kAnalysisTf = 6,
    kAnalysisFra = 7,
};

int AnalysisCommandKind(const wchar_t* line);
// The analysis lines of the sheet's directive texts: every one that is not an
// op command when there is such a line, else the first op line; empty when none.
std::vector<const wchar_t*> CollectAnalysisCommands(const sSchematic* sheet);
bool IsBlockDirectiveLine(const wchar_t* line);
// The line up to its end, trimmed, as "%ls\n"; nothing when empty or, with the
// filter, when it may not stand in a subcircuit.
void WriteDirectiveLine(std::FILE* file, const wchar_t* line, bool filter);

// The messages a run gives for a sheet without exactly one analysis command.
inline constexpr wchar_t kNoAnalysisCommandMessage[] = L"No analysis command found.";
inline constexpr wchar_t kNoUniqueAnalysisMessage[] = L"No unique analsys command.";
// Null when the sheet has exactly one analysis command, else the run's message.
const wchar_t* CheckSingleAnalysisCommand(const sSchematic* sheet);

} // namespace tarvex
