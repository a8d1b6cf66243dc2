// Whether an expression can be plotted from a data set: it compiles, with the
// complex compiler for complex data and the real one otherwise (times by
// magnitude for a transient without steps, noise units for noise densities).
#include "waveform/data/cplx_expression.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/real_expression.h"

#include <cwchar>

namespace tarvex {

bool IsExpressionPlotable(CRawSimDataSet* set, const wchar_t* expression) {
    if (!set) return false;
    if (set->IsComplex()) {
        CCplxExpression compiler(set->m_interfaceVars);
        return compiler.Compile(expression, set, false).empty();
    }
    unsigned flags = 0;
    const wchar_t* plot = set->m_plotname;
    if (plot && !set->IsStepped() && std::wcscmp(plot, kTransientPlotName) == 0)
        flags |= CRealExpression::kMagnitudeAxis;
    if (plot && std::wcscmp(plot, kNoisePlotName) == 0) flags |= CRealExpression::kNoiseData;
    CRealExpression compiler(set->m_interfaceVars);
    return compiler.Compile(expression, set, flags).empty();
}

} // namespace tarvex
