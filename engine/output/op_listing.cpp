// The operating-point listing of the run log.
#include "engine/output/op_listing.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/core/interface_vars.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"

#include <system_error>

namespace tarvex {

void WriteOpListing(InterfaceVars& g, const std::vector<OpListingRow>& rows) {
    LogWrite(g, L"Operating Bias Point Solution:\n");
    for (const OpListingRow& row : rows)
        LogWrite(g, FormatWide(L"{:15s} {:18g}   {:s}\n", row.name, row.value, row.type));
    LogWrite(g, L"\n");
}

bool RemoveStaleOpRaw(const std::filesystem::path& rawPath) {
    if (rawPath.empty()) return false;
    std::filesystem::path opRaw = rawPath;
    opRaw.replace_extension(".op.raw");
    std::error_code ignored;
    return std::filesystem::remove(opRaw, ignored);
}

} // namespace tarvex
