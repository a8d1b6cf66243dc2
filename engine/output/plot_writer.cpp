// Scaffold: replaced by the waveform-file writer.
#include "engine/output/plot_writer.h"

#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"

namespace tarvex {

// Stands in for waveform output: starting a plot, writing a point or dumping the circuit raises
// the same error, while ending a plot does nothing. The run descriptor is empty, so no state
// passes between the calls.
template <class T> struct RunDesc {};

// There is no return statement, so control has to leave through the raise; a raise that returned
// would be undefined behaviour here.
template <class T>
RunDesc<T>* BeginPlot(CKTcircuit<T>*, std::wstring_view, std::wstring_view, const std::vector<std::wstring>&, unsigned,
                      bool) {
    RaiseTarvexError(L"Waveform files are not available in this build.");
}
template <class T> void WritePlotPoint(RunDesc<T>*, const std::vector<double>&, double) {
    RaiseTarvexError(L"Waveform files are not available in this build.");
}
template <class T> void WritePlotPoint(RunDesc<T>*, const std::vector<std::complex<double>>&, double) {
    RaiseTarvexError(L"Waveform files are not available in this build.");
}
template <class T> void CKTdump(CKTcircuit<T>*, RunDesc<T>*, double) {
    RaiseTarvexError(L"Waveform files are not available in this build.");
}
// Unlike its siblings it raises nothing and never reads the pointer, so a null plot is fine.
template <class T> void EndPlot(RunDesc<T>*) {}

// The template bodies live in this source file, so other sources can link only to the
// instantiations listed here; a further number type needs its own line below.
#define TARVEX_PLOT_WRITER(T)                                                                                \
    template RunDesc<T>* BeginPlot(CKTcircuit<T>*, std::wstring_view, std::wstring_view,                     \
                                   const std::vector<std::wstring>&, unsigned, bool);                        \
    template void WritePlotPoint(RunDesc<T>*, const std::vector<double>&, double);                           \
    template void WritePlotPoint(RunDesc<T>*, const std::vector<std::complex<double>>&, double);             \
    template void CKTdump(CKTcircuit<T>*, RunDesc<T>*, double);                                              \
    template void EndPlot(RunDesc<T>*);
TARVEX_PLOT_WRITER(solver_traits::Binary64T)
TARVEX_PLOT_WRITER(solver_traits::Binary80T)

} // namespace tarvex
