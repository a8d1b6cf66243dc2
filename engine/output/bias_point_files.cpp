// Bias-point files. The file is built in memory and written in one go, so that
// a full disk or a refused write is seen and reported rather than leaving a
// short `.nodeset` card that a later run would read as a valid bias point.
#include "engine/output/bias_point_files.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/node_table.h"
#include "engine/core/file_utils.h"
#include "engine/core/interface_vars.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/solver_traits.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/savebias_request.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace tarvex {

namespace {

// A threshold for breaking, not a limit: it is tested after an entry is appended, so a line can
// run past it.
constexpr std::size_t kWrapColumn = 81;

// The first card's text serves as the title. The view borrows from the deck; without a deck, cards
// or text it is empty.
template <class T> std::wstring_view TitleOf(const SolverGlobals<T>& g) {
    if (!g.circuitDeck || !g.circuitDeck->cards || !g.circuitDeck->cards->text) return {};
    return g.circuitDeck->cards->text;
}

// Appends the `.nodeset` card: an entry per node that the request keeps,
// wrapped so that a line ends with the first entry that brings it to 81
// characters; continuation lines begin with "+".
template <class T> void AppendNodeset(std::wstring& out, CKTcircuit<T>* ckt, const SaveBiasRequest& request) {
    out += L".nodeset";
    // Starts at 8, the length of ".nodeset"; after an 11-character entry such as " V(out)=1.5" it
    // is 19.
    std::size_t column = 8;
    std::wstring entry;
    const auto& solution = ckt->CKTrhsOld;
    for (const CKTnode<T>& node : ckt->CKTnodes) {
        if (node.number == 0) continue;
        const std::wstring& name = node.name;
        if ((request.flags & kSaveBiasNoSubckt) && name.find(L':') != std::wstring::npos) continue;
        // A node numbered past the end of the solution vector is written as 0 instead of being
        // read out of bounds.
        const double value = node.number < solution.size() ? static_cast<double>(solution[node.number]) : 0.0;
        if (node.Kind() == kNodeKindVoltage) {
            // This test is for voltages alone, since a current branch may carry # in its own name.
            if (!(request.flags & kSaveBiasInternal) && name.find(L'#') != std::wstring::npos) continue;
            entry = FormatWide(L" V({:s})={:.10g}", name, value);
        } else if (node.Kind() == kNodeKindCurrent && !name.empty() && name[0] == L'l') {
            // Cuts at the first #, so l1#branch gives I(l1); without a #, find returns npos and
            // substr keeps the whole name.
            const std::wstring_view branch = std::wstring_view(name).substr(0, name.find(L'#'));
            entry = FormatWide(L" I({:s})={:.10g}", branch, value);
        } else {
            continue;
        }
        // The + waits until another entry is sure to follow, so a wrap after the last entry leaves
        // no bare + line.
        if (column == 0) {
            out += L'+';
            column = 1;
        }
        out += entry;
        column += entry.size();
        if (column >= kWrapColumn) {
            out += L'\n';
            column = 0;
        }
    }
    // After a wrap the newline is already there. When no entry was kept, column is still 8 and the
    // card is a bare .nodeset line.
    if (column != 0) out += L'\n';
}

[[noreturn]] void RaiseWriteTrouble(std::size_t bytes) {
    RaiseTarvexErrorArgs(L"Trouble writing {:d} more bytes to the disk...\n   Full?  Permission problem?",
                         static_cast<std::uint64_t>(bytes));
}

// The text as 16-bit little-endian units, written and put in place; raises
// when any part of it does not reach the file (the old file then stays).
void WriteUnitsAndCommit(ReplacingFile& file, std::wstring_view text) {
    std::vector<unsigned char> bytes(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint32_t c = static_cast<std::uint32_t>(text[i]);
        bytes[2 * i] = static_cast<unsigned char>(c & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>((c >> 8) & 0xFF);
    }
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    // Abandon must come before the raise, which does not return. If 300 of 400 bytes were taken,
    // the message reports 100.
    if (written != bytes.size()) {
        file.Abandon();
        RaiseWriteTrouble(bytes.size() - written);
    }
    // The buffered bytes reach the disk only here; none of them is known to be there.
    if (std::fflush(file.get()) != 0) {
        file.Abandon();
        RaiseWriteTrouble(bytes.size());
    }
    if (!file.Commit()) RaiseWriteTrouble(bytes.size());
}

} // namespace

// passCount starts at 0 for step 1; widening before the addition keeps the sum in 64 bits.
std::int64_t RunStepNumber(const InterfaceVars& g) { return static_cast<std::int64_t>(g.passCount) + 1; }

template <class T> void WriteSaveBias(CKTcircuit<T>* ckt, const SaveBiasRequest& request, int mode) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    ReplacingFile file;
    bool notRegular = false;
    // A failed open returns normally after the notice, so the caller goes on; failures once the
    // text is being written raise instead.
    if (!file.Open(request.path, "wb", &notRegular)) {
        LogWriteNotice(g, FormatWide(L"Trouble creating bias file: \"{:s}\"{:s}\n", Utf8ToWide(request.path.string()),
                                     std::wstring_view(NotRegularFileNote(notRegular))));
        return;
    }
    std::wstring text = L"* .SAVEBIAS from circuit: ";
    text += TitleOf(g);
    text += L'\n';
    if (request.flags & kSaveBiasTempGiven) text += FormatWide(L"* temp={:g}\n", ckt->temp);
    if (request.flags & kSaveBiasStepGiven) text += FormatWide(L"* step={:d}\n", RunStepNumber(g));
    text += L'\n';
    // The flag alone is not enough: a call from another analysis leaves the time line out.
    if ((request.flags & kSaveBiasTimeGiven) && mode == kSaveBiasFromTran)
        text += FormatWide(L"* time={:g}\n", ckt->CKTtime);
    AppendNodeset(text, ckt, request);
    WriteUnitsAndCommit(file, text);
}

