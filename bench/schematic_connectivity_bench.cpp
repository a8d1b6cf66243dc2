// Connectivity and netlisting of a generated sheet: N two-pin parts in a grid
// with 2.5 wires a part (each row's top pins joined by wires drawn in two
// halves, which the pass joins again, and every second part wired down to the
// row below), labels on every tenth part and ground on the last row. The pass
// runs after every edit, so its time must stay interactive at 2,000 parts and
// 5,000 wires; the figures show how it grows from 200 parts.
#include "engine/core/checked_alloc.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/netlist_writer.h"
#include "schematic/model/schematic_geometry.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/schematic_sheet.h"
#include "schematic/model/sheet_connectivity.h"
#include "schematic/model/symbol_table.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

using namespace tarvex;

namespace {

// With this width 200 parts fill 5 rows and 2,000 fill 50; 500 parts leave a 13th row that is half
// full.
constexpr int kColumns = 40;

// The index is kept after the first successful load, so later sheets reuse the same table entry. A
// failed load leaves it at -1, which is returned, and the next call tries again.
std::int32_t LoadBenchResistor() {
    static std::int32_t index = -1;
    if (index >= 0) return index;
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "tarvex_bench_res.asy";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the symbol is read back below.
    std::ofstream(path) << "Version 4\nSymbolType CELL\nSYMATTR Prefix R\nSYMATTR Value 1k\n"
                           "PIN 16 0 NONE 0\nPINATTR SpiceOrder 1\nPIN 16 96 NONE 0\nPINATTR SpiceOrder 2\n";
    SchematicModel().preloadStandardSymbols = false;
    if (LoadSymbolFile(path.wstring().c_str(), 0) == 0) index = static_cast<std::int32_t>(SymbolTableCount()) - 1;
    return index;
}

// Grows the array by one zeroed record and returns a reference to it. The block may move on each
// call, so a reference from an earlier append to the same array must not be used after the next
// one.
template <typename T>
T& AppendBenchRecord(T*& block, std::uint32_t& n) {
    block = static_cast<T*>(xrealloc(block, (n + 1) * sizeof(T)));
    std::memset(&block[n], 0, sizeof(T));
    return block[n++];
}

void AddBenchWire(sSchematic* sheet, sPoint a, sPoint b) {
    sWire& w = AppendBenchRecord(sheet->wire, sheet->nWires);
    w.pnt[0] = a;
    w.pnt[1] = b;
}

sSchematic* GeneratedSheet(int parts) {
    const std::int32_t symbol = LoadBenchResistor();
    sSchematic* sheet = NewSchematic();
    const int rows = (parts + kColumns - 1) / kColumns;
    for (int k = 0; k < parts; ++k) {
        const int c = k % kColumns, r = k / kColumns;
        // The pitch makes wire ends meet pins: a top pin at x + 16 plus two halves of 64 reaches x
        // + 144, the next part's top pin, and a bottom pin at y + 96 plus 96 reaches y + 192, the
        // top pin in the row below.
        const std::int32_t x = c * 128, y = r * 192;
        // This reference stays valid for the whole pass of the loop, since only the wire and flag
        // arrays grow after it.
        sComp& comp = AppendBenchRecord(sheet->comp, sheet->nComps);
        comp.symIdx = symbol;
        SetCompPlacement(&comp, x, y, L"R0");
        SetEmptyBox(comp.boundBox);
        SetCompAttribute(&comp, kAttrInstName, (L"R" + std::to_wstring(k + 1)).c_str());
        SetCompAttribute(&comp, kAttrValue, L"1k");
        const sPoint top{x + 16, y}, bottom{x + 16, y + 96};
        AddBenchWire(sheet, top, {top.x + 64, top.y});
        AddBenchWire(sheet, {top.x + 64, top.y}, {top.x + 128, top.y});
        if (k % 2 == 0) AddBenchWire(sheet, bottom, {bottom.x, bottom.y + 96});
        // For 200 parts this gives 16 labels, n0 to n150, and 40 grounds on parts 160 to 199; in
        // the last row ground replaces the label.
        if (k % 10 == 0 || r == rows - 1) {
            sFlag& flag = AppendBenchRecord(sheet->flag, sheet->nFlags);
            flag.pnt = bottom;
            const std::wstring name = r == rows - 1 ? L"0" : L"n" + std::to_wstring(k);
            CopyToField(flag.name, name.c_str());
        }
    }
    sText& text = AppendBenchRecord(sheet->text, sheet->nTexts);
    text.isDirective = 1;
    text.justify = 1;
    text.font = 2;
    text.text = SafeWcsdup(L".op");
    return sheet;
}

// Each iteration gets a fresh sheet, as the pass writes its results into it; building and freeing
// it stay outside the timing.
void BM_UpdateConnectivity(benchmark::State& state) {
    const int parts = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        sSchematic* sheet = GeneratedSheet(parts);
        state.ResumeTiming();
        UpdateConnectivity(sheet);
        benchmark::DoNotOptimize(sheet->nNetNames);
        state.PauseTiming();
        state.counters["wires"] = 2.5 * parts;
        // Has to be read before the sheet is freed.
        state.counters["nets"] = sheet->nNetNames;
        FreeSchematic(sheet, true);
        state.ResumeTiming();
    }
}

void BM_NetlistSheet(benchmark::State& state) {
    const int parts = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        sSchematic* sheet = GeneratedSheet(parts);
        std::FILE* file = std::tmpfile();
        state.ResumeTiming();
        // The sheet comes here without a connectivity pass, so whatever the writer does to find
        // the nets counts in the time, as does writing the text.
        const int result = GenerateNetlistFile(L"", file, sheet);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        std::fclose(file);
        FreeSchematic(sheet, true);
        state.ResumeTiming();
    }
}

} // namespace

// From 200 to 2,000 parts, linear growth would show as 10 times the time and quadratic growth as
// 100 times.
BENCHMARK(BM_UpdateConnectivity)->Arg(200)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NetlistSheet)->Arg(200)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
