// Scaffold: replaced by the jobs' own queries.
#include "engine/analysis/analysis_job_queries.h"

#include "engine/core/solver_traits.h"

namespace tarvex {

template <class T> bool NOISEnodeNotOutput(CKTcircuit<T>*, std::wstring_view) {
    return true;
}

template bool NOISEnodeNotOutput(CKTcircuit<solver_traits::Binary64T>*, std::wstring_view);
template bool NOISEnodeNotOutput(CKTcircuit<solver_traits::Binary80T>*, std::wstring_view);

} // namespace tarvex
