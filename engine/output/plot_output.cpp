// Waveform writer entries. The writer is not built yet, so no plot is ever open:
// nothing is pending and there are no output vectors to clear. SaveListAdd fills
// the .save name list that the writer will consult.
#include "engine/output/plot_output.h"
#include "engine/core/solver_state.h"
#include "engine/core/solver_traits.h"
#include "engine/netlist/word_list.h"

#include <string>

namespace tarvex {

template <class T> void PlotWindowFlush(SolverGlobals<T>&) {}
void ClearPlotVectors(SolverGlobalsCommon&) {}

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
