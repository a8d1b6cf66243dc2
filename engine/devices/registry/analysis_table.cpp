// The analysis table of each number type. The analyses, the options and the
// .step job live on floors above the registry, so InstallEngine installs their
// descriptors here (InstallAnalysisTable) before anything reads the table.
#include "engine/devices/registry/analysis_descriptor.h"

#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"

#include <array>

namespace tarvex {

namespace {

template <class T> std::array<const AnalysisDescriptor<T>*, kAnalysisCount>& InstalledAnalyses() {
    static std::array<const AnalysisDescriptor<T>*, kAnalysisCount> table{};
    return table;
}

} // namespace

template <class T> void InstallAnalysisTable(const std::array<const AnalysisDescriptor<T>*, kAnalysisCount>& table) {
    InstalledAnalyses<T>() = table;
}

template <class T> const AnalysisDescriptor<T>* const* AnalysisTable() {
    const auto& table = InstalledAnalyses<T>();
    if (table[0] == nullptr) RaiseInternalError(0); // the engine was not installed
    return table.data();
}

#define TARVEX_ANALYSIS_TABLE(T)                                                                             \
    template void InstallAnalysisTable<T>(const std::array<const AnalysisDescriptor<T>*, kAnalysisCount>&);  \
    template const AnalysisDescriptor<T>* const* AnalysisTable<T>();
TARVEX_ANALYSIS_TABLE(solver_traits::Binary64T)
TARVEX_ANALYSIS_TABLE(solver_traits::Binary80T)
#undef TARVEX_ANALYSIS_TABLE

} // namespace tarvex
