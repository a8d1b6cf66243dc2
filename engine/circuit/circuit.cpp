// The circuit record of one deck pass (made and destroyed with its device store
// by the registry).
#include "engine/circuit/circuit.h"

#include "engine/core/solver_traits.h"

#include <string_view>

namespace tarvex {

// Instantiates the circuit record for two number types and classifies its analysis by the leading
// characters of analysisName.
template <class T> CKTcircuit<T>::CKTcircuit() = default;
template <class T> CKTcircuit<T>::~CKTcircuit() = default;

// The match is a case-sensitive prefix test, so ".acx" would count as well, and an empty name
// gives false.
template <class T> bool CKTisSmallSignal(const CKTcircuit<T>* ckt) {
    const std::wstring_view name = ckt->analysisName;
    return name.starts_with(L".ac") || name.starts_with(L".noise");
}

template <class T> bool CKTisFraAnalysis(const CKTcircuit<T>* ckt) {
    return std::wstring_view(ckt->analysisName).starts_with(L".fra");
}

// The template bodies are visible only here, so a further number type needs its own TARVEX_CIRCUIT
// line to link.
#define TARVEX_CIRCUIT(T)                                                                                    \
    template struct CKTcircuit<T>;                                                                           \
    template bool CKTisSmallSignal(const CKTcircuit<T>*);                                                   \
    template bool CKTisFraAnalysis(const CKTcircuit<T>*);
TARVEX_CIRCUIT(solver_traits::Binary64T)
TARVEX_CIRCUIT(solver_traits::Binary80T)

} // namespace tarvex
