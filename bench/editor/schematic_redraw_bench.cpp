// The schematic window on a large sheet: the redraw of a whole sheet of N
// resistors in rows (each row's tops wired together, every second part wired
// down, labels and ground), and the latency of one edit as the editor makes it
// (the undo copy, the move of one part with its wires, the connectivity pass).
#include "schematic/editor/schematic_edit.h"
#include "schematic/editor/schematic_painter.h"
#include "schematic/model/schematic_file.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/schematic_sheet.h"
#include "schematic/model/symbol_table.h"

#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <string>

using namespace tarvex;

namespace {

// The application is built once, on the first call, and is never deleted. It keeps references to
// argc and argv, so both are static and outlive it. The platform has to be chosen before the
// constructor runs; a QT_QPA_PLATFORM that is already set wins over offscreen.
QApplication& SchematicBenchApplication() {
    static int argc = 1;
    static char name[] = "schematic_redraw_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Writes the sheet as schematic text to a temporary file and loads it through OpenSchematicFile.
// The caller releases the result with FreeSchematic.
sSchematic* LargeBenchSheet(int parts) {
    SchematicModel().symbolRoot = L"" TARVEX_SYMBOL_DIR;
    SchematicModel().preloadStandardSymbols = false;
    constexpr int kColumns = 40;
    // Rounds up, so a partly filled last row still counts: 200 parts give 5 rows, 2000 give 50.
    const int rows = (parts + kColumns - 1) / kColumns;
    std::string text = "Version 4\nSHEET 1 880 680\n";
    for (int k = 0; k < parts; ++k) {
        const int c = k % kColumns, r = k / kColumns, x = c * 128, y = r * 192;
        // The wire ends at x + 144, which is the next column's x + 16, so a row's wires join end
        // to end. Part 41 (c = 1, r = 1) runs from 144,192 to 272,192.
        text += "WIRE " + std::to_string(x + 16) + " " + std::to_string(y) + " " + std::to_string(x + 144) + " " +
                std::to_string(y) + "\n";
        // y + 192 is the next row's y, so this wire lands on the top wire of the row below.
        if (k % 2 == 0)
            text += "WIRE " + std::to_string(x + 16) + " " + std::to_string(y + 96) + " " + std::to_string(x + 16) +
                    " " + std::to_string(y + 192) + "\n";
        // Every part of the last row gets ground; above it, each tenth part gets a label of its
        // own, such as n10.
        if (k % 10 == 0 || r == rows - 1)
            text += "FLAG " + std::to_string(x + 16) + " " + std::to_string(y + 96) + " " +
                    (r == rows - 1 ? std::string("0") : "n" + std::to_string(k)) + "\n";
    }
    for (int k = 0; k < parts; ++k)
        text += "SYMBOL res " + std::to_string(k % kColumns * 128) + " " + std::to_string(k / kColumns * 192) +
                " R0\nSYMATTR InstName R" + std::to_string(k + 1) + "\n";
    text += "TEXT 0 -64 Left 2 !.op\n";
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "tarvex_bench_large.asc";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is opened for reading.
    std::ofstream(path, std::ios::binary) << text;
    int failed = 0;
    return OpenSchematicFile(L"", path.wstring().c_str(), &failed);
}

void BM_RedrawLargeSheet(benchmark::State& state) {
    SchematicBenchApplication();
    sSchematic* sheet = LargeBenchSheet(static_cast<int>(state.range(0)));
    QImage image(1600, 1000, QImage::Format_ARGB32_Premultiplied);
    const QRectF all(sheet->bounds[0].x - 32, sheet->bounds[0].y - 32, sheet->bounds[1].x - sheet->bounds[0].x + 64,
                     sheet->bounds[1].y - sheet->bounds[0].y + 64);
    // The smaller of the two ratios lets the whole sheet fit in both directions.
    const double scale = std::min(image.width() / all.width(), image.height() / all.height());
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        // Applied after the scale, so the offset is in sheet units and the corner of the margin
        // lands on pixel 0,0.
        painter.translate(-all.topLeft());
        SheetPaintOptions options;
        options.scale = scale;
        PaintSchematicSheet(painter, sheet, all, options);
    }
    state.counters["parts"] = sheet->nComps;
    state.counters["wires"] = sheet->nWires;
    FreeSchematic(sheet, true);
}

void BM_OneEditOnLargeSheet(benchmark::State& state) {
    SchematicBenchApplication();
    sSchematic* sheet = LargeBenchSheet(static_cast<int>(state.range(0)));
    SchematicHistory history;
    int step = 0;
    for (auto _ : state) {
        history.SnapShot(sheet);
        ClearMarks(sheet, kMarkAllEditing);
        sheet->comp[sheet->nComps / 2].uflags |= kMarkSelected;
        MarkAttachedWireEnds(sheet, kMarkSelected);
        // The shift alternates between -16 and 16, so the part is back in place after two
        // iterations and the sheet does not drift however long the run is.
        MoveMarked(sheet, kMarkSelected, {0, (step++ % 2) ? 16 : -16});
        ClearMarks(sheet, kMarkAllEditing);
        GrandUpdate(sheet);
        state.PauseTiming();
        // Dropped outside the timing, so each iteration starts with an empty history and undo
        // copies do not pile up.
        history.Clear();
        state.ResumeTiming();
    }
    FreeSchematic(sheet, true);
}

} // namespace

BENCHMARK(BM_RedrawLargeSheet)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneEditOnLargeSheet)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
