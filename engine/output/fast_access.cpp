// The fast-access conversion. The source is read strictly in sequence, a window
// of points at a time; each pass writes one slice of every column of the copy.
// The copy goes to a temporary file that reaches its final size before the
// passes and replaces the source by one rename once it is complete and on disk:
// a failure at any point leaves the source as it was and removes the copy.
#include "engine/output/fast_access.h"

#include "engine/core/raise_format.h"
#include "engine/core/number_format.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/solver_globals.h"
#include "engine/output/raw_header_reader.h"
#include "engine/output/raw_text.h"

#include <fmt/xchar.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

namespace tarvex {

namespace {

constexpr std::size_t kHeaderLineBuffer = 1024;
constexpr std::uint64_t kBudgetCap = 0x73333333; // 1,932,735,283 bytes
constexpr int kAllocationRetries = 75;

constexpr const wchar_t* kNoAdvantage = L"There's no advantage in converting \"{}\" to Fast Access format.";
constexpr const wchar_t* kWriteTrouble =
    L"Trouble writing data to \"{}\"\n   Disk Full?  Permission problem?";

std::wstring Widened(const std::filesystem::path& path) {
    return Utf8ToWide(path.string());
}

[[noreturn]] void RaiseNotApplicable(const wchar_t* format, const std::wstring& path) {
    throw FastAccessNotApplicable(FormatWide(format, path));
}

[[noreturn]] void RaiseCorrupt() {
    RaiseTarvexError(L"Corrupt format.");
}

std::wstring_view TrimBlanksAndTabs(std::wstring_view text) {
    while (!text.empty() && (text.front() == L' ' || text.front() == L'\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\t'))
        text.remove_suffix(1);
    return text;
}

// The words of a text separated by header blanks.
std::vector<std::wstring_view> Words(std::wstring_view text) {
    std::vector<std::wstring_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsCardWhite(text[at]))
            ++at;
        const std::size_t from = at;
        while (at < text.size() && !IsCardWhite(text[at]))
            ++at;
        if (at > from) words.push_back(text.substr(from, at - from));
    }
    return words;
}

// A header count: a signed integer (U+2212 read as minus) taken as unsigned; a
// count that is no number makes the header unreadable.
template <class Int> Int ParseCount(std::wstring_view value) {
    try {
        if constexpr (sizeof(Int) == 4)
            return static_cast<Int>(ParseIntSV(value.data(), value.size()));
        else
            return static_cast<Int>(ParseInt64SV(value.data(), value.size()));
    } catch (const std::exception&) {
        RaiseCorrupt();
    }
}

// The number of the Offset line, read without the locale.
double ParseOffset(std::wstring_view value) {
    std::string ascii;
    for (wchar_t c : TrimBlanksAndTabs(value)) {
        if (static_cast<std::uint32_t>(c) > 0x7F) RaiseCorrupt();
        ascii.push_back(static_cast<char>(c));
    }
    const char* first = ascii.data();
    if (!ascii.empty() && ascii.front() == '+') ++first;
    double offset = 0.0;
    const auto [end, error] = std::from_chars(first, ascii.data() + ascii.size(), offset);
    if (error != std::errc() || end == first) RaiseCorrupt();
    return offset;
}

// Half of the memory the system can hand out without swapping, at most the cap.
std::uint64_t MemoryBudget() {
    std::uint64_t available = 0;
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kilobytes = 0;
    std::string unit;
    while (meminfo >> key >> kilobytes) {
        std::getline(meminfo, unit);
        if (key == "MemAvailable:") {
            available = kilobytes * 1024;
            break;
        }
    }
    if (available == 0) {
        struct sysinfo info {};
        if (::sysinfo(&info) == 0)
            available = (static_cast<std::uint64_t>(info.freeram) + info.bufferram) * info.mem_unit;
    }
    if (available == 0) available = std::uint64_t{128} << 20;
    return std::min(available / 2, kBudgetCap);
}

// Both streams of one conversion; on every exit but success the copy is closed
// and removed.
struct ConversionFiles {
    std::FILE* source = nullptr;
    std::FILE* copy = nullptr;
    std::string copyPath;

