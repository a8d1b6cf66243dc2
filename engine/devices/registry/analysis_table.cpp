// The analysis table of each number type, filled on first use from the eight
// descriptor accessors in table order.
#include "engine/devices/registry/analysis_descriptor.h"

#include "engine/core/solver_traits.h"

#include <array>

namespace tarvex {

template <class T> const AnalysisDescriptor<T>* const* AnalysisTable() {
    static const std::array<const AnalysisDescriptor<T>*, kAnalysisCount> table{
        OPTIONSanalysisDescriptor<T>(), ACanalysisDescriptor<T>(),   DCanalysisDescriptor<T>(),
        OPanalysisDescriptor<T>(),      TRANanalysisDescriptor<T>(), TFanalysisDescriptor<T>(),
        NOISEanalysisDescriptor<T>(),   STEPanalysisDescriptor<T>(),
    };
    return table.data();
}

template const AnalysisDescriptor<solver_traits::Binary64T>* const* AnalysisTable<solver_traits::Binary64T>();
template const AnalysisDescriptor<solver_traits::Binary80T>* const* AnalysisTable<solver_traits::Binary80T>();

} // namespace tarvex
