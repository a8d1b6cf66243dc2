// Stand-in until the topology checks are built: nothing records branches yet,
// so there is nothing to append to.
#include "engine/circuit/topology_checks.h"

namespace tarvex {

void RecordSourceBranch(CircuitCommonState&, std::wstring_view, std::int32_t, std::int32_t) {}

} // namespace tarvex