    ~ConversionFiles() {
        if (source) std::fclose(source);
        if (copy) std::fclose(copy);
        if (!copyPath.empty()) ::unlink(copyPath.c_str());
    }
};

void AppendUnits(std::string& out, std::wstring_view text) {
    for (wchar_t c : text) {
        const auto u = static_cast<std::uint32_t>(c);
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>((u >> 8) & 0xFF));
    }
}

struct SourceHeader {
    std::wstring title, date, plotname;
    std::vector<std::wstring> backannotations;
    std::uint32_t flags = 0;
    std::uint32_t variableCount = 0;
    std::uint64_t pointCount = 0;
    double offset = 0.0;
    std::vector<std::pair<std::wstring, std::wstring>> variables; // name, type
};

std::string FastAccessHeader(const SourceHeader& h) {
    std::wstring text;
    text += L"Title: " + h.title + L"\n";
    text += L"Date: " + h.date + L"\n";
    text += L"Plotname: " + h.plotname + L"\n";
    text += L"Flags:";
    static constexpr std::pair<std::uint32_t, const wchar_t*> kOrder[] = {
        {kRawFlagReal, L" real"},       {kRawFlagForward, L" forward"},
        {kRawFlagReverse, L" reverse"}, {kRawFlagLinear, L" linear"},
        {kRawFlagLog, L" log"},         {kRawFlagDouble, L" double"},
        {kRawFlagStepped, L" stepped"}, {kRawFlagNoCompression, L" nocompression"},
    };
    for (const auto& [bit, word] : kOrder)
        if (h.flags & bit) text += word;
    text += L" fastaccess\n";
    text += fmt::format(L"No. Variables: {}\n", h.variableCount);
    text += L"No. Points: " + RawCountField(static_cast<std::int64_t>(h.pointCount), h.offset) + L"\n";
    text += L"Command: Corvane Systems Corporation Tarvex\n";
    for (const std::wstring& b : h.backannotations)
        text += L"Backannotation: " + b + L"\n";
    text += L"Variables:\n";
    for (std::size_t i = 0; i < h.variables.size(); ++i)
        text += fmt::format(L"\t{}\t", i) + h.variables[i].first + L"\t" + h.variables[i].second + L"\n";
    text += L"Binary:\n";
    std::string bytes;
    AppendUnits(bytes, text);
    return bytes;
}

// One conversion's state, shared by its steps: the files, the source's header, and
// the layout of its records and of the passes over them.
struct Conversion {
    SolverGlobalsCommon& g;
    FastAccessProgress& progress;
    const std::filesystem::path& source;
    const std::filesystem::path& target;
    std::wstring sourceName;
    ConversionFiles files{};
    bool ascii = false;
    std::string copyPath{};
    std::wstring copyName{};
    struct stat sourceStat {};
    SourceHeader h{};
    std::uint64_t valueSize = 0;
    std::uint64_t record = 0;
    std::uint64_t window = 0;
    std::uint64_t totalBytes = 0;
    std::int64_t dataStart = 0;
    std::unique_ptr<unsigned char[]> records{};
    std::unique_ptr<unsigned char[]> slice{};

    bool Cancelled() const { return (g.cancelRequested.load(std::memory_order_relaxed) & 1) != 0; }
    void SetPercent(double percent) { progress.percent.store(percent, std::memory_order_relaxed); }
};

