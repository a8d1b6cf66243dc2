// Stand-in until the topology checks are built: nothing records branches yet,
// so there is nothing to append to.
#include "engine/core/topology_checks.h"

namespace tarvex {

void RecordSourceBranch(SolverGlobalsCommon&, std::wstring_view, std::int32_t, std::int32_t) {}

} // namespace tarvex
