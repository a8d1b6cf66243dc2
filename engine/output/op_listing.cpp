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

#include <fmt/compile.h>
#include <fmt/format.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include <system_error>

namespace tarvex {

// The rows go out in blocks: one string per row cost a tenth of a large
// circuit's operating point.
constexpr std::size_t kListingBlock = 1u << 16;

OpListingWriter::OpListingWriter(InterfaceVars& g) : m_g(g) {
    LogWrite(m_g, L"Operating Bias Point Solution:\n");
    m_block.reserve(kListingBlock + 256);
}

OpListingWriter::~OpListingWriter() = default;

void OpListingWriter::Row(std::wstring_view name, double value, std::wstring_view type) {
    // The format is compiled, and the row written straight into room made for its
    // longest form (the name padded to 15, the value to 18 but a %g form is never
    // longer than 32): reading the format at every row and appending character by
    // character were most of a large listing's cost.
    const std::size_t start = m_block.size();
    m_block.resize(start + std::max<std::size_t>(name.size(), 15) + type.size() + 1 + 32 + 4);
    wchar_t* end = fmt::format_to(m_block.data() + start, FMT_COMPILE(L"{:15s} {:18g}   {:s}\n"), name, value, type);
    m_block.resize(static_cast<std::size_t>(end - m_block.data()));
    if (m_block.size() >= kListingBlock) Flush();
}

void OpListingWriter::Finish() {
    if (m_finished) return;
    m_finished = true;
    m_block.push_back(L'\n');
    Flush();
}

void OpListingWriter::Flush() {
    LogWrite(m_g, m_block);
    m_block.clear();
}

void WriteOpListing(InterfaceVars& g, const std::vector<OpListingRow>& rows) {
    OpListingWriter out(g);
    for (const OpListingRow& row : rows) out.Row(row.name, row.value, row.type);
    out.Finish();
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
    std::vector<std::wstring>().swap(names); // the plot holds its own copies
    CKTdump(ckt, plot, 0.0);
    EndPlot(plot);
    CloseRawFile(g);
}

template void WriteOperatingPointRaw(CKTcircuit<solver_traits::Binary64T>*);
template void WriteOperatingPointRaw(CKTcircuit<solver_traits::Binary80T>*);

} // namespace tarvex