template <class T> bool SaveBiasRequestMatches(CKTcircuit<T>* ckt, const SaveBiasRequest& request) {
    // Negating the less-than makes a NaN temperature a mismatch. A difference of 5e-7 passes, one
    // of 2e-6 does not.
    if ((request.flags & kSaveBiasTempGiven) && !(std::fabs(request.temperature - ckt->temp) < 1e-6)) return false;
    if ((request.flags & kSaveBiasStepGiven) && RunStepNumber(*ckt->owner) != request.step) return false;
    return true;
}

namespace {

// Shared by the query and the writer below, so that both pick the same requests.
template <class T> bool DueAtOperatingPoint(CKTcircuit<T>* ckt, const SaveBiasRequest& request) {
    if (request.flags & kSaveBiasWritten) return false;
    if (request.analysis != 0 && request.analysis != 3) return false;
    return SaveBiasRequestMatches(ckt, request);
}

} // namespace

template <class T> bool OperatingPointBiasFilesDue(CKTcircuit<T>* ckt) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    if (!g.circuitDeck) return false;
    for (const SaveBiasRequest& request : g.circuitDeck->saveBiasRequests)
        if (DueAtOperatingPoint(ckt, request)) return true;
    return false;
}

template <class T> void WriteOperatingPointBiasFiles(CKTcircuit<T>* ckt) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    if (!g.circuitDeck) return;
    for (SaveBiasRequest& request : g.circuitDeck->saveBiasRequests) {
        if (!DueAtOperatingPoint(ckt, request)) continue;
        // Marked before the write, so a request whose file can't be opened does not stay due and
        // is not tried again while the mark stands.
        request.flags |= kSaveBiasWritten;
        WriteSaveBias(ckt, request, kSaveBiasFromOp);
    }
}

// The templates are defined in this file, so each number type needs its instantiation here;
// callers using another type would not link.
#define TARVEX_BIAS_POINT_FILES(T)                                                                           \
    template void WriteSaveBias(CKTcircuit<T>*, const SaveBiasRequest&, int);                                \
    template bool SaveBiasRequestMatches(CKTcircuit<T>*, const SaveBiasRequest&);                           \
    template bool OperatingPointBiasFilesDue(CKTcircuit<T>*);                                                \
    template void WriteOperatingPointBiasFiles(CKTcircuit<T>*);
TARVEX_BIAS_POINT_FILES(solver_traits::Binary64T)
TARVEX_BIAS_POINT_FILES(solver_traits::Binary80T)
#undef TARVEX_BIAS_POINT_FILES

} // namespace tarvex
