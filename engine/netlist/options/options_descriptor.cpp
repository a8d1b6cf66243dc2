// Entry 0 of the analysis table: the simulator options. Its parameter table is
// the option keyword table; its setter and query are the task option setter
// and query. It has no job of its own and no analysis function.
#include "engine/core/solver_traits.h"
#include "engine/devices/registry/analysis_descriptor.h"
#include "engine/netlist/options/option_setter.h"
#include "engine/netlist/options/option_table.h"

namespace tarvex {

template <class T> const AnalysisDescriptor<T>* OPTIONSanalysisDescriptor() {
    static constexpr AnalysisDescriptor<T> d{
        .paramCount = kOptionRowCount,
        .params = OptionKeywordTable,
        .domain = kDomainNone,
        .initialConditions = 0,
        .setParam = &SetTaskOption<T>,
        .queryParam = &QueryTaskOption<T>,
    };
    return &d;
}

template const AnalysisDescriptor<solver_traits::Binary64T>*
OPTIONSanalysisDescriptor<solver_traits::Binary64T>();
template const AnalysisDescriptor<solver_traits::Binary80T>*
OPTIONSanalysisDescriptor<solver_traits::Binary80T>();

} // namespace tarvex
