// What a part chooser waits for: reading each shipped part database into the
// browsers' list (inductors and beads without their Rser-less rows), and the
// component browser's first showing over the shipped symbol library, the
// library list built and the tree and first rows drawn.
#include "dialogs/component_browser.h"
#include "documents/data/part_database_loaders.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/symbol_table.h"

#include <QApplication>
#include <QByteArray>
#include <QMainWindow>

#include <benchmark/benchmark.h>

#include <string>

using namespace tarvex;

namespace {

QApplication& BrowserBenchApplication() {
    static int argc = 1;
    static char name[] = "component_browser_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void BM_LoadPartDatabase(benchmark::State& state) {
    static const char* const kFiles[] = {"standard.cap", "standard.ind", "standard.bead", "standard.res"};
    static const ComponentKind kKinds[] = {ComponentKind::Capacitor, ComponentKind::Inductor, ComponentKind::Inductor,
                                           ComponentKind::Resistor};
    const std::string narrow = std::string(TARVEX_GENERATED_CMP_DIR) + "/" + kFiles[state.range(0)];
    const std::wstring path(narrow.begin(), narrow.end());
    ComponentDatabase database{kKinds[state.range(0)], {}};
    for (auto _ : state) {
        LoadComponentDatabase(database, path.c_str());
        benchmark::DoNotOptimize(database.rows.data());
    }
    state.SetLabel(kFiles[state.range(0)]);
    state.counters["records"] = static_cast<double>(database.rows.size());
}
BENCHMARK(BM_LoadPartDatabase)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_BrowserFirstShowing(benchmark::State& state) {
    BrowserBenchApplication();
    SchematicModel().symbolRoot = L"" TARVEX_SYMBOL_DIR;
    QMainWindow window;
    window.resize(900, 600);
    window.show();
    for (auto _ : state) {
        ClearSymbolTable(); // nothing cached: the library list and every symbol read again
        GetSymbolLibraryNames(1);
        SelectComponent browser(&window);
        browser.show();
        browser.UpdateGUIfromData();
        browser.repaint();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(browser.m_list.size());
    }
}
BENCHMARK(BM_BrowserFirstShowing)->Unit(benchmark::kMillisecond);

} // namespace
