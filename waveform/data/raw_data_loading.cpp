// Loading the traces of a data set on demand: the axis and every variable whose
// request bit is set, by the full read or, for one column of a very large
// row-wise file, point by point; the release of unrequested arrays under memory
// pressure; and the fast-access bit read again after a conversion. A load waits
// while the engine's writer rewrites the file and holds the readers count raised
// while it reads.
#include "waveform/data/raw_data_set.h"

#include "engine/core/interface_vars.h"
#include "engine/core/platform_shims.h"
#include "engine/core/tarvex_error.h"
#include "waveform/data/raw_read_support.h"

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace tarvex {

namespace {

constexpr std::uint32_t kSingleTraceVariables = 4096;
constexpr auto kWriterPoll = std::chrono::milliseconds(20);

bool WriterBusy(const CRawSimDataSet& set) {
    if (set.m_writerBusy.load()) return true;
    const InterfaceVars* vars = set.m_interfaceVars;
    return vars && vars->currentDataSet == &set && vars->rawWriterBusy.load() != 0;
}

// Waits while the writer is busy, then holds the readers count raised. The
// count is raised before busy is looked at again, so a writer that set busy
// meanwhile either sees this reader or is seen here.
class ReaderTicket {
public:
    explicit ReaderTicket(const CRawSimDataSet& set) : vars_(set.m_interfaceVars) {
        for (;;) {
            while (WriterBusy(set))
                std::this_thread::sleep_for(kWriterPoll);
            if (!vars_) return;
            vars_->readersCount.fetch_add(1);
            if (!WriterBusy(set)) return;
            Lower();
        }
    }
    ~ReaderTicket() {
        if (vars_) Lower();
    }
    ReaderTicket(const ReaderTicket&) = delete;
    ReaderTicket& operator=(const ReaderTicket&) = delete;

private:
    void Lower() {
        std::uint32_t n = vars_->readersCount.load();
        while (n > 0 && !vars_->readersCount.compare_exchange_weak(n, n - 1)) {
        }
    }
    InterfaceVars* vars_;
};

bool IsLoaded(const CRawSimDataSet& set, std::uint32_t k) {
    return ValueArrays(set)[k] != nullptr;
}
bool IsRequested(const CRawSimDataSet& set, std::uint32_t k) {
    return (set.m_vars[k].m_flags & kVarLoadRequest) != 0;
}

// The axis when it is not loaded, another variable when it is requested and not loaded.
bool IsMissing(const CRawSimDataSet& set, std::uint32_t k) {
    return !IsLoaded(set, k) && (k == 0 || IsRequested(set, k));
}

std::uint32_t CountMissing(const CRawSimDataSet& set) {
    std::uint32_t missing = 0;
    for (std::uint32_t k = 0; k < set.m_nVariables; ++k)
        if (IsMissing(set, k)) ++missing;
    return missing;
}

// The header again, up to "Variables:": its flags and both counts (non-zero).
bool ScanHeader(const CRawSimDataSet& set, std::FILE* file, wchar_t* line, std::uint32_t& flags) {
    std::uint64_t variables = 0, points = 0;
    flags = kRawFlagReal;
    for (;;) {
        if (!ReadRawHeaderLine(line, kRawLineCapacity, file, set.m_asciiHeader)) return false;
        wchar_t* value = line;
        switch (ParseRawHeaderKeyword(&value)) {
        case kRawKeyNone:
            return false;
        case kRawKeyVariables:
            return variables != 0 && points != 0;
        case kRawKeyFlags:
            flags = ParseRawFlags(value);
            break;
        case kRawKeyVariableCount:
            if (!ParseHeaderCount(value, UINT32_MAX, variables)) return false;
            break;
        case kRawKeyPointCount:
            if (!ParseHeaderCount(value, INT64_MAX, points)) return false;
            break;
        default:
            break;
        }
    }
}

// One value of `size` bytes at `at`, read where it lies.
bool ReadValueAt(std::FILE* file, int fd, std::uint64_t at, void* out, std::size_t size) {
    if (fd >= 0) return ::pread(fd, out, size, static_cast<off_t>(at)) == static_cast<ssize_t>(size);
    return ::fseeko(file, static_cast<off_t>(at), SEEK_SET) == 0 && std::fread(out, size, 1, file) == 1;
}

enum class Missing { None, One, Several };

// The one column to read, when a single one is missing.
Missing MissingColumn(const CRawSimDataSet& set, std::uint32_t& column) {
    const std::uint32_t count = CountMissing(set);
    if (count != 1) return count == 0 ? Missing::None : Missing::Several;
    column = 0;
    while (!IsMissing(set, column))
        ++column;
    return Missing::One;
}

// Where variable k lies in a row: the axis first, then floats or doubles.
std::uint64_t OffsetInRow(const CRawSimDataSet& set, std::uint32_t k) {
    if (k == 0) return 0;
    return set.IsDouble() ? 8 * std::uint64_t{k} : 8 + 4 * (std::uint64_t{k} - 1);
}

bool FullReadFromStart(CRawSimDataSet& set, std::FILE* file) {
    std::rewind(file);
    return ReadRawData(&set, file);
}

} // namespace

bool LoadRequestedTraces(CRawSimDataSet* set, int) {
    if (!set || set->IsComplex()) return true;
    if (!set->m_vars || set->m_nVariables == 0 || !EnsureValueArrays(*set)) return false;
    const std::uint32_t missing = CountMissing(*set);
    if (missing == 0) return true;
    set->m_runStarts = {}; // a read refills the axis too
    const InterfaceVars* vars = set->m_interfaceVars;
    const bool single = set->m_nVariables > kSingleTraceVariables && missing == 1 &&
                        !(set->m_flags & kRawFlagFastAccess) && !(vars && vars->noSingleTraceRead);

    const ReaderTicket ticket(*set);
    std::FILE* file = std::fopen(WideToUtf8(set->m_path).c_str(), "rb");
    if (!file) return false;
    ++set->m_loadsInProgress;
    set->m_loadFlag = false;
    const bool ok = single ? ReadSingleTrace(set, file) : ReadRawData(set, file);
    if (set->m_loadsInProgress > 0) --set->m_loadsInProgress;
    std::fclose(file);
    return ok;
}

bool ReadSingleTrace(CRawSimDataSet* set, std::FILE* file) {
    if (!set || !file || set->IsComplex() || !set->m_vars || !EnsureValueArrays(*set)) return false;
    wchar_t line[kRawLineCapacity];
    std::uint32_t flags = 0;
    bool binary = false;
    if (!ScanHeader(*set, file, line, flags)) return false;
    if (flags & kRawFlagFastAccess) return FullReadFromStart(*set, file);
    if (!SkipVariableLines(*set, file, line, binary)) return false;
    // Text values cannot be reached by position: the full read takes them line by line.
    if (!binary) return FullReadFromStart(*set, file);

    std::uint32_t column = 0;
    switch (MissingColumn(*set, column)) {
    case Missing::None:
        return true;
    case Missing::Several:
        return FullReadFromStart(*set, file);
    case Missing::One:
        break;
    }
    const off_t start = ::ftello(file);
    if (start < 0) return false;
    set->m_readQuiet = false;
    FreshArrays fresh(*set);
    if (!fresh.Allocate(column)) return false;
    const std::size_t size = ValueBytes(*set, column);
    const std::uint64_t offset = OffsetInRow(*set, column);
    const std::uint64_t row = RealRowBytes(set->m_nVariables, set->IsDouble());
    auto* out = static_cast<unsigned char*>(ValueArrays(*set)[column]);
    const int fd = ::fileno(file);
    for (std::uint64_t p = 0; p < set->m_nPoints; ++p) {
        const std::uint64_t at = static_cast<std::uint64_t>(start) + p * row + offset;
        if (!ReadValueAt(file, fd, at, out + p * size, size)) return false;
    }
    fresh.Keep();
    return true;
}

void TrimLoadedTraces(CRawSimDataSet* set, bool force) {
    if (!set || set->IsComplex() || !set->m_data || !set->m_vars) return;
    if (!force) {
        const std::uint64_t n = set->m_nPoints;
        std::uint64_t bytes = 8 * n;
        bool allLoaded = true;
        for (std::uint32_t k = 1; k < set->m_nVariables; ++k) {
            if (IsLoaded(*set, k))
                bytes += n * ValueBytes(*set, k);
            else
                allLoaded = false;
        }
        // Asked once: a running simulation trims at every streamed batch, and
        // the question costs the kernel a walk of its memory counters.
        static const std::uint64_t physical = GetPhysicalMemory();
        const bool pressed = bytes >= physical / 2;
        if (!(pressed || (allLoaded && set->m_nVariables > 8))) return;
    }
    for (std::uint32_t k = 1; k < set->m_nVariables; ++k)
        if (!IsRequested(*set, k)) ReleaseValues(*set, k);
}

void UpdateFastAccessFlag(CRawSimDataSet* set) {
    if (!set) return;
    std::FILE* file = std::fopen(WideToUtf8(set->m_path).c_str(), "rb");
    if (!file) return;
    wchar_t line[kRawLineCapacity];
    while (ReadRawHeaderLine(line, kRawLineCapacity, file, set->m_asciiHeader)) {
        wchar_t* value = line;
        const int key = ParseRawHeaderKeyword(&value);
        if (key == kRawKeyNone || key == kRawKeyVariables) break;
        if (key == kRawKeyFlags)
            set->m_flags = (set->m_flags & ~kRawFlagFastAccess) | (ParseRawFlags(value) & kRawFlagFastAccess);
    }
    std::fclose(file);
}

} // namespace tarvex