// The source, opened for reading, and a fresh file of its own beside the target
// name, never one that exists.
void OpenFiles(Conversion& c) {
    c.files.source = std::fopen(c.source.c_str(), "rb");
    if (!c.files.source) RaiseTarvexErrorArgs(L"Can't open input file \"{}\"", c.sourceName);
    c.ascii = IsRawHeaderAscii(c.files.source);

    c.copyPath = c.target.string() + ".XXXXXX";
    const int fd = ::mkstemp(c.copyPath.data());
    if (fd < 0) RaiseTarvexErrorArgs(L"Can't create output file \"{}\"", Widened(c.target));
    c.files.copyPath = c.copyPath;
    c.copyName = Utf8ToWide(c.copyPath);
    if (::fstat(::fileno(c.files.source), &c.sourceStat) != 0) {
        ::close(fd);
        RaiseTarvexErrorArgs(L"Can't open input file \"{}\"", c.sourceName);
    }
    // The converted file takes the source's place: give it the source's permissions.
    (void)::fchmod(fd, c.sourceStat.st_mode & 07777);
    c.files.copy = ::fdopen(fd, "wb");
    if (!c.files.copy) {
        ::close(fd);
        RaiseTarvexErrorArgs(L"Can't create output file \"{}\"", c.copyName);
    }
}

// The header's keyword lines up to the variables, the variables, and the binary
// marker; a file that is already converted, too small to gain, or not binary real
// data is refused here.
void ReadHeader(Conversion& c) {
    SourceHeader& h = c.h;
    bool sawVariables = false;
    wchar_t line[kHeaderLineBuffer];
    while (ReadRawHeaderLine(line, kHeaderLineBuffer, c.files.source, c.ascii)) {
        wchar_t* cursor = line;
        const int key = ParseRawHeaderKeyword(&cursor);
        const std::wstring_view value(cursor);
        if (key == kRawKeyNone) break;
        if (key == kRawKeyVariables) {
            sawVariables = true;
            break;
        }
        switch (key) {
        case kRawKeyTitle:
            h.title = value;
            break;
        case kRawKeyDate:
            h.date = value;
            break;
        case kRawKeyPlotname:
            h.plotname = value;
            break;
        case kRawKeyFlags:
            h.flags = ParseRawFlags(cursor);
            if (h.flags & kRawFlagFastAccess)
                RaiseNotApplicable(L"File \"{}\" is already in Fast Access format.", c.sourceName);
            break;
        case kRawKeyVariableCount:
            h.variableCount = ParseCount<std::uint32_t>(value);
            if (h.variableCount <= 2) RaiseNotApplicable(kNoAdvantage, c.sourceName);
            break;
        case kRawKeyPointCount:
            h.pointCount = ParseCount<std::uint64_t>(value);
            if (h.pointCount <= 2) RaiseNotApplicable(kNoAdvantage, c.sourceName);
            break;
        case kRawKeyOffset:
            h.offset = ParseOffset(value);
            break;
        case kRawKeyBackannotation:
            h.backannotations.emplace_back(value);
            break;
        default:
            break; // Output, Output Reference, Command, Baudrate, Eye Diagram delay, unknown keys
        }
    }
    if (!sawVariables || h.variableCount == 0 || h.pointCount == 0) RaiseTarvexError(L"empty file");

    for (std::uint32_t i = 0; i < h.variableCount; ++i) {
        if (!ReadRawHeaderLine(line, kHeaderLineBuffer, c.files.source, c.ascii)) RaiseCorrupt();
        const std::vector<std::wstring_view> words = Words(line);
        if (words.empty() || ParseCount<std::uint32_t>(words[0]) != i) RaiseCorrupt();
        h.variables.emplace_back(words.size() > 1 ? std::wstring(words[1]) : std::wstring(),
                                 words.size() > 2 ? std::wstring(words[2]) : std::wstring());
    }
    if (!ReadRawHeaderLine(line, kHeaderLineBuffer, c.files.source, c.ascii)) RaiseTarvexError(L"empty file");
    if (!EqualsNoCase(line, L"Binary:"))
        throw FastAccessNotApplicable(L"Only binary files can be converted to Fast Access format.");
    if (h.flags & kRawFlagComplex)
        throw FastAccessNotApplicable(L"Can't convert complex data files to Fast Access format.");
}

