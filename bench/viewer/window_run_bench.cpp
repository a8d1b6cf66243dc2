// The time of a run started from a window against the same run in batch, in one
// process on the offscreen platform: `window_run_bench [--repeat N] deck.cir
// [circuit]`, where the circuit is the deck itself (a netlist window) or a
// schematic of the same circuit. The batch run is the engine on the calling
// thread with no window following it, as `tarvex -b` runs it; the window run
// goes from the window's Run to the end of the run with its points streamed into
// the waveform window and the final load of the file, the event loop running as
// the application's does. Each mode's best of N alternating runs is printed,
// with their ratio and what the waveform window did per streamed point; then the
// best of the window runs less what the engine waited at the start of its
// followed plots for the front end to open the waveform window (the fixed waits
// around that opening, which the engine leaves out of the run's elapsed time),
// and its ratio to the batch run.
// `--picture FILE` saves the plot as the window shows it after the last run
// (a PNG), so that two builds' drawings of the same data can be compared.
#include "documents/windows/netlist_document.h"
#include "engine/core/interface_vars.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/engine_install.h"
#include "engine/run/spice_main.h"
#include "platform/document.h"
#include "platform/document_controller.h"
#include "platform/gui_application.h"
#include "platform/settings.h"
#include "schematic/editor/schematic_document.h"
#include "schematic/model/schematic_settings.h"
#include "schematic/model/symbol_table.h"
#include "shell/document_types.h"
#include "shell/shell_documents.h"
#include "shell/shell_waveform.h"
#include "shell/spice_server.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/viewer/plot_view.h"
#include "waveform/viewer/waveform_document.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double BatchRun(const std::filesystem::path& deck) {
    tarvex::InterfaceVars& vars = *tarvex::g_interfaceVars;
    const std::filesystem::path base = deck.parent_path() / deck.stem();
    std::FILE* log = std::fopen((base.string() + ".log").c_str(), "wb");
    vars.outputFile = log;
    vars.cancelRequested.store(0);
    vars.marchState = 0; // no window follows the run
    const auto start = Clock::now();
    const int result = tarvex::SpiceMain<tarvex::solver_traits::Binary64T>(deck.string(), base.string() + ".raw",
                                                                            *tarvex::g_solverGlobals);
    const double took = Seconds(start);
    vars.outputFile = nullptr;
    tarvex::g_solverGlobals->logFile = nullptr;
    if (log) std::fclose(log);
    if (result != 0) std::fprintf(stderr, "the batch run of %s failed\n", deck.string().c_str());
    return took;
}

struct WindowTimes {
    double wall = 0;      // from the window's Run to the end of the run
    double startWait = 0; // of which the engine waited for the front end to open the waveform window
};

// The run from the window, to the end of the run and what it posted on its way out.
WindowTimes WindowRun(tarvex::ShellDocument& document) {
    const auto start = Clock::now();
    document.RunSimulation();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&loop] {
        if (!tarvex::IsSpiceRunning()) loop.quit();
    });
    // Finely, so that the poll adds little idle time to a run of a tenth of a second.
    poll.start(1);
    loop.exec();
    if (tarvex::g_spiceServer) tarvex::g_spiceServer->WaitForEnd();
    QCoreApplication::processEvents();
    const double wall = Seconds(start);
    return {wall, std::chrono::duration<double>(tarvex::g_interfaceVars->frontEndWait).count()};
}

} // namespace

int main(int argc, char** argv) {
    int repeat = 3;
    const char* picture = nullptr;
    int at = 1;
    for (; at + 1 < argc; at += 2) {
        if (std::strcmp(argv[at], "--repeat") == 0)
            repeat = std::max(1, std::atoi(argv[at + 1]));
        else if (std::strcmp(argv[at], "--picture") == 0)
            picture = argv[at + 1];
        else
            break;
    }
    if (at >= argc) {
        std::fprintf(stderr,
                     "usage: window_run_bench [--repeat N] [--picture FILE] deck.cir [schematic.asc]\n");
        return 2;
    }
    const std::filesystem::path deck = std::filesystem::absolute(argv[at]);
    const std::filesystem::path circuit = at + 1 < argc ? std::filesystem::absolute(argv[at + 1]) : deck;
    const bool schematic = circuit.extension() == ".asc";

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    static int appArgc = 1;
    static char name[] = "window_run_bench";
    static char* appArgv[] = {name, nullptr};
    tarvex::platform::GuiApplication application(appArgc, appArgv);
    tarvex::InstallEngine();
    tarvex::CreateSolverGlobals();
    tarvex::InstallFrontEndCallBacks();
    tarvex::ClearSymbolTable();
    tarvex::GetSymbolLibraryNames(1);
    tarvex::SchematicModel().symbolRoot = L"" TARVEX_SYMBOL_DIR;
    tarvex::SchematicModel().vars = tarvex::g_interfaceVars;
    tarvex::RegisterWaveformDocuments();
    tarvex::RegisterNetlistDocuments();
    tarvex::RegisterSchematicDocuments();
    auto settings = std::make_unique<tarvex::platform::Settings>(circuit.parent_path() / "window_run_bench.conf");
    auto documents = std::make_unique<tarvex::ShellDocuments>(*settings);
    auto* document = dynamic_cast<tarvex::ShellDocument*>(documents->OpenDocumentAs(
        circuit, schematic ? tarvex::kSchematicDocument : tarvex::kNetlistDocument, false));
    if (!document) {
        std::fprintf(stderr, "cannot open %s\n", circuit.string().c_str());
        return 1;
    }
    document->ShowWindows();

    // A first run opens the waveform window, where V(out) is then plotted: the
    // timed runs stream into a window that draws a trace, as a user's reruns do.
    WindowRun(*document);
    tarvex::WaveformRunLink& link = schematic ? static_cast<tarvex::SchematicDocument*>(document)->RunLink()
                                              : static_cast<tarvex::NetlistDocument*>(document)->RunLink();
    auto* waves = dynamic_cast<tarvex::WaveformDocument*>(link.Document());
    if (!waves) {
        std::fprintf(stderr, "the run of %s opened no waveform window\n", circuit.string().c_str());
        return 1;
    }
    waves->Model().AddTracesByText(L"V(out)");
    waves->Redraw();
    QCoreApplication::processEvents();

    double batch = 1e300, window = 1e300, windowLessWait = 1e300;
    for (int k = 0; k < repeat; ++k) {
        batch = std::min(batch, BatchRun(deck));
        const WindowTimes run = WindowRun(*document);
        window = std::min(window, run.wall);
        windowLessWait = std::min(windowLessWait, run.wall - run.startWait);
    }
    waves = dynamic_cast<tarvex::WaveformDocument*>(link.Document());
    const std::uint64_t points = waves && waves->DataSet() ? waves->DataSet()->m_nPoints : 0;
    if (picture && waves && waves->View() &&
        !waves->View()->grab().toImage().save(QString::fromLocal8Bit(picture), "PNG"))
        std::fprintf(stderr, "cannot save %s\n", picture);
    std::printf("%s %s batch %.4f s window %.4f s ratio %.3f points %llu less-wait %.4f s ratio %.3f\n",
                circuit.filename().string().c_str(), schematic ? "schematic" : "netlist", batch, window,
                window / batch, static_cast<unsigned long long>(points), windowLessWait, windowLessWait / batch);
    documents.reset();
    settings.reset();
    return 0;
}
