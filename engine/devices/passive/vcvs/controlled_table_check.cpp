/*
 * Rejects a number list that the table evaluation could not index as segments, testing only its
 * length and not its values.
 */
#include "engine/devices/passive/vcvs/controlled_table_check.h"

#include "engine/circuit/hier_display_names.h"
#include "engine/core/raise_format.h"

#include <string>

namespace tarvex {

template <class T>
void CheckSourceTable(const std::vector<RealOf<T>>& table, std::wstring_view instanceName) {
    const auto raise = [instanceName](std::wstring_view format) {
        std::wstring display;
        HierVarNameCap(display, instanceName);
        RaiseTarvexErrorArgs(format, display);
    };
    // Zero is even, so an empty list needs its own test.
    if (table.empty() || table.size() % 2 != 0)
        raise(L"{:s}: a table needs to be followed by pairs of numbers");
    // A single pair passes the parity test but forms no segment: SourceTableEval would get last =
    // 0, and last - 1 would wrap around.
    if (table.size() < 4) raise(L"{:s}: a table needs to be followed by at least two pairs of numbers");
}

template void CheckSourceTable<solver_traits::Binary64T>(const std::vector<RealOf<solver_traits::Binary64T>>&,
                                                         std::wstring_view);
template void CheckSourceTable<solver_traits::Binary80T>(const std::vector<RealOf<solver_traits::Binary80T>>&,
                                                         std::wstring_view);

} // namespace tarvex