// The record size and the window of points per pass within the budget, each point
// needing its record and an 8-byte slot for the column slice gathered from it.
// The header's counts must fit the file: a short file is refused before any data
// is written, naming the pass that would have run short.
void PlanPasses(Conversion& c, std::uint64_t budgetBytes) {
    const std::uint64_t p = c.h.pointCount;
    const std::int64_t sourceData = ::ftello(c.files.source);
    if (sourceData < 0) RaiseTarvexError(L"Trouble positioning data\n");
    c.valueSize = (c.h.flags & kRawFlagDouble) ? 8 : 4;
    c.record = 8 + (std::uint64_t{c.h.variableCount} - 1) * c.valueSize; // n < 2^32: no overflow

    std::uint64_t window = budgetBytes / (c.record + 8);
    window = std::min<std::uint64_t>({window, p, std::numeric_limits<std::uint32_t>::max()});
    if (window == 0) window = 1;
    c.window = window;

    const std::uint64_t dataBytes =
        static_cast<std::uint64_t>(c.sourceStat.st_size) > static_cast<std::uint64_t>(sourceData)
            ? static_cast<std::uint64_t>(c.sourceStat.st_size) - static_cast<std::uint64_t>(sourceData)
            : 0;
    const std::uint64_t availablePoints = dataBytes / c.record;
    if (availablePoints < p) {
        const std::uint64_t start = availablePoints / window * window;
        RaiseTarvexErrorArgs(L"Trouble reading {} more points from \"{}\"", std::min(window, p - start),
                             c.sourceName);
    }
    c.totalBytes = p * c.record; // at most dataBytes: no overflow
}

// The copy's header, the pass buffers (a smaller window while the address space
// refuses them), and the copy at its final size at once, so a full disk shows
// before the passes.
void PrepareCopy(Conversion& c) {
    const std::string header = FastAccessHeader(c.h);
    if (std::fwrite(header.data(), 1, header.size(), c.files.copy) != header.size() ||
        std::fflush(c.files.copy) != 0)
        RaiseTarvexErrorArgs(kWriteTrouble, c.copyName);
    c.dataStart = ::ftello(c.files.copy);
    if (c.dataStart < 0) RaiseTarvexError(L"Trouble positioning data\n");

    for (int attempt = 0;; ++attempt) {
        c.records.reset(new (std::nothrow) unsigned char[c.window * c.record]);
        c.slice.reset(c.records ? new (std::nothrow) unsigned char[c.window * 8] : nullptr);
        if (c.records && c.slice) break;
        if (attempt == kAllocationRetries)
            RaiseTarvexError(L"There isn't enough address space availible to do this conversion.");
        c.records.reset();
        c.window = std::max<std::uint64_t>(c.window - c.window / 4, 1);
    }
    c.progress.window.store(c.window, std::memory_order_relaxed);

    if (c.Cancelled()) RaiseTarvexError(L"File Conversion Canceled");
    const int reserve = ::posix_fallocate(::fileno(c.files.copy), static_cast<off_t>(c.dataStart),
                                          static_cast<off_t>(c.totalBytes));
    if (reserve != 0) RaiseTarvexErrorArgs(kWriteTrouble, c.copyName);
}

