/*
 * Turns the recorded signals of each run into frequency responses and writes one waveform file per
 * source name. FRAanalyze goes through g.fra.runs, has AnalyseFraSource reduce the segments of a
 * source to one FraStepResult, and gathers these under the instance name in run order.
 * WriteFraFile then puts all results of a name into a single file through FraFileWriter, reports
 * margins for those that are not impedances, and hands the finished file to the front end. The run
 * count and the stepped flag are taken from the runs before FRAanalyze empties them at its end.
 */
#include "engine/control/fra_analysis.h"

#include "engine/control/meas_runner.h"
#include "engine/core/callbacks.h"
#include "engine/core/file_utils.h"
#include "engine/core/interface_vars.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/tarvex_error.h"
#include "engine/netlist/solver_globals.h"
#include "engine/output/bode_margins.h"
#include "engine/output/raw_text.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace tarvex {

namespace {

// The frequency response of one source in one run: ascending frequencies and
// per column one value per frequency (gain, stimulus amplitude, second gain).
struct FraStepResult {
    // Parallel to each entry of columns: columns[j][q] belongs to freqs[q], so every column has
    // the length of freqs.
    std::vector<double> freqs;
    std::vector<std::vector<std::complex<double>>> columns;
    // Impedance results get no margin report and change the names and units in the file header.
    bool impedance = false;
};

using FraColumns = std::map<double, std::vector<std::complex<double>>>;

// The responses of one source over all runs.
FraStepResult AnalyseFraSource(SolverGlobalsCommon& g, const FraRun& run, const FraSourceData& data,
                               const std::wstring& name) {
    // A second measured signal counts only when it is as long as the reference. Otherwise it is
    // left out without an error, whereas a length mismatch of the other two signals ends in
    // FRAsegmentSpectrum's internal error.
    const bool has3 = data.measured2.size() >= 2 && data.measured2.size() == data.reference.size();
    // Keyed by frequency, so the output comes out ascending whatever the order of the segments,
    // and a frequency measured twice appears once.
    FraColumns columns;
    // Without time points the end is taken as -1, so a segment ending at 0 or later is skipped
    // with a notice and no spectrum is taken of empty series.
    const double lastTime = run.times.empty() ? -1.0 : run.times.back();
    for (const FraSegment& segment : data.segments) {
        if (segment.freqs.empty()) continue;
        // A window must lie wholly before the end of the recording; one that ends exactly at the
        // last time point still counts.
        if (segment.tEnd <= lastTime) {
            LogWriteAlways(g, FormatWide(L"start={}, end={}.\n", segment.tStart, segment.tEnd));
            const auto x1 = FRAsegmentSpectrum(run.times, data.measured, segment);
            const auto x2 = FRAsegmentSpectrum(run.times, data.reference, segment);
            // The assignment replaces the whole entry, so for a repeated frequency the later
            // segment wins. It has to run before the two loops below, which append to the entry:
            // gain first, then the stimulus amplitude, then the second gain. The minus sign means
            // that equal measured and reference signals give -1, a phase of 180 degrees.
            for (std::size_t k = 0; k < segment.freqs.size(); ++k)
                columns[segment.freqs[k]] = {-x1[k] / x2[k]};
            for (std::size_t k = 0; k < segment.amplitudes.size() && k < segment.freqs.size(); ++k)
                columns[segment.freqs[k]].emplace_back(segment.amplitudes[k], 0.0);
            if (has3) {
                const auto x3 = FRAsegmentSpectrum(run.times, data.measured2, segment);
                for (std::size_t k = 0; k < segment.freqs.size(); ++k)
                    columns[segment.freqs[k]].push_back(-x3[k] / x2[k]);
            }
        } else if (segment.freqs.back() > segment.freqs.front()) {
            LogWriteNotice(g, FormatWide(L"FRA Instance {}: Insufficient number of time points for {:g} to {:g} Hz; "
                                         L"skipping analysis of this frequency range.\n",
                                         name, segment.freqs.front(), segment.freqs.back()));
        } else {
            LogWriteNotice(g, FormatWide(L"FRA Instance {}: Insufficient number of time points for {:g} Hz; skipping "
                                         L"analysis of this frequency.\n",
                                         name, segment.freqs.front()));
        }
    }
    FraStepResult result;
    result.impedance = data.impedance;
    result.columns.resize(has3 ? 3 : 2);
    for (const auto& [f, values] : columns) {
        result.freqs.push_back(f);
        // A value that was not recorded, such as an amplitude missing at the end of the list, is
        // filled with zero to keep the columns equally long.
        for (std::size_t j = 0; j < result.columns.size(); ++j)
            result.columns[j].push_back(j < values.size() ? values[j] : std::complex<double>());
    }
    return result;
}

// The unit is chosen before rounding: 2500 gives "2.500 kHz", 2e6 gives "2.000 Megahertz", and
// 999.96 still gives "1000.0 Hz".
std::wstring FraFrequencyText(double x) {
    if (x >= 1e6) return FormatWide(L"{:.3f} Megahertz", x * 1e-6);
    if (x >= 1000) return FormatWide(L"{:.3f} kHz", x * 0.001);
    return FormatWide(L"{:.1f} Hz", x);
}

// The short name as part of a file name: nothing that would lead elsewhere.
std::wstring FraFileNamePart(std::wstring_view shortName) {
    std::wstring out(shortName);
    for (wchar_t& c : out)
        if (c == L'/' || c == L'\\' || c == L'$' || c == L'~' || c < L' ') c = L'_';
    // Checked after the replacement, when the name is in its final form; a name such as "x/y" has
    // become "x_y" by then.
    if (out == L"." || out == L"..") out = L"_";
    return out;
}

// Only the last extension is dropped: "out/amp.raw" with the short name "b1" becomes
// "out/amp.fra_b1.raw".
std::filesystem::path FraFilePath(const std::filesystem::path& rawPath, std::wstring_view shortName) {
    std::filesystem::path file = rawPath;
    file.replace_extension();
    return file.wstring() + L".fra_" + FraFileNamePart(shortName) + L".raw";
}

// The file is written beside its name and takes it whole when it is closed,
// as every run file is refused at a name that is not a regular file; what a
// run killed while writing it left beside the name goes first.
class FraFileWriter {
public:
    FraFileWriter(const std::filesystem::path& path, bool ascii) : m_ascii(ascii) {
        // Has to come before Open, so that only leftovers of earlier runs are removed and not the
        // temporary of this one.
        RemoveStaleTemporaries({path});
        bool notRegular = false;
        if (!m_output.Open(path, "wb", &notRegular))
            RaiseTarvexErrorArgs(L"Could not open file \"{:s}\" for output{:s}", path.wstring(),
                                 std::wstring_view(NotRegularFileNote(notRegular)));
        m_file = m_output.get();
    }
    void Text(std::wstring_view text) { RawWriteText(m_file, text, m_scratch, m_unflushed); }
    // One point in the layout announced by the header: the frequency as a complex number with
    // imaginary part 0, then `columns` complex values from row q of e. The index is written only
    // in the text form; in the binary form the position gives it.
    void Point(std::uint64_t index, double f, const FraStepResult& e, std::size_t q, std::size_t columns) {
        if (m_ascii) {
            std::wstring line = FormatWide(L"{:d}\t\t{:.15e},{:.15e}\n", index, f, 0.0);
            for (std::size_t j = 0; j < columns; ++j)
                line += FormatWide(L"\t{:.15e},{:.15e}\n", e.columns[j][q].real(), e.columns[j][q].imag());
            Text(line);
            return;
        }
        // With two columns a point is six doubles, 48 bytes: f, 0, and a real and an imaginary
        // part for each column. The vector is a member so that its storage is reused from point to
        // point.
        m_values.assign({f, 0.0});
        for (std::size_t j = 0; j < columns; ++j) {
            m_values.push_back(e.columns[j][q].real());
            m_values.push_back(e.columns[j][q].imag());
        }
        const std::size_t bytes = m_values.size() * sizeof(double);
        if (std::fwrite(m_values.data(), 1, bytes, m_file) != bytes)
            RaiseRawWriteFailure(static_cast<std::int64_t>(bytes));
    }
    // To be called once, after the last point. The flush comes first because Commit ends the use
    // of the stream; m_file is cleared in between, as it must not be written to afterwards.
    void Close() {
        RawFlush(m_file, m_unflushed);
        m_file = nullptr;
        if (!m_output.Commit()) RaiseRawWriteFailure(m_unflushed);
    }

private:
    ReplacingFile m_output;
    std::FILE* m_file = nullptr;
    bool m_ascii;
    std::vector<unsigned char> m_scratch;
    std::vector<double> m_values;
    std::int64_t m_unflushed = 0;
};

// The margin line of a source measured in one run, or one row of each table of a stepped run.
void ReportFraMargins(SolverGlobalsCommon& g, const FraStepResult& e, std::wstring_view shortName, bool single,
                      std::size_t step, std::wstring& phaseTable, std::wstring& gainTable) {
    // Margins come from the gain column alone; the stimulus and the second output play no part.
    const BodeMargins m = FindBodeMargins(e.freqs, e.columns[0]);
    if (single) {
        LogWrite(g, FormatWide(L"FRA Instance {:s}", shortName));
        // Written as a negated comparison so that a NaN also counts as not found. Without a
        // crossover no gain margin is reported either.
        if (!(m.crossoverFrequency > 0)) {
            LogWrite(g, L": Phase margin not found (gain does not fall through 0dB).\n");
            return;
        }
        LogWrite(g, L": F(0dB) = " + FraFrequencyText(m.crossoverFrequency) +
                        FormatWide(L", Phase Margin = {:.1f} degrees", m.phaseMargin));
        if (!m.gainMarginFound)
            LogWrite(g, L", Gain Margin not found (phase does not cross -180 degrees).\n");
        else
            LogWrite(g, FormatWide(L", Gain Margin = {:.1f} dB at ", m.gainMargin) +
                            FraFrequencyText(m.phaseCrossoverFrequency) + L"\n");
        return;
    }
    // Both tables get a row for every step, with "inf" where a margin is missing, so that their
    // rows stay in line. Steps are counted from 1 here.
    const std::wstring lead = FormatWide(L"     {:6d}\t", step + 1);
    phaseTable += lead;
    gainTable += lead;
    if (!(m.crossoverFrequency > 0)) {
        phaseTable += L"inf\tinf\r\n";
        gainTable += L"inf\tinf\r\n";
        return;
    }
    phaseTable += FormatWide(L"{:s}\u00B0\t", FormatMeasValue(g, m.phaseMargin)) +
                  FormatWide(L"{:s}\r\n", FormatMeasValue(g, m.crossoverFrequency));
    if (!m.gainMarginFound)
        gainTable += L"inf\tinf\r\n";
    else
        gainTable += FormatWide(L"{:s}dB\t", FormatMeasValue(g, m.gainMargin)) +
                     FormatWide(L"{:s}\r\n", FormatMeasValue(g, m.phaseCrossoverFrequency));
}

// Writes the results of all runs for one source. The header states the number of points and
// variables ahead of the data, so both are worked out before the file is opened.
void WriteFraFile(SolverGlobalsCommon& g, const std::wstring& name, const std::vector<FraStepResult>& results,
                  std::wstring_view title, std::wstring_view command, bool stepped) {
    // Drops the first character of the instance name: "ab1" becomes "b1". A name of one character
    // or none gives an empty short name.
    const std::wstring shortName = name.size() > 1 ? name.substr(1) : std::wstring();
    const bool impedance = std::any_of(results.begin(), results.end(), [](const FraStepResult& e) { return e.impedance; });
    const std::wstring type = impedance ? L"impedance" : L"gain";
    // The second output is written only when every run measured it, so that
    // the header's variables and every point's columns agree.
    const auto extra = g.fra.extraOutputs.find(name);
    // The second output needs a name in extraOutputs and a third column in every run. If one run
    // of three lacks it, the column is dropped for all three, as Point would otherwise read past
    // that run's columns.
    const bool fourth = extra != g.fra.extraOutputs.end() && !results.empty() &&
                        std::all_of(results.begin(), results.end(),
                                    [](const FraStepResult& e) { return e.columns.size() >= 3; });
    const std::size_t columns = fourth ? 3 : 2;
    std::size_t points = 0;
    for (const FraStepResult& e : results) points += e.freqs.size();

    const std::filesystem::path path = FraFilePath(g.rawPath, shortName);
    const bool ascii = g.asciiRaw != 0;
    FraFileWriter file(path, ascii);
    file.Text(FormatWide(L"Title: {:s}\n", title));
    file.Text(FormatWide(L"Date: {:s}\n", std::wstring_view(GetTimeStampString())));
    file.Text(L"Plotname: Frequency Response Analysis\n");
    file.Text(stepped ? L"Flags: complex forward stepped\n" : L"Flags: complex forward\n");
    file.Text(FormatWide(L"No. Variables: {:d}\n", fourth ? 4 : 3));
    file.Text(FormatWide(L"No. Points: {:d}\n", points));
    file.Text(L"Offset:   0.0000000000000000e+000\n");
    file.Text(FormatWide(L"Command: {:s}\n", command));
    file.Text(L"Variables:\n\t0\tfrequency\tfrequency\n");
    file.Text(FormatWide(L"\t1\t{:s}_{:s}\t{:s}\n", type, shortName, type));
    file.Text(impedance ? FormatWide(L"\t2\tI(stimulus_{:s})\tcurrent\n", shortName)
                        : FormatWide(L"\t2\tV(stimulus_{:s})\tvoltage\n", shortName));
    if (fourth) file.Text(FormatWide(L"\t3\t{:s}\t{:s}\n", extra->second, type));
    file.Text(ascii ? L"Values:\n" : L"Binary:\n");

    std::wstring phaseTable = L"Measurement: PhaseMargin_" + shortName + L"\r\n  step\tPhaseMargin\tat\r\n";
    std::wstring gainTable = L"Measurement: GainMargin_" + shortName + L"\r\n  step\tGainMargin\tat\r\n";
    bool tables = false;
    // Runs on across the steps: with 10 points in the first run, the second starts at index 10.
    std::uint64_t p = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const FraStepResult& e = results[i];
        if (!e.impedance) {
            // A single result gets a plain log line, several get table rows. This goes by the
            // results of this source, not by the number of runs, so a source recorded in just one
            // run of a stepped deck is reported as single.
            ReportFraMargins(g, e, shortName, results.size() == 1, i, phaseTable, gainTable);
            tables = tables || results.size() > 1;
        }
        for (std::size_t q = 0; q < e.freqs.size(); ++q) file.Point(p++, e.freqs[q], e, q, columns);
    }
    // The file must be complete under its final name before LoadRawTrace passes its path on. The
    // trace name given there matches variable 1 of the header.
    file.Close();
    if (tables) {
        LogWriteMeas(g, phaseTable + L"\n");
        LogWriteMeas(g, gainTable + L"\n");
    }
    g.callBacks->LoadRawTrace(path, type + L"_" + shortName);
}

} // namespace

