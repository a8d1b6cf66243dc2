// Files the front end reads from outside: the waveform file of a run, the
// schematic and symbol files (their reading and layout; fuzz/drawing paints
// them), the plot settings, the zip archives of the bundle and the update
// server's release record.
#include "fuzz/targets/fuzz_targets.h"
#include "fuzz/targets/fuzz_sheet_readers.h"
#include "fuzz/targets/fuzz_state.h"

#include "documents/data/component_archive.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"
#include "frontend/install/release_record.h"
#include "frontend/install/zip_archive.h"
#include "schematic/model/schematic_file.h"
#include "schematic/model/schematic_sheet.h"
#include "schematic/model/sheet_connectivity.h"
#include "schematic/model/symbol_table.h"
#include "symbol/model/symbol_document_data.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/plot/plot_records.h"
#include "waveform/plot/plot_settings_file.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

namespace tarvex::fuzz {

namespace {

// The scratch file of one input, removed when the input is done.
class ScratchInput {
public:
    ScratchInput(const std::uint8_t* data, std::size_t size, const char* suffix)
        : m_path(WriteScratchFile(data, size, suffix)) {}
    ~ScratchInput() { std::remove(m_path.c_str()); }
    ScratchInput(const ScratchInput&) = delete;
    ScratchInput& operator=(const ScratchInput&) = delete;

    const std::string& path() const { return m_path; }
    std::wstring widePath() const { return Utf8ToWide(m_path); }

private:
    std::string m_path;
};

// Runs a reader; the engine's own error is a rejection, not a finding.
template <class Read> void Rejecting(Read&& read) {
    try {
        read();
    } catch (const TarvexError&) {
    }
}

} // namespace

int FuzzRawFile(const std::uint8_t* data, std::size_t size) {
    FuzzRun run;
    const ScratchInput input(data, size, ".raw");
    Rejecting([&] {
        std::FILE* file = std::fopen(input.path().c_str(), "rb");
        if (!file) return;
        CRawSimDataSet set(&run.g);
        set.m_path = input.widePath();
        // The header first, as the viewer opens a file, then every point of every
        // variable, as plotting them all reads them.
        if (set.ReadRawFile(file)) {
            std::rewind(file);
            ReadRawData(&set, file);
        }
        std::fclose(file);
    });
    return 0;
}

void ReadFuzzedSchematic(const std::uint8_t* data, std::size_t size, const std::function<void(sSchematic&)>& use) {
    FuzzRun run;
    const ScratchInput input(data, size, ".asc");
    Rejecting([&] {
        int error = 0;
        const std::wstring path = input.widePath();
        sSchematic* sheet = OpenSchematicFile(L"", path.c_str(), &error);
        if (!sheet) return;
        // Laid out as a window opening it does.
        UpdateConnectivity(sheet);
        ComputeSchematicBounds(sheet);
        if (use) use(*sheet);
        FreeSchematic(sheet, true);
    });
    ClearSymbolTable();
}

void ReadFuzzedSymbol(const std::uint8_t* data, std::size_t size, const std::function<void(sSymbol&)>& inWindow,
                      const std::function<void(const std::wstring&)>& onSheet) {
    FuzzRun run;
    const ScratchInput input(data, size, ".asy");
    const std::wstring path = input.widePath();
    Rejecting([&] {
        // As the symbol window reads it, into a record of its own.
        sSymbol symbol{};
        InitNewSymbol(symbol);
        if (ReadSymbolDocument(path, symbol, L"").ok && inWindow) inWindow(symbol);
        FreeSymbolContents(&symbol);
    });
    Rejecting([&] {
        // As a schematic finds it, by its path without the extension.
        if (LoadSymbolFile(path.c_str(), 0) == 0 && onSheet) onSheet(path.substr(0, path.size() - 4));
    });
    ClearSymbolTable();
}

int FuzzPlotSettings(const std::uint8_t* data, std::size_t size) {
    FuzzRun run;
    Rejecting([&] {
        RawViewState state;
        ReadPlotSettings(state, DecodePlotSettingsText(std::string_view(reinterpret_cast<const char*>(data), size)),
                         L"Transient Analysis");
    });
    return 0;
}

int FuzzZipArchive(const std::uint8_t* data, std::size_t size) {
    const ScratchInput input(data, size, ".zip");
    std::string error;
    const std::optional<ZipArchive> archive = ZipArchive::Open(input.path(), error);
    if (!archive) return 0;
    std::string content;
    for (const ZipEntry& entry : archive->entries()) {
        if (entry.isDirectory || entry.isSymlink) continue;
        archive->Extract(entry, content, error);
    }
    return 0;
}

int FuzzReleaseRecord(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The server's record may come compressed; what it unpacks to is read as well.
    std::string error;
    std::string text(bytes);
    if (IsGzipData(bytes)) {
        const std::optional<std::string> unpacked = GunzipBounded(bytes, std::uint64_t{1} << 20, error);
        text = unpacked ? *unpacked : std::string();
    }
    ParseReleaseRecord(text);
    return 0;
}

int FuzzComponentDatabase(const std::uint8_t* data, std::size_t size) {
    for (const ComponentKind kind : {ComponentKind::Capacitor, ComponentKind::Inductor, ComponentKind::Resistor}) {
        ComponentRows rows;
        if (ReadComponentArchive(kind, data, size, rows) != ArchiveRead::Records) continue;
        const std::vector<unsigned char> bytes = EncodeComponentArchive(kind, rows);
        ComponentRows again;
        if (ReadComponentArchive(kind, bytes.data(), bytes.size(), again) != ArchiveRead::Records ||
            again.size() != rows.size())
            std::abort();
    }
    return 0;
}

} // namespace tarvex::fuzz
