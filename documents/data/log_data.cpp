/*
 * Reads the .measure tables of a stepped simulation log into columns over the step values, and
 * writes them as a plot file in one of three layouts. DecodeLogFileText makes the text that
 * ParseLogData walks line by line: the .step lines first, then one table per measurement.
 * FinishLogData checks that the columns have equal length, turns complex columns without imaginary
 * parts into real ones, and links names such as gainmag and gainphi. The writers rely on those
 * checks when they index columns by step. Each builds the whole text in memory, and
 * WriteLogPlotText stores it.
 */
#include "documents/data/log_data.h"

#include "engine/core/dstring.h"
#include "engine/core/math_constants.h"
#include "engine/core/text_cursor.h"
#include "frontend/base/file_layer.h"
#include "frontend/base/numbers.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <system_error>

namespace tarvex {

namespace {

// The next non-empty line from `at` (lines end at CR, LF or the end); false at the end.
bool NextLogLine(std::wstring_view text, std::size_t& at, std::wstring_view& line) {
    while (at < text.size() && (text[at] == L'\r' || text[at] == L'\n')) ++at;
    // Skipping line ends first means that blank lines are never delivered, so a caller always gets
    // at least one character.
    if (at >= text.size()) return false;
    const std::size_t start = at;
    while (at < text.size() && text[at] != L'\r' && text[at] != L'\n') ++at;
    // A view into the text, valid only as long as the caller keeps the text alive.
    line = text.substr(start, at - start);
    return true;
}

// A C-locale "%lg" at `at` (blanks skipped first); false when no number stands there.
bool ScanLogNumber(std::wstring_view text, std::size_t& at, double& value) {
    while (at < text.size() && (text[at] == L' ' || (text[at] >= 9 && text[at] <= 13))) ++at;
    std::string ascii;
    // from_chars reads char, so up to 64 printable ASCII characters are copied. The copy stops at
    // a blank or at the degree sign, which is outside ASCII.
    for (std::size_t i = at; i < text.size() && i - at < 64 && text[i] > 32 && text[i] < 127; ++i)
        ascii += static_cast<char>(text[i]);
    // from_chars takes no leading plus, so it is stepped over. The next test refuses "+-5", which
    // would otherwise read as -5.
    const std::size_t plus = (!ascii.empty() && ascii[0] == '+') ? 1 : 0;
    if (plus && ascii.size() > 1 && ascii[1] == '-') return false;
    const auto result = std::from_chars(ascii.data() + plus, ascii.data() + ascii.size(), value);
    if (result.ec != std::errc()) return false;
    // One char was copied per wide character, so the distance in the copy, a plus included, is
    // also the distance in the text. For "3dB,45" it is 1, and at is left on the d.
    at += static_cast<std::size_t>(result.ptr - ascii.data());
    return true;
}

// Moves at past the literal only on a match, so after a failure the position is still that of the
// text which did not fit.
bool SkipLogLiteral(std::wstring_view text, std::size_t& at, std::wstring_view literal) {
    if (text.substr(at, literal.size()) != literal) return false;
    at += literal.size();
    return true;
}

// One parsed table row; im counts only when isComplex is set. A decibel and phase row is stored
// here already converted to its real and imaginary parts.
struct LogRow {
    std::uint64_t index = 0;
    double re = 0;
    double im = 0;
    bool isComplex = false;
};

// A magnitude and a phase in degrees as real and imaginary parts. A part within
// the rounding of the angle (a 180° row's sine, a 90° row's cosine: the angle in
// radians is rounded, so its error grows with it) is made exactly 0, so a real
// result reads as real.
void PolarToComplex(double magnitude, double degrees, double& re, double& im) {
    const double radians = degrees * kDegreesToRadians;
    re = magnitude * std::cos(radians);
    im = magnitude * std::sin(radians);
    // For magnitude 1 at 180 degrees the sine comes out near 1.2e-16 and this bound near 7.0e-16,
    // so im becomes 0. Without that, FinishLogData would keep such a column complex.
    const double rounding =
        std::numeric_limits<double>::epsilon() * std::fabs(magnitude) * std::max(1.0, std::fabs(radians));
    if (std::fabs(re) <= rounding) re = 0;
    if (std::fabs(im) <= rounding) im = 0;
}

// One table row: "index value", "index (m dB,p°)" or "index (re,im°)".
bool ParseMeasRow(std::wstring_view line, LogRow& row) {
    std::size_t at = 0;
    while (at < line.size() && IsBlankOrTab(line[at])) ++at;
    const std::size_t start = at;
    while (at < line.size() && !IsBlankOrTab(line[at])) ++at;
    // An index alone is not a row: something must follow it on the line.
    if (at == start || at >= line.size()) return false;
    std::uint64_t index = 0;
    for (std::size_t i = start; i < at; ++i) {
        if (line[i] < L'0' || line[i] > L'9') return false;
        // Tested before the multiplication, so the index stays near 1e13 at most and cannot
        // overflow 64 bits.
        if (index > 1000000000000ULL) return false;  // no log holds that many passes
        index = index * 10 + static_cast<std::uint64_t>(line[i] - L'0');
    }
    row = LogRow{};
    row.index = index;
    while (at < line.size() && IsBlankOrTab(line[at])) ++at;
    // Without a parenthesis the row is one real number, and whatever follows that number on the
    // line is ignored.
    if (at >= line.size() || line[at] != L'(') return ScanLogNumber(line, at, row.re);
    ++at;
    double first = 0;
    double second = 0;
    // Decided before the numbers are read, because the first number is followed by dB in one form
    // and directly by the comma in the other.
    const bool decibels = line.substr(at).find(L"dB,") != std::wstring_view::npos;
    if (!ScanLogNumber(line, at, first)) return false;
    if (decibels && !SkipLogLiteral(line, at, L"dB")) return false;
    if (!SkipLogLiteral(line, at, L",") || !ScanLogNumber(line, at, second)) return false;
    row.isComplex = true;
    if (decibels) {
        // Decibels become a linear magnitude here: (20dB,90°) gives magnitude 10, so re = 0 and im
        // = 10. Later steps must not convert such a value again.
        PolarToComplex(std::pow(10.0, first / 20.0), second, row.re, row.im);
    } else {
        row.re = first;
        row.im = second;
    }
    return true;
}

void AppendLogRow(sLogColumn& column, const LogRow& row) {
    column.values.push_back(row.re);
    // The imaginary list grows only for complex columns, where it stays as long as values; for
    // real columns it stays empty.
    if (column.isComplex) column.imaginary.push_back(row.im);
}

bool LogLineStartsWith(std::wstring_view line, std::wstring_view prefix) { return line.substr(0, prefix.size()) == prefix; }

// The errors of a measurement table's head: after the first one, and after a later one.
struct LogTableHeadErrors {
    const wchar_t* noStepLine;
    const wchar_t* noRow;
    const wchar_t* badIndex;
};
constexpr LogTableHeadErrors kFirstLogTableErrors{L"Expected step after initial Measurement:...", L"missing step data point",
                                            L"Initial step index error."};
constexpr LogTableHeadErrors kLaterLogTableErrors{L"Expected step after subsequent Measurement:...", L"missing inital step",
                                            L"initial index error"};

// A "Measurement: " line, its header line and its first row; null with the error set.
bool ReadLogTableHead(std::wstring_view text, std::size_t& at, std::wstring_view nameLine, const LogTableHeadErrors& errors,
                   sLogFile& data, std::wstring& error) {
    sLogColumn column;
    // 13 is the length of "Measurement: ", which the caller has already matched.
    column.name = std::wstring(nameLine.substr(13));
    std::wstring_view line;
    if (!NextLogLine(text, at, line) || !LogLineStartsWith(line, L"  step")) {
        error = errors.noStepLine;
        return false;
    }
    // "  step" takes six characters and the separator one, so the title starts at 7 and runs to
    // the next tab or, without one, to the end of the line.
    if (line.size() > 7) column.title = std::wstring(line.substr(7, line.substr(7).find(L'\t')));
    LogRow row;
    if (!NextLogLine(text, at, line) || !ParseMeasRow(line, row)) {
        error = errors.noRow;
        return false;
    }
    // Each table must start at index 1, because ParseLogData later compares every index with the
    // number of values stored.
    if (row.index != 1) {
        error = errors.badIndex;
        return false;
    }
    column.isComplex = row.isComplex;
    // Kept apart from isComplex, which FinishLogData may clear. WriteLogPlotCombined needs to know
    // afterwards that these values are linear and no longer decibels.
    column.fromComplexRows = row.isComplex;
    AppendLogRow(column, row);
    // The column is added only after its whole head was read, so a column in the list holds at
    // least one value.
    data.columns.push_back(std::move(column));
    return true;
}

bool LogNameEndsWith(const std::wstring& name, std::wstring_view tail) {
    return name.size() >= tail.size() && std::wstring_view(name).substr(name.size() - tail.size()) == tail;
}

// A name's pair: its kind, the stem and the partner's name; kind 0 when it has none.
std::uint32_t SplitPairName(const std::wstring& name, std::wstring& stem, std::wstring& partnerName) {
    struct Suffix {
        const wchar_t* own;
        const wchar_t* other;
        std::size_t minLength;
        std::uint32_t kind;
    };
    // The minimum length is one more than the suffix, so a column named just mag has no pair with
    // an empty stem. For gainmag the stem is gain and the partner gainphi.
    static constexpr Suffix kSuffixes[] = {{L"mag", L"phi", 4, kLogPairMagnitudeDb},
                                           {L"phi", L"mag", 4, kLogPairPhaseDegrees},
                                           {L"re", L"im", 3, kLogPairReal},
                                           {L"im", L"re", 3, kLogPairImaginary}};
    for (const Suffix& suffix : kSuffixes) {
        const std::size_t length = std::char_traits<wchar_t>::length(suffix.own);
        if (name.size() >= suffix.minLength && LogNameEndsWith(name, suffix.own)) {
            stem = name.substr(0, name.size() - length);
            partnerName = stem + suffix.other;
            return suffix.kind;
        }
    }
    return kLogPairNone;
}

void PairComplexColumns(sLogFile& data) {
    for (sLogColumn& column : data.columns) {
        // A complex column already holds both parts and needs no partner.
        if (column.isComplex) continue;
        std::wstring stem;
        std::wstring partnerName;
        const std::uint32_t kind = SplitPairName(column.name, stem, partnerName);
        // A stem equal to the step's name is left alone, as the combined variable would carry the
        // name of the axis.
        if (kind == kLogPairNone || data.step.name == stem) continue;
        bool stemTaken = false;
        int partner = -1;
        for (std::size_t i = 0; i < data.columns.size(); ++i) {
            // If a column already has the stem as its name, the pair is not linked: a combined
            // gain would clash with an existing gain.
            if (data.columns[i].name == stem) stemTaken = true;
            // Of several columns with the partner's name the first one wins. The index points into
            // data.columns, so columns must not be reordered or removed after pairing.
            if (partner < 0 && data.columns[i].name == partnerName) partner = static_cast<int>(i);
        }
        if (stemTaken) continue;
        column.partner = partner;
        // The kind is set only together with a partner; a gainmag without gainphi stays an
        // ordinary column.
        if (partner >= 0) column.kind = kind;
    }
}

// The checks once every line is read.
bool FinishLogData(sLogFile& data, std::wstring& error) {
    if (data.columns.empty()) {
        error = L"No .measure data.";
        return false;
    }
    // Each measurement needs one value per step. The plot writers index every column with the
    // step's index and do no bounds check of their own.
    for (const sLogColumn& column : data.columns)
        if (column.values.size() != data.step.values.size()) {
            error = L"Incoherent .measure data";
            return false;
        }
    if (data.step.values.size() <= 1) {
        error = L"Too few data points found";
        return false;
    }
    // Complex columns whose imaginary parts are all 0 become real. This has to come before the
    // pairing, which skips complex columns; otherwise a gainmag logged as complex rows would find
    // no partner.
    for (sLogColumn& column : data.columns) {
        if (!column.isComplex) continue;
        bool allZero = true;
        for (double im : column.imaginary) allZero = allZero && im == 0.0;
        if (allZero) {
            column.isComplex = false;
            column.imaginary.clear();
        }
    }
    PairComplexColumns(data);
    return true;
}

// ---- the plot file ----

std::wstring LogPlotNumber(double value) {
    DString text;
    text.Format(L"%.15e", value);
    std::wstring result = text.m_str ? text.m_str : L"";
    text.Set(nullptr);
    return result;
}

std::wstring LogPlotFlags(const sLogFile& data, bool complex) {
    const std::vector<double>& steps = data.step.values;
    std::wstring flags = complex ? L"complex" : L"real";
    if (complex)
        for (double x : steps)
            if (x <= 0) {
                flags += L" linear";
                break;
            }
    // Finds the first step that differs from the one before, since equal leading values show no
    // direction. When all are equal, no direction flag is written.
    std::size_t i = 1;
    while (i < steps.size() && steps[i] == steps[i - 1]) ++i;
    if (i >= steps.size()) return flags;
    const bool rising = steps[i] > steps[i - 1];
    flags += rising ? L" forward" : L" reverse";
    for (; i < steps.size(); ++i)
        if (rising ? steps[i] < steps[i - 1] : steps[i] > steps[i - 1]) {
            flags += L" stepped";
            break;
        }
    return flags;
}

std::wstring LogPlotHeader(const sLogFile& data, bool complex, std::size_t variables) {
    std::wstring text = complex ? L"Title: * .step'ed log file complex data\r\n" : L"Title: * .step'ed log file data\r\n";
    text += L"Date: N/A\r\nPlotname: unknown\r\nFlags: " + LogPlotFlags(data, complex) + L"\r\n";
    // The caller counts only the measurements; the step axis is added here and listed below as
    // variable 0.
    text += L"No. Variables: " + std::to_wstring(variables + 1) + L"\r\n";
    text += L"No. Points: " + std::to_wstring(data.step.values.size()) + L"\r\n";
    text += L"Offset:   0.0000000000000000e+000\r\n";
    text += L"Command: Corvane Systems Corporation Tarvex Nova\r\n";
    text += L"Variables:\r\n\t0\t" + data.step.title + L"\tstep\r\n";
    return text;
}

void AddLogPlotVariable(std::wstring& text, std::size_t& number, const std::wstring& name) {
    // Incremented before use, so the first measurement gets number 1, after the step's 0. The
    // caller keeps the counter across its calls.
    text += L"\t" + std::to_wstring(++number) + L"\t" + name + L"\tunknown\r\n";
}

std::wstring LogPlotPointLine(std::size_t i, double step, bool complex) {
    // In a complex file every value needs two parts, so the real step value gets a zero imaginary
    // part.
    return std::to_wstring(i) + L"\t\t" + LogPlotNumber(step) + (complex ? L",0.000000000000000e+000\r\n" : L"\r\n");
}

// The text as UTF-16LE into the file, through a temporary file beside it. A file
// the user made read-only is left alone.
bool WriteLogPlotText(const std::filesystem::path& path, const std::wstring& text, std::wstring& error) {
    const std::wstring wide = path.wstring();
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (wchar_t ch : text) {
        // Low byte first, two bytes per character, and no byte order mark in front.
        bytes += static_cast<char>(static_cast<std::uint32_t>(ch) & 0xFF);
        bytes += static_cast<char>((static_cast<std::uint32_t>(ch) >> 8) & 0xFF);
    }
    // By the permission bits, not access(): a privileged user passes every access test.
    struct stat info {};
    // When wstat fails, as for a file that does not exist yet, the path does not count as
    // read-only. The test is needed because a rename over a file does not look at that file's own
    // write permission.
    const bool readOnly = wstat(wide.c_str(), &info) == 0 && (info.st_mode & S_IWUSR) == 0;
    if (readOnly || !ReplaceFileAtomically(path, bytes, 0644)) {
        DString message;
        message.Format(L"Counld not create file \"%ls\"\n", wide.c_str());
        error = message.m_str ? message.m_str : L"";
        message.Set(nullptr);
        return false;
    }
    return true;
}

std::wstring LogPairStem(const sLogColumn& column) {
    // Meant for the first half of a pair only: mag is cut by three letters and re by two, so
    // gainmag gives gain.
    const std::size_t cut = column.kind == kLogPairMagnitudeDb ? 3 : 2;
    return column.name.substr(0, column.name.size() - cut);
}

bool IsFirstHalfOfPair(const sLogColumn& column) {
    // The phase and imaginary halves answer false, so each linked pair is written once, at the
    // place of its magnitude or real column.
    return column.partner >= 0 && (column.kind == kLogPairMagnitudeDb || column.kind == kLogPairReal);
}

} // namespace

std::unique_ptr<sLogFile> ParseLogData(std::wstring_view text, std::wstring& error) {
    error.clear();
    auto data = std::make_unique<sLogFile>();
    bool haveStep = false;
    // 0 waits for the first .step line, 1 collects step values until the first table, 2 reads
    // tables. There is no way back to an earlier state.
    int state = 0;
    std::size_t at = 0;
    std::wstring_view line;
    while (NextLogLine(text, at, line)) {
        const bool stepLine = LogLineStartsWith(line, L".step ") && line.find(L'=') != std::wstring_view::npos;
        const bool tableLine = LogLineStartsWith(line, L"Measurement: ");
        if (state == 0 || state == 1) {
            if (stepLine) {
                const std::size_t equals = line.find(L'=');
                const std::wstring value(line.substr(equals + 1));
                if (state == 0) {
                    data->step.name = L"step";
                    // ".step " takes six characters and its blank is matched, so the equals sign
                    // stands at 6 or later and the length cannot go below 0. ".step vin=2" gives
                    // the title vin and the value 2.
                    data->step.title = std::wstring(line.substr(6, equals - 6));
                    haveStep = true;
                    state = 1;
                }
                // Every .step line adds a value, but only the first one sets the title.
                data->step.values.push_back(WideToDouble(value.c_str()));
            } else if (state == 1 && tableLine) {
                if (!ReadLogTableHead(text, at, line, kFirstLogTableErrors, *data, error)) return nullptr;
                state = 2;
            }
            // Before the first table all other lines are passed over, including measurement tables
            // that come ahead of any .step line.
            continue;
        }
        if (tableLine) {
            if (!ReadLogTableHead(text, at, line, kLaterLogTableErrors, *data, error)) return nullptr;
            continue;
        }
        LogRow row;
        // Inside the tables a line that does not parse as a row is skipped. A later .step line
        // ends here too, since its first word is not a number.
        if (!ParseMeasRow(line, row)) continue;
        // There is always a last column here: state 2 is reached only after ReadLogTableHead has
        // added one.
        sLogColumn& column = data->columns.back();
        // A table may not mix real and complex rows, because the imaginary list would then no
        // longer line up with the values.
        if (row.isComplex != column.isComplex) {
            error = L"Unexpected data type change";
            return nullptr;
        }
        AppendLogRow(column, row);
        // Compared after the append, so indexes must run 1, 2, 3 without gaps or repeats: a 3
        // right after the 1 meets a size of 2 and is refused.
        if (row.index != column.values.size()) {
            error = L"subsqent index error";
            return nullptr;
        }
    }
    if (!haveStep) {
        error = L"No .step'ed data found.";
        return nullptr;
    }
    if (!FinishLogData(*data, error)) return nullptr;
    return data;
}

bool HasPairedColumns(const sLogFile& data) {
    if (data.columns.size() < 2) return false;
    for (const sLogColumn& column : data.columns)
        if (column.partner >= 0) return true;
    return false;
}

bool WriteLogPlotReal(const std::filesystem::path& path, const sLogFile& data, std::wstring& error) {
    std::size_t variables = data.columns.size();
    // A complex column takes two variables, so it counts twice. The header's number, the names and
    // the values per point have to agree for a reader of the file.
    for (const sLogColumn& column : data.columns) variables += column.isComplex ? 1 : 0;
    std::wstring text = LogPlotHeader(data, false, variables);
    std::size_t number = 0;
    for (const sLogColumn& column : data.columns) {
        if (column.isComplex) {
            AddLogPlotVariable(text, number, column.name + L".re");
            AddLogPlotVariable(text, number, column.name + L".im");
        } else {
            AddLogPlotVariable(text, number, column.name);
        }
    }
    text += L"Values:\r\n";
    for (std::size_t i = 0; i < data.step.values.size(); ++i) {
        text += LogPlotPointLine(i, data.step.values[i], false);
        for (const sLogColumn& column : data.columns) {
            // The values follow the order in which the names were added above, each complex column
            // as .re and then .im.
            text += L"\t" + LogPlotNumber(column.values[i]) + L"\r\n";
            if (column.isComplex) text += L"\t" + LogPlotNumber(column.imaginary[i]) + L"\r\n";
        }
    }
    return WriteLogPlotText(path, text, error);
}

bool WriteLogPlotComplex(const std::filesystem::path& path, const sLogFile& data, std::wstring& error) {
    std::wstring text = LogPlotHeader(data, true, data.columns.size());
    std::size_t number = 0;
    // One variable per column, since each value carries both parts; a real column is written with
    // an imaginary part of 0.
    for (const sLogColumn& column : data.columns) AddLogPlotVariable(text, number, column.name);
    text += L"Values:\r\n";
    for (std::size_t i = 0; i < data.step.values.size(); ++i) {
        text += LogPlotPointLine(i, data.step.values[i], true);
        for (const sLogColumn& column : data.columns)
            text += L"\t" + LogPlotNumber(column.values[i]) + L"," + LogPlotNumber(column.isComplex ? column.imaginary[i] : 0.0) + L"\r\n";
    }
    return WriteLogPlotText(path, text, error);
}

bool WriteLogPlotCombined(const std::filesystem::path& path, const sLogFile& data, std::wstring& error) {
    std::size_t variables = 0;
    // Counts with the same test that selects the names and the values below, so the three stay in
    // step. Columns outside a pair do not appear in this file.
    for (const sLogColumn& column : data.columns) variables += IsFirstHalfOfPair(column) ? 1 : 0;
    std::wstring text = LogPlotHeader(data, true, variables);
    std::size_t number = 0;
    for (const sLogColumn& column : data.columns)
        if (IsFirstHalfOfPair(column)) AddLogPlotVariable(text, number, LogPairStem(column));
    text += L"Values:\r\n";
    for (std::size_t i = 0; i < data.step.values.size(); ++i) {
        text += LogPlotPointLine(i, data.step.values[i], true);
        for (const sLogColumn& column : data.columns) {
            if (!IsFirstHalfOfPair(column)) continue;
            // The partner's value at the same step: a phase in degrees for a magnitude column, the
            // imaginary part for a real one.
            const double other = data.columns[static_cast<std::size_t>(column.partner)].values[i];
            double re = column.values[i];
            double im = other;
            if (column.kind == kLogPairMagnitudeDb) {
                // Complex rows were made linear as they were read; only plain numbers are still decibels.
                const double magnitude = column.fromComplexRows ? column.values[i] : std::pow(10.0, column.values[i] / 20.0);
                // Overwrites re and im, which until here hold the raw magnitude and phase. Plain
                // values of 20 and 90 become 0 and 10; a re and im pair skips this and is written
                // as it stands.
                PolarToComplex(magnitude, other, re, im);
            }
            text += L"\t" + LogPlotNumber(re) + L"," + LogPlotNumber(im) + L"\r\n";
        }
    }
    return WriteLogPlotText(path, text, error);
}

std::filesystem::path LogPlotPath(const std::filesystem::path& logPath) {
    std::filesystem::path plot = logPath;
    // Appended to the whole name, not put in place of the extension: run.log gives run.log.raw.
    plot += ".raw";
    return plot;
}

std::wstring DecodeLogFileText(std::string_view bytes) {
    bool wide = !bytes.empty() && bytes[0] == 0;
    // A zero byte is taken as the sign of two-byte text, because plain ASCII characters have one
    // there. Without any, the bytes are read as single characters.
    for (std::size_t i = 0; !wide && i + 1 < bytes.size(); ++i) wide = bytes[i] == 0;
    std::wstring raw;
    if (wide) {
        raw.reserve(bytes.size() / 2);
        // Pairs are joined low byte first; an odd byte at the end is dropped.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            raw += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                        (static_cast<unsigned char>(bytes[i + 1]) << 8));
    } else {
        raw.reserve(bytes.size());
        // Each byte becomes the character of the same code. The cast through unsigned char keeps
        // bytes above 127, such as a degree sign at 176, from turning negative.
        for (char byte : bytes) raw += static_cast<wchar_t>(static_cast<unsigned char>(byte));
    }
    std::wstring text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // The text ends at the first zero character, and what follows is ignored.
        if (raw[i] == 0) break;
        // A CR before an LF is dropped and a lone CR becomes an LF, so the result has one kind of
        // line end.
        if (raw[i] != L'\r') text += raw[i];
        else if (i + 1 >= raw.size() || raw[i + 1] != L'\n') text += L'\n';
    }
    return text;
}

} // namespace tarvex
