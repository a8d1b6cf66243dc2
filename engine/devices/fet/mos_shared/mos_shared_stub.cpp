// Stand-ins until the shared MOSFET pieces are built: every call is an error.
#include "engine/devices/fet/mos_shared/mos_shared.h"

#include "engine/core/tarvex_error.h"

namespace tarvex {

// Satisfies the shared MOSFET declarations for both number types without computing anything: the
// charge, companion and noise functions go straight to RaiseInternalError(0) and write none of
// their outputs. The label table is value-initialised, so its entries are null pointers and not
// text.
const std::array<const wchar_t*, kMosListingRows> kMosListingLabels{};

template <class R> void MOSqcharge(R, R, R, R, R, R, MosCharges<R>&) { RaiseInternalError(0); }
template <class R>
void MOScapCompanion(R, const MosCapGroup<R>&, MosCompanion<R>&, R&, R&, R&, R&, R, R, R, R, R, R, R, R, R) {
    RaiseInternalError(0);
}
template <class T>
void MOSnoise(int, CKTcircuit<T>*, const MosNoiseInputs<T>&, Ndata*, typename T::Real*) {
    RaiseInternalError(0);
}
// Unlike the numeric functions this raises nothing: false is the declared answer for a section
// that was not opened, and the matching close has nothing to print.
template <class T> bool MOSlistingOpen(CKTcircuit<T>*) { return false; }
template <class T> void MOSlistingClose(CKTcircuit<T>*) {}

// The template bodies are visible only in this .cpp, so other translation units link against these
// explicit instantiations; a further number type needs its own line.
#define TARVEX_MOS_SHARED(T)                                                                                    \
    template void MOSqcharge(T::Real, T::Real, T::Real, T::Real, T::Real, T::Real, MosCharges<T::Real>&);       \
    template void MOScapCompanion(T::Real, const MosCapGroup<T::Real>&, MosCompanion<T::Real>&, T::Real&,        \
                                  T::Real&, T::Real&, T::Real&, T::Real, T::Real, T::Real, T::Real, T::Real,    \
                                  T::Real, T::Real, T::Real, T::Real);                                          \
    template void MOSnoise(int, CKTcircuit<T>*, const MosNoiseInputs<T>&, Ndata*, T::Real*);                    \
    template bool MOSlistingOpen(CKTcircuit<T>*);                                                               \
    template void MOSlistingClose(CKTcircuit<T>*);
TARVEX_MOS_SHARED(solver_traits::Binary64T)
TARVEX_MOS_SHARED(solver_traits::Binary80T)

} // namespace tarvex