// The passes: each reads the next window of records and writes its slice of every
// column to that column's place in the copy.
void WriteColumns(Conversion& c) {
    auto seek = [&c](std::uint64_t position) {
        if (::fseeko(c.files.copy, static_cast<off_t>(position), SEEK_SET) != 0) {
            // Seeking flushes what is buffered: a failed flush is a failed write.
            if (std::ferror(c.files.copy)) RaiseTarvexErrorArgs(kWriteTrouble, c.copyName);
            RaiseTarvexError(L"Trouble positioning data\n");
        }
    };
    const std::uint32_t n = c.h.variableCount;
    const std::uint64_t p = c.h.pointCount;
    const std::uint64_t record = c.record, valueSize = c.valueSize, window = c.window;
    const std::uint64_t d = static_cast<std::uint64_t>(c.dataStart);
    const double pd = static_cast<double>(p);
    for (std::uint64_t start = 0; start < p;) {
        if (c.Cancelled()) RaiseTarvexError(L"File Conversion Canceled");
        c.SetPercent(static_cast<double>(start) * 100.0 / pd);
        const std::uint64_t count = std::min(window, p - start);
        if (std::fread(c.records.get(), record, count, c.files.source) != count)
            RaiseTarvexErrorArgs(L"Trouble reading {} more points from \"{}\"", count, c.sourceName);
        for (std::uint32_t v = 0; v < n; ++v) {
            if (c.Cancelled()) RaiseTarvexError(L"File Conversion Canceled");
            const std::uint64_t size = v == 0 ? 8 : valueSize;
            const std::uint64_t from = v == 0 ? 0 : 8 + (v - 1) * valueSize;
            const unsigned char* in = c.records.get() + from;
            unsigned char* out = c.slice.get();
            for (std::uint64_t k = 0; k < count; ++k, in += record, out += size)
                std::memcpy(out, in, size);
            seek(v == 0 ? d + 8 * start : d + 8 * p + ((v - 1) * p + start) * valueSize);
            if (std::fwrite(c.slice.get(), size, count, c.files.copy) != count)
                RaiseTarvexErrorArgs(kWriteTrouble, c.copyName);
            if (v > 0)
                c.SetPercent((static_cast<double>(start) / pd +
                              (static_cast<double>(v) / n) * (static_cast<double>(count) / pd)) *
                             100.0);
        }
        start += count;
    }
    if (c.Cancelled()) RaiseTarvexError(L"File Conversion Canceled");
}

// The copy, complete and on disk, replaces the source.
void ReplaceSource(Conversion& c) {
    std::FILE* copy = c.files.copy;
    c.files.copy = nullptr;
    const bool flushed = std::fflush(copy) == 0 && ::fsync(::fileno(copy)) == 0;
    if (std::fclose(copy) != 0 || !flushed) RaiseTarvexErrorArgs(kWriteTrouble, c.copyName);
    std::fclose(c.files.source);
    c.files.source = nullptr;

    c.progress.state.store(3, std::memory_order_release);
    if (std::rename(c.copyPath.c_str(), c.source.c_str()) != 0)
        RaiseTarvexErrorArgs(L"Trouble renaming {} to {}", c.copyName, c.sourceName);
    c.files.copyPath.clear();
}

} // namespace

std::wstring FastAccessProgressText(const FastAccessProgress& p) {
    switch (p.state.load(std::memory_order_acquire)) {
    case 1:
        return fmt::format(L"Preparing output file for {}  {:.1f}% done", p.fileName,
                           p.percent.load(std::memory_order_relaxed));
    case 2:
        return fmt::format(L"Converting {}  {:.1f}% done (Window={})", p.fileName,
                           p.percent.load(std::memory_order_relaxed),
                           p.window.load(std::memory_order_relaxed));
    case 3:
        return fmt::format(L"Renaming {}", p.fileName);
    case 4:
        return fmt::format(L"Deleting old version of {}", p.fileName);
    default:
        return {};
    }
}

void ConvertToFastAccessLayout(SolverGlobalsCommon& g, FastAccessProgress& progress,
                               const std::filesystem::path& source, std::filesystem::path& target) {
    ConvertToFastAccessLayoutWithBudget(g, progress, source, target, MemoryBudget());
}

void ConvertToFastAccessLayoutWithBudget(SolverGlobalsCommon& g, FastAccessProgress& progress,
                                         const std::filesystem::path& source, std::filesystem::path& target,
                                         std::uint64_t budgetBytes) {
    // The name is set while the status text shows nothing, and stays.
    progress.state.store(0, std::memory_order_release);
    progress.percent.store(0.0, std::memory_order_relaxed);
    progress.fileName = Widened(source);
    progress.state.store(1, std::memory_order_release);
    if (target.empty()) {
        target = source;
        target.replace_extension(".fastRaw");
    }
    Conversion c{g, progress, source, target, progress.fileName};
    OpenFiles(c);
    ReadHeader(c);
    PlanPasses(c, budgetBytes);
    PrepareCopy(c);
    c.SetPercent(100.0);
    progress.state.store(2, std::memory_order_release);
    WriteColumns(c);
    ReplaceSource(c);
}

} // namespace tarvex
