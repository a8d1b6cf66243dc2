// Waveform writer entries. The writer is not built yet, so no plot is ever open: nothing is pending and there are no output vectors to clear.
#include "engine/output/plot_output.h"
#include "engine/core/solver_state.h"
#include "engine/core/solver_traits.h"

#include <string_view>

namespace tarvex {

template <class T> void PlotWindowFlush(SolverGlobals<T>&) {}
void ClearPlotVectors(SolverGlobalsCommon&) {}

bool IsDeviceInternalNodeSuffix(const wchar_t* text, std::size_t length) {
    if (length == 0 || text[0] != L'#') return false;
    const std::wstring_view rest(text + 1, length - 1);
    static constexpr std::wstring_view kSuffixes[] = {
        L"collector", L"base", L"emitter", L"quasi", L"drain", L"gate", L"source", L"bulk",
        L"body",      L"i1",   L"i2",      L"int1",  L"int2",  L"internal", L"charge", L"b1",
        L"b2",        L"c1",   L"c2",      L"c3",    L"c4",    L"e1"};
    for (std::wstring_view s : kSuffixes)
        if (rest == s) return true;
    if (rest.size() > 2 && (rest.starts_with(L"hi") || rest.starts_with(L"lo"))) {
        for (wchar_t c : rest.substr(2))
            if (c < L'0' || c > L'9') return false;
        return true;
    }
    return false;
}

template void PlotWindowFlush(SolverGlobals<solver_traits::Binary64T>&);
template void PlotWindowFlush(SolverGlobals<solver_traits::Binary80T>&);

} // namespace tarvex