// Works in two passes: the first cuts the straight pieces between samples to the window and finds
// their mean, the second sums the contribution of each piece per frequency. The window must have a
// positive width and the frequencies must not be 0, since both are divided by.
std::vector<std::complex<double>> FRAsegmentSpectrum(const std::vector<double>& t, const std::vector<double>& y,
                                                     const FraSegment& segment) {
    if (t.size() != y.size() || t.size() < 2) RaiseInternalError(0);
    const double t0 = segment.tStart;
    const double t1 = segment.tEnd;
    const double width = t1 - t0;
    std::vector<double> tau, z, slope;
    double integral = 0;
    double lastB = 0, lastYb = 0;
    for (std::size_t k = 0; t[k] < t1 && k + 1 < t.size(); ++k) {
        // Skips pieces that end before the window, and those where time does not advance, for
        // which the slope would divide by zero.
        if (t[k + 1] <= t0 || !(t[k + 1] > t[k])) continue;
        const double m = (y[k + 1] - y[k]) / (t[k + 1] - t[k]);
        // Cuts the piece to the window and interpolates its ends. From (1, 10) to (3, 30) with a
        // window starting at 2, the slope is 10, a is 2 and ya is 20; up to b = 3 the area added
        // is 25.
        const double a = std::max(t[k], t0);
        const double b = std::min(t[k + 1], t1);
        const double ya = y[k] + m * (a - t[k]);
        const double yb = y[k] + m * (b - t[k]);
        tau.push_back(a);
        z.push_back(ya);
        slope.push_back(m);
        integral += (ya + yb) / 2 * (b - a);
        lastB = b;
        lastYb = yb;
    }
    if (!tau.empty()) {
        // Closes the list with the end of the last piece, so tau and z hold one entry more than
        // slope and piece j-1 runs from tau[j-1] to tau[j].
        tau.push_back(lastB);
        z.push_back(lastYb);
    }
    const double mean = integral / width;
    // A constant cancels against a sine only over whole periods, so the mean is taken out first.
    // The slopes are not affected by it.
    for (double& v : z) v -= mean;

    std::vector<std::complex<double>> out;
    out.reserve(segment.freqs.size());
    for (const double f : segment.freqs) {
        const double omega = 6.283185307179586 * f;
        const double r = 1 / omega;
        double sumA = 0, sumB = 0;
        if (tau.size() >= 2) {
            // Each piece starts where the one before ended, so sine and cosine are carried over
            // and computed once per point.
            double sPrev = std::sin(omega * tau[0]);
            double cPrev = std::cos(omega * tau[0]);
            for (std::size_t j = 1; j < tau.size(); ++j) {
                const double s = std::sin(omega * tau[j]);
                const double c = std::cos(omega * tau[j]);
                const double q = r * slope[j - 1];
                sumA += r * (q * (s - sPrev) + z[j - 1] * cPrev - z[j] * c);
                sumB += r * (q * (c - cPrev) + z[j] * sPrev - z[j - 1] * s);
                sPrev = s;
                cPrev = c;
            }
        }
        out.emplace_back(2 / width * sumB, 2 / width * sumA);
    }
    return out;
}

