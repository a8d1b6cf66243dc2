// The operating-point listing of the run log.
#include "engine/output/op_listing.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/node_shunts.h"
#include "engine/circuit/node_table.h"
#include "engine/core/interface_vars.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"
#include "engine/netlist/solver_globals.h"
#include "engine/output/plot_writer.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include <system_error>

namespace tarvex {

void WriteOpListing(InterfaceVars& g, const std::vector<OpListingRow>& rows) {
    // A .step run lists the operating point of every pass, each under the step it
    // belongs to; ordinary log text would show the first pass only. The text goes
    // out in pieces, since the writer that ignores the passes flushes each one.
    const bool stepped = (g.stepFlags & 1) != 0;
    constexpr std::size_t kPiece = 1 << 16;
    std::wstring text;
    auto put = [&](const std::wstring& line, bool last) {
        text += line;
        if (text.size() < kPiece && !last) return;
        if (stepped)
            LogWriteAlways(g, text);
        else
            LogWrite(g, text);
        text.clear();
    };
    if (stepped) put(FormatWide(L"Step{:s}:\n", std::wstring_view(g.stepPassText)), false);
    put(L"Operating Bias Point Solution:\n", false);
    for (const OpListingRow& row : rows) put(FormatWide(L"{:15s} {:18g}   {:s}\n", row.name, row.value, row.type), false);
    put(L"\n", true);
}

bool RemoveStaleOpRaw(const std::filesystem::path& rawPath) {
    if (rawPath.empty()) return false;
    std::filesystem::path opRaw = rawPath;
    opRaw.replace_extension(".op.raw");
    std::error_code ignored;
    return std::filesystem::remove(opRaw, ignored);
}

template <class T> void WriteOperatingPointRaw(CKTcircuit<T>* ckt) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const std::filesystem::path saved = g.rawPath;
    if (saved.empty()) return;
    std::filesystem::path opRaw = saved;
    opRaw.replace_extension(".op.raw");
    g.rawPath = opRaw;
    struct Restore {
        SolverGlobals<T>& g;
        std::filesystem::path path;
        ~Restore() { g.rawPath = path; }
    } restore{g, saved};
    std::vector<std::wstring> names;
    CKTnames(names, ckt);
    const std::size_t n = std::min(ckt->rhs.size(), ckt->CKTrhsOld.size());
    std::copy_n(ckt->CKTrhsOld.begin(), n, ckt->rhs.begin());
    RunDesc<T>* plot = BeginPlot(ckt, L"Operating Point", L"", names, 1u, false);
    CKTdump(ckt, plot, 0.0);
    EndPlot(plot);
    if (g.rawFile) {
        std::fclose(g.rawFile);
        g.rawFile = nullptr;
    }
}

template void WriteOperatingPointRaw(CKTcircuit<solver_traits::Binary64T>*);
template void WriteOperatingPointRaw(CKTcircuit<solver_traits::Binary80T>*);

} // namespace tarvex
