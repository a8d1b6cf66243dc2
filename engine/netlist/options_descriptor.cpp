// Entry 0 of the analysis table: the simulator options. The option keyword
// table with its setter and query belongs to the option handling; until it is
// present this record has no rows, so every option keyword is unknown.
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/analysis_descriptor.h"

namespace tarvex {

template <class T> const AnalysisDescriptor<T>* OPTIONSanalysisDescriptor() {
    static constexpr AnalysisDescriptor<T> d{.domain = kDomainNone, .initialConditions = 0};
    return &d;
}

template const AnalysisDescriptor<solver_traits::Binary64T>*
OPTIONSanalysisDescriptor<solver_traits::Binary64T>();
template const AnalysisDescriptor<solver_traits::Binary80T>*
OPTIONSanalysisDescriptor<solver_traits::Binary80T>();

} // namespace tarvex
