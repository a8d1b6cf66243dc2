// Loading one trace from large waveform files, per layout: a row-wise binary
// file of 10^7 points (four variables: time and three floats), the same data in
// the fast-access column layout, and a file of 5000 variables and 2000 points,
// whose single missing column is read point by point (and, for comparison, by
// whole rows with that read forbidden). The files are written once into a
// temporary folder with the header the engine writes; each iteration opens a new
// data set (header only) and loads one trace. The counter bytes_read is what
// the process read from files per iteration (rchar of /proc/self/io).
#include "engine/core/interface_vars.h"
#include "engine/core/tarvex_error.h"
#include "engine/output/raw_text.h"
#include "waveform/data/raw_data_set.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace tarvex;

namespace {

constexpr std::uint64_t kLongPoints = 10'000'000;
constexpr std::uint32_t kLongVariables = 4;
constexpr std::uint64_t kWidePoints = 2000;
constexpr std::uint32_t kWideVariables = 5000;

std::string Units(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return out;
}

std::string Header(const wchar_t* flags, std::uint64_t points, std::uint32_t variables) {
    std::wstring h = L"Title: raw load bench\nDate: Thu Dec 17 20:37:03 2026\nPlotname: Transient Analysis\n"
                     L"Flags: ";
    h += flags;
    h += L"\nNo. Variables: " + std::to_wstring(variables) + L"\nNo. Points: " +
         RawCountField(static_cast<std::int64_t>(points), 0.0) +
         L"\nCommand: Corvane Systems Corporation Tarvex\nVariables:\n\t0\ttime\ttime\n";
    for (std::uint32_t k = 1; k < variables; ++k)
        h += L"\t" + std::to_wstring(k) + L"\tV(n" + std::to_wstring(k) + L")\tvoltage\n";
    return Units(h + L"Binary:\n");
}

float Value(std::uint64_t p, std::uint32_t k) {
    return static_cast<float>(k) + 1e-6f * static_cast<float>(p % 1000);
}

// Rows: the time as a double, then a float per variable; written in chunks.
void WriteRows(std::FILE* f, std::uint64_t points, std::uint32_t variables) {
    const std::size_t row = 8 + 4 * (variables - 1);
    const std::uint64_t chunkRows = std::max<std::uint64_t>(1, (std::uint64_t{8} << 20) / row);
    std::vector<unsigned char> chunk(chunkRows * row);
    for (std::uint64_t p0 = 0; p0 < points; p0 += chunkRows) {
        const std::uint64_t n = std::min(chunkRows, points - p0);
        for (std::uint64_t r = 0; r < n; ++r) {
            unsigned char* at = chunk.data() + r * row;
            const double t = 1e-9 * static_cast<double>(p0 + r);
            std::memcpy(at, &t, 8);
            for (std::uint32_t k = 1; k < variables; ++k) {
                const float v = Value(p0 + r, k);
                std::memcpy(at + 8 + 4 * (k - 1), &v, 4);
            }
        }
        std::fwrite(chunk.data(), row, n, f);
    }
}

// The same data column by column: the times, then each variable's floats.
void WriteColumns(std::FILE* f, std::uint64_t points, std::uint32_t variables) {
    std::vector<double> times(1 << 20);
    for (std::uint64_t p0 = 0; p0 < points; p0 += times.size()) {
        const std::uint64_t n = std::min<std::uint64_t>(times.size(), points - p0);
        for (std::uint64_t r = 0; r < n; ++r)
            times[r] = 1e-9 * static_cast<double>(p0 + r);
        std::fwrite(times.data(), 8, n, f);
    }
    std::vector<float> values(1 << 20);
    for (std::uint32_t k = 1; k < variables; ++k)
        for (std::uint64_t p0 = 0; p0 < points; p0 += values.size()) {
            const std::uint64_t n = std::min<std::uint64_t>(values.size(), points - p0);
            for (std::uint64_t r = 0; r < n; ++r)
                values[r] = Value(p0 + r, k);
            std::fwrite(values.data(), 4, n, f);
        }
}

struct BenchFiles {
    std::filesystem::path dir, rows, columns, wide;
    BenchFiles() {
        dir =
            std::filesystem::temp_directory_path() / ("tarvex_raw_load_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        rows = dir / "rows.raw";
        columns = dir / "columns.raw";
        wide = dir / "wide.raw";
        Write(rows, L"real forward", kLongPoints, kLongVariables, false);
        Write(columns, L"real forward fastaccess", kLongPoints, kLongVariables, true);
        Write(wide, L"real forward", kWidePoints, kWideVariables, false);
    }
    ~BenchFiles() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    static void Write(const std::filesystem::path& path, const wchar_t* flags, std::uint64_t points,
                      std::uint32_t variables, bool columns) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        const std::string header = Header(flags, points, variables);
        std::fwrite(header.data(), 1, header.size(), f);
        if (columns)
            WriteColumns(f, points, variables);
        else
            WriteRows(f, points, variables);
        std::fclose(f);
    }
};

const BenchFiles& Files() {
    static const BenchFiles files;
    return files;
}

// Bytes the process has read through read system calls so far.
std::uint64_t BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

std::unique_ptr<CRawSimDataSet> OpenSet(InterfaceVars& vars, const std::filesystem::path& path) {
    auto set = std::make_unique<CRawSimDataSet>(&vars);
    set->m_path = Utf8ToWide(path.string());
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const bool ok = f && set->ReadRawFile(f);
    if (f) std::fclose(f);
    return ok ? std::move(set) : nullptr;
}

// Loads variable k of a freshly opened set; with `axisFirst` the axis is loaded
// before the timing, so that the timed load misses one column only.
void LoadOneTrace(benchmark::State& state, const std::filesystem::path& path, std::uint32_t k, bool axisFirst,
                  std::uint32_t noSingleTraceRead) {
    InterfaceVars vars;
    vars.noSingleTraceRead = noSingleTraceRead;
    std::uint64_t bytes = 0;
    std::uint64_t points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CRawSimDataSet> set = OpenSet(vars, path);
        if (!set) {
            state.SkipWithError("the file cannot be opened");
            break;
        }
        if (axisFirst && !LoadRequestedTraces(set.get())) {
            state.SkipWithError("the axis cannot be loaded");
            break;
        }
        const std::uint64_t before = BytesReadSoFar();
        state.ResumeTiming();
        set->m_vars[k].m_flags |= kVarLoadRequest;
        if (!LoadRequestedTraces(set.get())) {
            state.SkipWithError("the trace cannot be loaded");
            break;
        }
        state.PauseTiming();
        bytes = BytesReadSoFar() - before;
        points = set->m_nPoints;
        benchmark::DoNotOptimize(set->FloatValues(k)[points - 1]);
        state.ResumeTiming();
    }
    state.counters["bytes_read"] = static_cast<double>(bytes);
    state.counters["points"] = static_cast<double>(points);
}

void BM_RowsOneTrace(benchmark::State& state) {
    LoadOneTrace(state, Files().rows, 2, false, 0);
}
void BM_FastAccessOneTrace(benchmark::State& state) {
    LoadOneTrace(state, Files().columns, 2, false, 0);
}
void BM_WideSingleTrace(benchmark::State& state) {
    LoadOneTrace(state, Files().wide, 4321, true, 0);
}
void BM_WideRowsForbiddenSingle(benchmark::State& state) {
    LoadOneTrace(state, Files().wide, 4321, true, 1);
}

BENCHMARK(BM_RowsOneTrace)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FastAccessOneTrace)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WideSingleTrace)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WideRowsForbiddenSingle)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
