// The cost of .step and of .meas. A small RC transient (about a thousand time
// points) run once and run as a .step list of 100 resistor values: the time per
// step against the single run is the per-step overhead of rewriting, expansion,
// parsing and set-up. And .meas statements evaluated over a waveform file of 10^6
// points (a crossing, a span average, RMS, maximum and integral, a value at a
// point), the file read back as the measurement runner reads it.
#include "engine/control/meas_runner.h"
#include "engine/control/meas_statement.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/spice_main.h"
#include "waveform/data/raw_data_set.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

using namespace tarvex;
using B64 = solver_traits::Binary64T;

namespace {

// The folder of the benchmark's files, removed at exit.
struct BenchFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tarvex_step_meas_bench_" + std::to_string(::getpid()));
    BenchFolder() { std::filesystem::create_directories(path); }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

std::filesystem::path Folder() {
    static const BenchFolder folder;
    return folder.path;
}

SolverGlobals<B64>& State() {
    SolverGlobals<B64>& g = *CreateSolverGlobals();
    if (!g.logFile) {
        g.logFile = std::tmpfile();
        g.outputFile = g.logFile;
        g.marchState = 0;
    }
    return g;
}

constexpr const char* kRc = "rc\nv1 in 0 pulse(0 1 0 1u 1u 1m 2m)\nr1 in out {r}\nc1 out 0 1u\n.param r=1k\n"
                            ".tran 0 5m 0 5u\n";

void RunDeck(benchmark::State& state, const std::string& text) {
    const std::filesystem::path deck = Folder() / "deck.cir", raw = Folder() / "deck.raw";
    std::ofstream(deck) << text;
    SolverGlobals<B64>& g = State();
    for (auto _ : state)
        if (SpiceMain<B64>(deck.string(), raw.string(), g) != 0) state.SkipWithError("the run failed");
}

// The RC deck with its closing lines (appended in place: GCC 12 warns falsely
// about the bounds of a temporary string's operator+).
std::string RcDeck(std::string_view tail) {
    std::string text(kRc);
    text.append(tail);
    return text;
}

void BM_TransientOneRun(benchmark::State& state) {
    RunDeck(state, RcDeck(".end\n"));
}
BENCHMARK(BM_TransientOneRun)->Unit(benchmark::kMillisecond);

void BM_TransientStepped100(benchmark::State& state) {
    std::string list;
    for (int k = 0; k < 100; ++k)
        list += " " + std::to_string(1000 + 10 * k);
    RunDeck(state, RcDeck(".step param r list" + list + "\n.end\n"));
    state.counters["steps"] = 100;
}
BENCHMARK(BM_TransientStepped100)->Unit(benchmark::kMillisecond);

// A transient waveform file of 10^6 points: V(a) = sin(2 pi 1k t) over 10 ms.
std::filesystem::path MillionPointFile() {
    const std::filesystem::path path = Folder() / "million.raw";
    if (std::filesystem::exists(path)) return path;
    constexpr int n = 1000000;
    std::wstring header = L"Title: bench\nDate: d\nPlotname: Transient Analysis\nFlags: real forward\n"
                          L"No. Variables: 2\nNo. Points: " +
                          std::to_wstring(n) + L"\nOffset: 0\nVariables:\n\t0\ttime\ttime\n\t1\tV(a)\tvoltage\nBinary:\n";
    std::string bytes;
    for (wchar_t c : header) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    bytes.reserve(bytes.size() + std::size_t{12} * n);
    for (int k = 0; k < n; ++k) {
        const double t = 1e-2 * k / (n - 1);
        const float v = static_cast<float>(std::sin(2 * 3.141592653589793 * 1e3 * t));
        char row[12];
        std::memcpy(row, &t, 8);
        std::memcpy(row + 8, &v, 4);
        bytes.append(row, 12);
    }
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

void BM_MeasOverAMillionPoints(benchmark::State& state) {
    const std::filesystem::path path = MillionPointFile();
    SolverGlobals<B64>& g = State();
    const wchar_t* cards[] = {
        L".meas tran t1 when v(a)=0.5 rise=7", L".meas tran a1 avg v(a)",          L".meas tran r1 rms v(a)",
        L".meas tran m1 max v(a) from=2m to=8m", L".meas tran i1 integ v(a)", L".meas tran f1 find v(a) at=9.1m",
    };
    // Argument k < 6: statement k alone; 6: all of them.
    const auto only = static_cast<std::size_t>(state.range(0));
    if (only < std::size(cards)) state.SetLabel(std::string(cards[only], cards[only] + std::wcslen(cards[only])));
    for (auto _ : state) {
        std::vector<MeasRecord> records;
        for (std::size_t k = 0; k < std::size(cards); ++k) {
            if (only < std::size(cards) && k != only) continue;
            const wchar_t* card = cards[k];
            MeasRecord r;
            std::wstring error;
            if (ParseMeasCard(g, card, r, error)) records.push_back(std::move(r));
        }
        CRawSimDataSet set(&g);
        set.m_path = path.wstring();
        std::FILE* f = std::fopen(path.c_str(), "rb");
        const bool read = f && set.ReadRawFile(f);
        if (f) std::fclose(f);
        if (!read) {
            state.SkipWithError("the file could not be read");
            break;
        }
        const std::wstring message = EvaluateMeasStatements(g, g.logFile, &set, records, nullptr);
        if (!message.empty()) state.SkipWithError("the statements were refused");
    }
    state.counters["points"] = 1e6;
}
BENCHMARK(BM_MeasOverAMillionPoints)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

} // namespace
