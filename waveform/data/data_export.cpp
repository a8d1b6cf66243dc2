// The data export writer. Real rows: the abscissa ("%.15e", by its magnitude
// for a transient without steps) and each column's value ("%.15e" for double
// data, "%.6e" for single precision); a transient sample stored with a negative
// time (the middle of a curved segment) is written as six rows along its
// parabola instead. Complex rows: the frequency ("%.14e") and each value as
// "(dB,deg°)" or "re,im". In a stepped set a new run begins where the abscissa
// steps back against the direction of the sweep.
#include "waveform/data/data_export.h"

#include "engine/core/file_utils.h"
#include "engine/core/path_expand.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"
#include "engine/core/temp_files.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/step_info.h"
#include "waveform/data/trace_interpolation.h"
#include "waveform/data/wave_expr_records.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fmt/format.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvex {

namespace {

// Turns a request into a finished text file in stages that must keep their order. The request is
// checked, each name is resolved to a variable or a compiled expression, the samples are loaded,
// and only then is an output opened. Resolving comes before loading because it flags the variables
// to load. One of two row writers, real or complex, then sends its lines to the shared output
// object, which remembers a failed write until the final commit. Messages travel back as strings,
// with an empty one meaning success.
constexpr const wchar_t* kNoSelection = L"No data traces are selected for export.";
constexpr const wchar_t* kNoFileName = L"No output file name specified.";
constexpr const wchar_t* kIsDirectory = L"That file name is a direcotry.\n\nPlease enter a file name.";
constexpr const wchar_t* kCannotCreate = L"Trouble creating that output file.";
constexpr const wchar_t* kLoadFailed = L"Error loading data for Extraction.";

// One column of the export: a variable of the set (var from 1) or an expression.
struct ExportColumn {
    std::wstring name;
    std::uint32_t var = 0;
    std::unique_ptr<WaveRealExpr> realExpr;
    std::unique_ptr<WaveCplxExpr> cplxExpr;

