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

namespace {

// The variable list of an ASCII waveform file keeps every character in 8 bits.
void AppendEscaped(std::wstring& out, std::wstring_view name, bool ascii) {
    for (wchar_t c : name) {
        if (ascii && static_cast<std::uint32_t>(c) > 0xFE)
            out += FormatWide(L"(U+{:04X})", static_cast<std::uint32_t>(c));
        else
            out.push_back(c);
    }
}

std::wstring VoltageName(std::wstring_view node, bool ascii) {
    std::wstring out;
    const bool asIs = node.find(L'(') != std::wstring_view::npos ||
                      node.find(L"#Input_impedance") != std::wstring_view::npos;
    if (!asIs) out = L"V(";
    AppendEscaped(out, node, ascii);
    if (!asIs) out.push_back(L')');
    return out;
}

} // namespace

template <class T>
void OpListingRows(CKTcircuit<T>* ckt, bool iteration, bool ascii, std::vector<OpListingRow>& rows) {
    rows.clear();
    if (iteration) rows.push_back({L"Iteration", L"Iteration", 0.0});
    const auto& solution = ckt->CKTrhsOld;
    for (const CKTnode<T>& node : ckt->CKTnodes) {
        if (node.number == 0) continue;
        const double value = node.number < solution.size() ? static_cast<double>(solution[node.number]) : 0.0;
        if (node.Kind() == kNodeKindVoltage) {
            rows.push_back({VoltageName(node.name, ascii), L"voltage", value});
        } else if (node.Kind() == kNodeKindCurrent) {
            OpListingRow row{{}, L"current", value};
            AppendEscaped(row.name, node.name, ascii);
            rows.push_back(std::move(row));
        }
    }
}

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

#define TARVEX_OP_LISTING(T)                                                                                 \
    template void OpListingRows(CKTcircuit<T>*, bool, bool, std::vector<OpListingRow>&);
TARVEX_OP_LISTING(solver_traits::Binary64T)
TARVEX_OP_LISTING(solver_traits::Binary80T)
#undef TARVEX_OP_LISTING

} // namespace tarvex
