// Waveform writer entries. The writer is not built yet, so no plot is ever open:
// nothing is pending and there are no output vectors to clear. SaveListAdd fills
// the .save name list that the writer will consult.
#include "engine/output/plot_output.h"
#include "engine/core/solver_state.h"
#include "engine/core/solver_traits.h"
#include "engine/netlist/word_list.h"

#include <string>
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

void SaveListAdd(SolverGlobalsCommon& g, WordNode* list) {
    for (WordNode* n = list; n; n = n->next) {
        if (!n->word) continue;
        std::wstring name(n->word);
        if (!name.empty() && name.front() == L'"') name.erase(0, 1);
        if (!name.empty() && name.back() == L'"') name.pop_back();
        std::copy(name.begin(), name.end(), n->word);
        n->word[name.size()] = 0;
        g.saveList.push_back(std::move(name));
    }
}

template void PlotWindowFlush(SolverGlobals<solver_traits::Binary64T>&);
template void PlotWindowFlush(SolverGlobals<solver_traits::Binary80T>&);

} // namespace tarvex