    // The destructor frees what the expression records hold before the pointers delete the records
    // themselves. Declaring it suppresses the implicit move, which the vector needs when it grows;
    // a moved-from column has null pointers, so nothing is freed twice.
    ExportColumn() = default;
    ExportColumn(ExportColumn&&) = default;
    ~ExportColumn() {
        if (realExpr) FreeRealWaveExpr(realExpr.get());
        if (cplxExpr) FreeCplxWaveExpr(cplxExpr.get());
    }
};

// The Latin-1 bytes of a text (characters from U+00FF up as "(U+XXXX)"), cut
// after 1023 bytes.
std::string Latin1(const std::wstring& text) {
    std::string bytes = ToLatin1Static(text.c_str());
    if (bytes.size() > 1023) bytes.resize(1023);
    return bytes;
}

// The output: a temporary file beside the target, renamed over it once
// complete; removed on every other way out.
class ExportFile {
public:
    bool Open(const std::wstring& target) {
        target_ = std::filesystem::path(WideToNarrowStatic(target.c_str()));
        std::filesystem::path dir = target_.parent_path();
        if (dir.empty()) dir = ".";
        // The temporary file shares the target's folder so that the rename stays within one file
        // system and can replace the target in a single step. mkstemp fills in the six X
        // characters in place.
        std::string templ = (dir / (target_.filename().string() + ".XXXXXX")).string();
        const int fd = ::mkstemp(templ.data());
        if (fd < 0) return false;
        // Stored before fdopen, so the destructor removes the file even if that call fails.
        temp_ = templ;
        file_ = ::fdopen(fd, "wb");
        if (!file_) ::close(fd);
        return file_ != nullptr;
    }
    void Write(const std::string& bytes) {
        // A short write is only noted here; Commit reports it, so callers need not check each
        // line.
        if (file_ && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
    }
    bool Commit() {
        // Buffered bytes may first fail to reach the disk at this flush, so it has to succeed
        // before the target is replaced.
        const bool written = !failed_ && std::fflush(file_) == 0 && !std::ferror(file_);
        std::fclose(file_);
        file_ = nullptr;
        if (!written) return false;
        // A new file gets the permissions of a plain fopen; an existing one keeps its own.
        struct stat old {};
        if (::stat(target_.c_str(), &old) == 0) {
            ::chmod(temp_.c_str(), old.st_mode & 07777);
        } else {
            // mkstemp creates the file for its owner alone. The umask can only be read by setting
            // it, so it is put back at once.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::chmod(temp_.c_str(), 0666 & ~mask);
        }
        if (std::rename(temp_.c_str(), target_.c_str()) != 0) return false;
        // The name now belongs to the target; clearing it keeps the destructor from unlinking.
        temp_.clear();
        return true;
    }
    ~ExportFile() {
        if (file_) std::fclose(file_);
        if (!temp_.empty()) ::unlink(temp_.c_str());
    }

private:
    std::filesystem::path target_;
    std::string temp_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

// False for any stepped set, whatever its plot name, so its abscissa and samples are written as
// stored, without magnitudes or interpolation.
bool IsTransient(const CRawSimDataSet& set) {
    return !set.IsStepped() && set.m_plotname && std::wcscmp(set.m_plotname, kTransientPlotName) == 0;
}

bool IsNoise(const CRawSimDataSet& set) {
    return set.m_plotname && std::wcscmp(set.m_plotname, kNoisePlotName) == 0;
}

// The columns of the chosen names: variables from the second one on, else
// expressions compiled against the set. Empty on success, else the message.
std::wstring MakeColumns(CRawSimDataSet& set, const std::vector<std::wstring>& names, std::vector<ExportColumn>& out) {
    const bool transient = IsTransient(set), noise = IsNoise(set);
    for (const std::wstring& name : names) {
        ExportColumn c;
        // The first match ignoring case ends the loop, and the header then shows the set's own
        // spelling. Zero means not found, so the name of variable 0 itself goes on to be compiled
        // as an expression.
        for (std::uint32_t k = 1; k < set.m_nVariables && !c.var; ++k)
            if (set.m_vars[k].m_name && EqualsNoCase(set.m_vars[k].m_name, name.c_str())) {
                c.var = k;
                c.name = set.m_vars[k].m_name;
                set.m_vars[k].m_flags |= kVarLoadRequest;
            }
        if (!c.var) {
            c.name = name;
            std::wstring error;
            if (set.IsComplex()) {
                c.cplxExpr = std::make_unique<WaveCplxExpr>();
                InitCplxWaveExpr(c.cplxExpr.get());
                error = CompileCplxWaveExpr(c.cplxExpr.get(), name.c_str(), &set, false);
            } else {
                c.realExpr = std::make_unique<WaveRealExpr>();
                InitRealWaveExpr(c.realExpr.get());
                error = CompileRealWaveExpr(c.realExpr.get(), name.c_str(), &set, transient, noise, true);
            }
            // An expression that does not compile has no values: refuse it
            // rather than write a column of made-up numbers.
            if (!error.empty()) return error;
        }
        out.push_back(std::move(c));
    }
    return {};
}

std::string StepLine(const sStepInfo* info, std::int64_t run, std::int64_t runs) {
    std::wstring label = info ? StepRunLabel(nullptr, info, run) : std::wstring();
    // Runs count from 0 here and from 1 in the text: run 0 of 3 without a label reads "(Run:
    // 1/3)".
    if (label.empty()) label = L"  (Run: " + std::to_wstring(run + 1) + L"/" + std::to_wstring(runs) + L")";
    return "Step Information: " + Latin1(label) + "\n";
}

// Writes the real rows (see the file comment).
class RealRows {
public:
    RealRows(CRawSimDataSet& set, std::vector<ExportColumn>& columns, const sStepInfo* info, ExportFile& out)
        : set_(set), columns_(columns), info_(info), out_(out), transient_(IsTransient(set)),
          forward_(IsAxisForward(&set)), axis_(set.AxisValues()), n_(set.m_nPoints) {}

    void Write() {
        const std::int64_t runs = set_.IsStepped() ? std::max<std::int64_t>(1, CountStepRuns(&set_)) : 1;
        double prev = Abscissa(0), lastSeen = prev;
        std::int64_t run = 0;
        for (std::uint64_t p = 0; p < n_; ++p) {
            const double t = Abscissa(p);
            if (p > 0 && t == lastSeen) continue;
            if (transient_ && p > 0 && axis_[p] < 0 && p + 1 < n_) {
                // The six times split the segment into sevenths without its ends, which have rows
                // of their own: from 0 to 7 ns they are 1 to 6 ns. Row gets p - 1, the sample that
                // starts the segment. A negative time at the first or last point has no neighbour
                // on one side and is written as an ordinary row.
                const double a = std::fabs(axis_[p - 1]), b = std::fabs(axis_[p + 1]);
                for (int k = 1; k <= 6; ++k) {
                    lastSeen = a + k * (b - a) / 7;
                    Row(p - 1, lastSeen);
                }
                continue;
            }
            // In a rising sweep 1, 2, 3, 1, 2 the fall from 3 to 1 starts the second run; a
            // falling sweep uses the opposite test.
            if (set_.IsStepped() && (forward_ ? t < prev : t > prev)) {
                ++run;
                out_.Write(StepLine(info_, run, runs));
            }
            Row(p, t);
            prev = t;
            lastSeen = t;
        }
    }

private:
    double Abscissa(std::uint64_t p) const { return transient_ ? std::fabs(axis_[p]) : axis_[p]; }

    double Value(const ExportColumn& c, std::uint64_t p, double t) const {
        if (c.realExpr) return EvalRealWaveExprAt(c.realExpr.get(), p, 0, t);
        // The last point has no following sample to interpolate towards, so its stored value is
        // taken, as for data that is not transient.
        if (!transient_ || p + 1 >= n_) {
            if (const double* d = set_.DoubleValues(c.var)) return d[p];
            return set_.FloatValues(c.var)[p];
        }
        if (const double* d = set_.DoubleValues(c.var)) return InterpolateDoubleTrace(axis_, d, p, n_, t);
        return InterpolateFloatTrace(axis_, set_.FloatValues(c.var), p, n_, t);
    }

    void Row(std::uint64_t p, double t) {
        std::string line = fmt::format("{:.15e}", t);
        for (const ExportColumn& c : columns_) {
            const double v = Value(c, p, t);
            line += set_.IsDouble() ? fmt::format("\t{:.15e}", v) : fmt::format("\t{:.6e}", v);
        }
        line += '\n';
        out_.Write(line);
    }

    CRawSimDataSet& set_;
    std::vector<ExportColumn>& columns_;
    const sStepInfo* info_;
    ExportFile& out_;
    bool transient_;
    bool forward_;
    const double* axis_;
    std::uint64_t n_;
};

void WriteComplexRows(CRawSimDataSet& set, std::vector<ExportColumn>& columns, const sStepInfo* info, bool polar,
                      ExportFile& out) {
    const std::uint64_t stride = 2 * static_cast<std::uint64_t>(set.m_nVariables);
    const double* rows = set.ComplexRows();
    const std::int64_t runs = set.IsStepped() ? std::max<std::int64_t>(1, CountStepRuns(&set)) : 1;
    // Starting at 0 keeps a first row of non-negative frequency from counting as a new run.
    double prevF = 0.0;
    std::int64_t run = 0;
    for (std::uint64_t p = 0; p < set.m_nPoints; ++p) {
        const double* row = rows + p * stride;
        const double f = row[0];
        if (f < prevF && set.IsStepped()) out.Write(StepLine(info, ++run, runs));
        prevF = f;
        std::string line = fmt::format("{:.14e}", f);
        for (const ExportColumn& c : columns) {
            const std::complex<double> z = c.cplxExpr ? EvalCplxWaveExprAt(c.cplxExpr.get(), row, 0)
                                                      : std::complex<double>(row[2 * c.var], row[2 * c.var + 1]);
            // The value 0 + 10i becomes 20 dB and 90 degrees, and a zero value gives minus
            // infinity dB. The degree sign is a single Latin-1 byte, matching the encoding of the
            // header.
            if (polar)
                line += fmt::format("\t({:.14e}dB,{:.14e}\xB0)", 20 * std::log10(std::abs(z)),
                                    std::atan2(z.imag(), z.real()) * 57.29577951308232);
            else
                line += fmt::format("\t{:.14e},{:.14e}", z.real(), z.imag());
        }
        line += '\n';
        out.Write(line);
    }
}

} // namespace

std::wstring DefaultExportPath(const std::wstring& rawPath) {
    std::wstring path = rawPath;
    // "run.RAW" becomes "run.txt" and "run.dat" becomes "run.dat.txt". The length test keeps
    // size() - 4 from wrapping.
    if (path.size() >= 4 && EqualsNoCaseSV(std::wstring_view(path).substr(path.size() - 4), L".raw"))
        path.resize(path.size() - 4);
    return path + L".txt";
}

std::wstring CheckDataExportRequest(const DataExportRequest& request, std::wstring* target) {
    if (request.names.empty()) return kNoSelection;
    std::wstring path = request.path;
    TrimWhitespaceInPlace(path.data());
    // The trim works on the character buffer and cannot change the string's length, so it is cut
    // to the new terminator here.
    path.resize(std::wcslen(path.c_str()));
    if (path.empty()) return kNoFileName;
    if (path[0] == L'~') {
        std::wstring home;
        const std::wstring expanded = ExpandTilde(path.c_str(), home);
        path = expanded;
    }
    std::error_code ec;
    // With the error code a path that does not exist yet gives false instead of an exception.
    if (std::filesystem::is_directory(std::filesystem::path(WideToNarrowStatic(path.c_str())), ec)) return kIsDirectory;
    if (target) *target = path;
    return {};
}

std::wstring WriteDataExport(CRawSimDataSet* set, const DataExportRequest& request) {
    if (!set || !set->m_vars || set->m_nVariables == 0) return kNoSelection;
    std::wstring path;
    if (std::wstring refused = CheckDataExportRequest(request, &path); !refused.empty()) return refused;

    std::vector<ExportColumn> columns;
    if (std::wstring error = MakeColumns(*set, request.names, columns); !error.empty()) return error;
    if (!set->IsComplex()) {
        // The abscissa is never among the flagged columns, so its load is requested here, before
        // the traces are loaded.
        set->m_vars[0].m_flags |= kVarLoadRequest;
        if (!LoadRequestedTraces(set, 0) || !set->AxisValues()) return kLoadFailed;
        // RealRows reads the float samples without a null check when there are no double ones, so
        // each variable column must have one kind. Expression columns have var 0 and are skipped.
        for (const ExportColumn& c : columns)
            if (c.var && !set->DoubleValues(c.var) && !set->FloatValues(c.var)) return kLoadFailed;
    } else if (!set->ComplexRows()) {
        return kLoadFailed;
    }

    ExportFile out;
    if (!out.Open(path)) return kCannotCreate;
    std::string header = set->IsComplex() ? std::string("Freq.") : Latin1(set->m_vars[0].m_name ? set->m_vars[0].m_name : L"");
    for (const ExportColumn& c : columns)
        header += "\t" + Latin1(c.name);
    out.Write(header + "\n");
    const std::int64_t runs = set->IsStepped() ? std::max<std::int64_t>(1, CountStepRuns(set)) : 1;
    // The row writers add a step line only where a run changes, so the line for the first run is
    // written here.
    if (set->IsStepped()) out.Write(StepLine(request.stepInfo, 0, runs));
    if (set->IsComplex())
        WriteComplexRows(*set, columns, request.stepInfo, request.polar, out);
    else
        RealRows(*set, columns, request.stepInfo, out).Write();
    if (!out.Commit()) return kCannotCreate;
    return {};
}

} // namespace tarvex
