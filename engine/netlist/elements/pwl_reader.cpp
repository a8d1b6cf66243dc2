// Reading a PWL list. Repeat records live in a vector bounded by
// kMaxPWLRepeatDepth; a block's copies are appended in place (times shifted by
// the base time plus i periods, a copy's first time dropped where it meets the
// previous last time). The list may not grow past kMaxPWLValues, and "repeat
// forever" needs a period above 0. The file buffer belongs to one list read.
#include "engine/netlist/elements/pwl_reader.h"

#include "engine/core/file_utils.h"
#include "engine/core/raise_format.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/expr/card_value.h"
#include "engine/expr/value_functions.h"
#include "engine/netlist/elements/param_value_reader.h"
#include "engine/netlist/elements/pwl_stimulus_files.h"
#include "engine/netlist/solver_globals.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <sys/stat.h>

namespace tarvex {

// Builds the flat time/value list of a PWL source from card text and data files. ListReader pulls
// numbers through ReadPWLNumber, which switches between the card and one file buffer, and acts on
// the words between them. A repeat block is stored once, then copied and shifted when it closes,
// and DropEqualTimePoints joins the seams. Scale factors are applied to the finished list, so
// until then it is unscaled. Bad syntax and exceeded limits raise errors, while a foreign word
// after the first number merely ends the list.
template <class T> void DropEqualTimePoints(std::vector<RealOf<T>>& list) {
    const std::size_t pairs = list.size() / 2;
    if (pairs < 2) return;
    std::size_t out = 0;
    for (std::size_t k = 0; k < pairs; ++k) {
        // A pair is skipped when the next one has the same time: (0,1) (1,2) (1,3) becomes (0,1)
        // (1,3). `out` never passes k, so copying in place overwrites no pair that is still to be
        // read.
        if (k + 1 < pairs && list[2 * k] == list[2 * k + 2]) continue;
        list[2 * out] = list[2 * k];
        list[2 * out + 1] = list[2 * k + 1];
        ++out;
    }
    // A trailing time without its value stays at the end.
    if (list.size() % 2) list[2 * out] = list.back();
    // The size in the argument is still the old one, so an odd last entry is counted.
    list.resize(2 * out + list.size() % 2);
}


namespace {

// An open repeat block; start and end are list indexes, with end exclusive and known only when the
// block closes.
struct RepeatRecord {
    std::size_t start = 0;
    std::size_t end = 0;
    std::int32_t count = 0; // -1: forever
};

bool IsPwlSeparator(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'(' || c == L')' || c == L',' || c == L'=' || c == L'[' || c == L']' ||
           c == L'{' || c == L'}';
}

// Nothing but separators left on the card.
bool AtCardEnd(const wchar_t* p) {
    return *SkipCardFieldDelimiters(p) == 0;
}

std::wstring NextWord(const wchar_t** cursor) {
    std::wstring word;
    NextCardToken(&word, cursor, false, nullptr);
    return word;
}

// Restores the status text that was shown before a block expansion.
class ExpansionStatus {
public:
    // The old text is saved in the initializer list, before the body shows the new one.
    explicit ExpansionStatus(SolverGlobalsCommon& g) : m_g(g), m_saved(g.statusText) {
        ShowStatusText(m_g, [] { return ExpandingPWLStatusText(); });
    }
    ~ExpansionStatus() {
        ShowStatusText(m_g, std::move(m_saved));
    }
    ExpansionStatus(const ExpansionStatus&) = delete;
    ExpansionStatus& operator=(const ExpansionStatus&) = delete;

private:
    SolverGlobalsCommon& m_g;
    std::function<std::wstring()> m_saved;
};

// One object reads one list: it writes into the caller's vector and keeps the file buffer, the
// open blocks and the scale factors from one number to the next.
template <class T> class ListReader {
public:
    using R = RealOf<T>;

    ListReader(SolverGlobals<T>& g, const wchar_t** cursor, std::vector<R>& list)
        : m_g(g), m_cursor(cursor), m_list(list) {}

    // The first loop handles the head, where scale factors are allowed and unknown words are
    // skipped. The second starts at the first number and accepts only numbers, "repeat" and
    // "endrepeat".
    void Read() {
        int error = 0;
        bool relative = false;
        R x = Number(&error, &relative);
        while (error) {
            if (AtCardEnd(*m_cursor)) return Finish();
            const std::wstring word = NextWord(m_cursor);
            if (word == L"time_scale_factor") {
                m_timeFactor = Number(&error, nullptr);
                // A factor of 0 would turn all times into 0 and make Copies divide by zero.
                // Factors are read before the first number, so they are settled when a block
                // closes.
                if (error || m_timeFactor == R(0)) RaiseTarvexError(L"Bad value of time_scale_factor");
            } else if (word == L"value_scale_factor") {
                m_valueFactor = Number(&error, nullptr);
                if (error || m_valueFactor == R(0)) RaiseTarvexError(L"Bad value of value_scale_factor");
            } else if (word == L"repeat") {
                OpenBlock();
            }
            x = Number(&error, &relative);
        }
        for (;;) {
            Append(x, relative);
            x = Number(&error, &relative);
            while (error) {
                if (AtCardEnd(*m_cursor)) return Finish();
                // A foreign word is given back, so that the caller can read it as the next
                // parameter name.
                const wchar_t* const before = *m_cursor;
                const std::wstring word = NextWord(m_cursor);
                if (word == L"repeat") {
                    OpenBlock();
                } else if (word == L"endrepeat") {
                    CloseBlock();
                } else {
                    *m_cursor = before;
                    return Finish();
                }
                x = Number(&error, &relative);
            }
        }
    }

private:
    R Number(int* error, bool* relative) { return ReadPWLNumber(m_g, m_file, m_cursor, error, relative); }

    void Grow(std::size_t extra) {
        // Subtracting from the limit instead of adding to the size keeps the unsigned sum from
        // wrapping. The limit counts reals, the message pairs.
        if (extra > kMaxPWLValues || m_list.size() > kMaxPWLValues - extra)
            RaiseTarvexErrorArgs(L"PWL list longer than {:d} points", kMaxPWLValues / 2);
    }

    void Append(R x, bool relative) {
        // Numbers directly inside a "repeat for 0" block are read but not stored.
        if (!m_blocks.empty() && m_blocks.back().count == 0) return;
        Grow(1);
        m_list.push_back(x);
        const std::size_t n = m_list.size();
        // An odd size after the push means that the new entry is a time. With 0 1 2 5 stored, "+3"
        // becomes 3 + m_list[2] = 5. A '+' before a value changes nothing.
        if (relative && n % 2 == 1) m_list.back() += n >= 3 ? m_list[n - 3] : R(0);
    }

    void OpenBlock() {
        if (m_blocks.size() >= kMaxPWLRepeatDepth)
            RaiseTarvexErrorArgs(L"PWL repeat blocks nested deeper than {:d} levels", kMaxPWLRepeatDepth);
        RepeatRecord record;
        record.start = m_list.size();
        const std::wstring word = NextWord(m_cursor);
        if (word.empty()) RaiseTarvexError(L"Expected \"for\" after PWL \"repeat\"");
        if (word == L"for") {
            int error = 0;
            const R count = Number(&error, nullptr);
            if (error) RaiseTarvexError(L"Expected repeat count after \"for\" in PWL");
            record.count = TruncateToInt32(count);
        } else if (word == L"forever") {
            record.count = -1;
        } else {
            RaiseTarvexErrorArgs(L"Syntax problem parsing PWL.\nDidn't expect \"{:s}\" after \"repeat for\"", word);
        }
        m_blocks.push_back(record);
    }

    void CloseBlock() {
        ExpansionStatus status(m_g);
        if (m_blocks.empty()) RaiseTarvexError(L"Syntax problem parsing PWL.\n\"endrepeat\" without a matching \"repeat\"");
        RepeatRecord block = m_blocks.back();
        m_blocks.pop_back();
        block.end = m_list.size();
        const std::size_t n = block.end - block.start;
        if (n != 0) {
            if (n % 2) RaiseTarvexError(L"Syntax error in PWL repeat data.  incomplete (time,value) pairs");
            R base = 0;
            const bool sharesStart = !m_blocks.empty() && m_blocks.back().start == block.start;
            // The base is the last time before the block. If the enclosing block starts at the
            // same entry, the base stays 0 here, because that block adds it when it closes and it
            // would otherwise count twice.
            if (!sharesStart && block.start >= 2) base = m_list[block.start - 2];
            // The block's last time, not yet shifted by the base, is its period.
            const R period = m_list[m_list.size() - 2];
            // The data already in the list is the first copy, so only the others are appended.
            const std::int64_t copies = Copies(block.count, period) - 1;
            if (copies > 0) {
                // The number of copies is capped before the multiplication, so the product cannot
                // overflow, and the limit is checked before memory is reserved.
                Grow(static_cast<std::size_t>(std::min<std::int64_t>(copies, std::int64_t(kMaxPWLValues))) * n);
                m_list.reserve(m_list.size() + static_cast<std::size_t>(copies) * n);
                for (std::int64_t i = 1; i <= copies; ++i) {
                    // Example: (1,0), then "repeat for 2" with (0,0) (1,5) (2,0). Base is 1,
                    // period 2 and shift 3, so the copy gets the times 3, 4 and 5.
                    const R shift = base + static_cast<R>(i) * period;
                    for (std::size_t j = block.start; j < block.end; j += 2) {
                        const R t = m_list[j] + shift;
                        const R last = m_list[m_list.size() - 2];
                        // The test is relative to the size of the times. Two times of 0 give NaN,
                        // which compares false, so that point is appended.
                        if (std::fabs(t - last) / (std::fabs(t) + std::fabs(last)) < R(1e-14)) continue;
                        m_list.push_back(t);
                        m_list.push_back(m_list[j + 1]);
                    }
                }
            }
            // Must follow the copying, which needs the unshifted times. In the example the block's
            // own times become 1, 2 and 3.
            for (std::size_t j = block.start; j < block.end; j += 2)
                m_list[j] += base;
        }
        // In the example the neighbours at 1 and at 3 merge here, leaving the times 1, 2, 3, 4 and
        // 5.
        DropEqualTimePoints<T>(m_list);
    }

    // How often a block is written: its count, or for "forever" enough periods
    // to pass the transient's stop time (once without a .tran card).
    std::int64_t Copies(std::int32_t count, R period) const {
        if (count != -1) return count;
        const R stop = static_cast<R>(m_g.tranStopTime);
        if (stop == R(0)) return 1;
        if (period == R(0))
            RaiseTarvexError(L"PWL \"repeat forever\" needs a block that ends after time 0");
        // Truncated, this gives enough periods to pass the stop time: stop 10 and period 3 give
        // 4.334, so 4 blocks reach 12; stop 9 gives 4.001 and also 4. The period is multiplied by
        // the time factor because the list is still unscaled.
        const R q = stop / (m_timeFactor * period) + R(1.001);
        // The negated comparison also refuses NaN.
        if (!(q < R(2147483647))) RaiseTarvexErrorArgs(L"PWL list longer than {:d} points", kMaxPWLValues / 2);
        return TruncateToInt32(q);
    }

    // Each way out of Read passes here once. Scaling earlier would mix scaled and unscaled times
    // in relative points and repeat bases.
    void Finish() {
        for (std::size_t k = 0; k < m_list.size(); ++k) {
            if (k % 2 == 0) {
                if (m_timeFactor != R(1)) m_list[k] *= m_timeFactor;
            } else if (m_valueFactor != R(1)) {
                m_list[k] *= m_valueFactor;
            }
        }
    }

    SolverGlobals<T>& m_g;
    const wchar_t** m_cursor;
    std::vector<R>& m_list;
    PWLFileBuffer m_file;
    std::vector<RepeatRecord> m_blocks;
    R m_timeFactor = 1;
    R m_valueFactor = 1;
};

} // namespace

bool NextIsPlus(const wchar_t* position) {
    while (IsPwlSeparator(*position))
        ++position;
    return *position == L'+';
}

std::wstring ExpandingPWLStatusText() {
    return L"Expanding repeating PWL()";
}

std::wstring LoadPWLFile(std::FILE* file, std::wstring_view nameForMessages) {
    if (std::fseek(file, 0, SEEK_END) != 0) RaiseTarvexError(L"Trouble stat()'ing PWL file\n");
    const long size = std::ftell(file);
    if (size < 0) RaiseTarvexError(L"Trouble stat()'ing PWL file\n");
    if (static_cast<std::uint64_t>(size) > kMaxPWLFileBytes)
        RaiseTarvexErrorArgs(L"PWL file \"{:s}\" is larger than {:d} MB\n", nameForMessages, kMaxPWLFileBytes >> 20);
    std::rewind(file);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // The read may deliver fewer bytes than the measured size, so the buffer is cut to what came.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));

    std::wstring text;
    if (bytes.find('\0') != std::string::npos) {
        text.reserve(bytes.size() / 4);
        // Four bytes form one character, lowest byte first: 31 00 00 00 is '1'. Up to three bytes
        // left over at the end are dropped.
        for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
            const auto b = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + k])); };
            text.push_back(static_cast<wchar_t>(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24));
        }
    } else {
        text.reserve(bytes.size());
        for (char c : bytes)
            text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    }
    for (wchar_t& c : text)
        if (c == L'\t' || c == L'\n' || c == L'\r') c = L' ';
    return text;
}