void FRAanalyze(SolverGlobalsCommon& g, std::wstring_view title, std::wstring_view command) {
    const auto started = std::chrono::steady_clock::now();
    std::unordered_map<std::wstring, std::vector<FraStepResult>> results;
    for (const FraRun& run : g.fra.runs) {
        // Sources in the order of their handles, so that files and log lines come out the same every time.
        std::vector<std::uint64_t> handles;
        // The sources sit in a container without a dependable order, hence the sorted copy of the
        // handles.
        for (const auto& entry : run.sources) handles.push_back(entry.first);
        std::sort(handles.begin(), handles.end());
        for (const std::uint64_t handle : handles) {
            const auto named = g.fra.instanceNames.find(handle);
            if (named == g.fra.instanceNames.end()) RaiseInternalError(0);
            // A result is stored even when all segments were skipped, so a source present in every
            // run keeps its step numbers in line with the runs.
            results[named->second].push_back(AnalyseFraSource(g, run, run.sources.at(handle), named->second));
        }
    }
    // Covers the analysis only; writing the files is not included.
    g.fraSeconds =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started)
                                .count()) /
        1e9;
    g.fraRunCount = static_cast<std::uint32_t>(g.fra.runs.size());
    const bool stepped = g.fra.runs.size() > 1;

    std::vector<std::pair<std::uint64_t, std::wstring>> names(g.fra.instanceNames.begin(), g.fra.instanceNames.end());
    std::sort(names.begin(), names.end());
    for (const auto& [handle, name] : names) {
        const auto found = results.find(name);
        if (found == results.end()) continue;
        WriteFraFile(g, name, found->second, title, command, stepped);
        // Several handles may carry the same name, and their results were gathered together.
        // Removing the entry keeps the file from being written again for the next such handle.
        results.erase(found);
    }
    g.fra.runs.clear();
}

} // namespace tarvex
