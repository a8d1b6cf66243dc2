// Lifetime of the output-request records.
#include "engine/core/output_requests.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/solver_state.h"

namespace tarvex {

// Releases what the requests own, which clearing the list alone would not do, since the records
// hold raw pointers and no destructor frees them.
template <class T> void FreeWaveRequests(SolverGlobals<T>& g) {
    for (WaveRequest& w : g.waveRequests) {
        if (w.channels) {
            // The strings go first, because the array holding their addresses is freed next.
            for (wchar_t** c = w.channels; *c; ++c) SizedFree(*c);
            SizedFree(w.channels);
            w.channels = nullptr;
        }
        if (w.file) {
            std::fclose(w.file);
            w.file = nullptr;
        }
    }
    g.waveRequests.clear();
    g.waveRequestCount = 0;
}

template void FreeWaveRequests(SolverGlobals<solver_traits::Binary64T>&);
template void FreeWaveRequests(SolverGlobals<solver_traits::Binary80T>&);

} // namespace tarvex