template <class T>
RealOf<T> ReadPWLNumber(SolverGlobals<T>& g, PWLFileBuffer& file, const wchar_t** cursor, int* error,
                        bool* relative) {
    using R = RealOf<T>;
    // Opening a table yields no number by itself, so another round reads from it; an empty table
    // is passed over and the card goes on.
    for (;;) {
        if (file.Active()) {
            const wchar_t* p = file.text.c_str() + file.position;
            while (*p && (IsPwlSeparator(*p) || *p == L'\r' || *p == L'\n'))
                ++p;
            // The sign is looked at before the number reader moves past it.
            if (relative) *relative = *p == L'+';
            int fileError = 0;
            const R x = ParseCardValue(g, &p, &fileError, false, false);
            if (!fileError) {
                file.position = static_cast<std::size_t>(p - file.text.c_str());
                *error = 0;
                return x;
            }
            // The end of the table or its first non-number drops the rest of it, and reading
            // resumes on the card behind the file name. A table therefore cannot open another
            // table.
            file.Release();
        }

        if (relative) *relative = NextIsPlus(*cursor);
        const R x = ParseCardValue(g, cursor, error, true, false);
        if (!*error) return x;

        const wchar_t* const before = *cursor;
        const std::wstring word = NextWord(cursor);
        if (!EqualsNoCaseSV(word, L"file")) {
            *cursor = before;
            *error = 1;
            return R(0);
        }
        const std::wstring name(ReadQuotedWord(cursor, true));
        if (name.empty()) RaiseTarvexError(L"Expected file name after \"file\" keyword in PWL\n");
        bool notRegular = false;
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened(OpenStimulusFile(g, name, &notRegular), &std::fclose);
        if (!opened)
            RaiseTarvexErrorArgs(L"Could not open file \"{:s}\" in PWL{:s}\n", name, NotRegularFileNote(notRegular));
        file.Release();
        file.text = LoadPWLFile(opened.get(), name);
        file.position = 0;
    }
}

template <class T> void ReadPWLList(SolverGlobals<T>& g, const wchar_t** cursor, std::vector<RealOf<T>>& list) {
    ListReader<T>(g, cursor, list).Read();
}

#define TARVEX_PWL_READER_INSTANTIATE(T)                                                                     \
    template void ReadPWLList<T>(SolverGlobals<T>&, const wchar_t**, std::vector<RealOf<T>>&);               \
    template RealOf<T> ReadPWLNumber<T>(SolverGlobals<T>&, PWLFileBuffer&, const wchar_t**, int*, bool*);

TARVEX_PWL_READER_INSTANTIATE(solver_traits::Binary64T)
TARVEX_PWL_READER_INSTANTIATE(solver_traits::Binary80T)

template void DropEqualTimePoints<solver_traits::Binary64T>(std::vector<double>&);
// T cannot be deduced from a vector of reals, so calls have to name it, as CloseBlock does.
template void DropEqualTimePoints<solver_traits::Binary80T>(std::vector<long double>&);

} // namespace tarvex
