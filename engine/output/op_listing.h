// The node and branch listing of an operating point in the run log
// ("Operating Bias Point Solution:"), and the removal of a stale `.op.raw`
// file beside the run's waveform file.
#pragma once

#include "engine/netlist/solver_globals_fwd.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

class InterfaceVars;

// The name of the iteration vector of a `debugop` plot: nine U+0081 characters.
inline constexpr std::wstring_view kIterationVectorName = L"\u0081\u0081\u0081\u0081\u0081\u0081\u0081\u0081\u0081";

// One line of the listing: the name and type as the waveform file's variable
// list shows them, and the value of the operating point.
struct OpListingRow {
    std::wstring name;
    std::wstring type;
    double value = 0;
};

template <class T> struct RunDesc;

// Writes the listing to the run log as its rows come: the heading at once, the
// rows in blocks, and at Finish the last block and an empty line. (The
// operating point writes it inside a LogEveryPass scope, so that every .step
// pass lists its own.)
class OpListingWriter {
public:
    explicit OpListingWriter(InterfaceVars& g);
    OpListingWriter(const OpListingWriter&) = delete;
    OpListingWriter& operator=(const OpListingWriter&) = delete;
    ~OpListingWriter();

    void Row(std::wstring_view name, double value, std::wstring_view type);
    void Finish();

private:
    void Flush();
    InterfaceVars& m_g;
    std::wstring m_block;
    bool m_finished = false;
};

// The rows of a real plot at the circuit's present solution, one by one into
// `out`: every vector the variable list shows, under its name and type there,
// with the value the point would hold (names escaped as the list escapes them
// in an ASCII file). No row is held beyond its line, so that a circuit of a
// million nodes lists them without keeping a copy of every name.
template <class T> void WritePlotListing(RunDesc<T>& plot, OpListingWriter& out);

// The listing of the given rows, heading to empty line.
void WriteOpListing(InterfaceVars& g, const std::vector<OpListingRow>& rows);

// Removes the `.op.raw` file beside the waveform file `rawPath` (its extension
// replaced); the path is taken as it is. Nothing for an empty path; a missing
// file is no error. True when a file was removed.
bool RemoveStaleOpRaw(const std::filesystem::path& rawPath);

// Writes the circuit's present solution (CKTrhsOld, copied into `rhs` as well) as
// the one point of an "Operating Point" plot in the ".op.raw" file beside the
// run's waveform file, and closes that file. Nothing without a waveform path.
template <class T> void WriteOperatingPointRaw(CKTcircuit<T>* ckt);

} // namespace tarvex
