// Output-request collection. Save names are compared in natural order: equal
// runs of digits are compared by value, which is done on the digit texts so that
// runs of any length compare without overflow.
#include "engine/netlist/deck/output_requests.h"
#include "engine/core/char_classes.h"
#include "engine/core/number_format.h"
#include "engine/core/raise_format.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/cards/word_list.h"
#include "engine/netlist/solver_globals.h"

#include <algorithm>
#include <clocale>
#include <cwchar>
#include <limits>
#include <locale.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvex {

namespace {

// Adds the names of a .save list, without their quotes, to the state's save list
// that the waveform writer consults.
void SaveListAdd(SolverGlobalsCommon& g, WordNode* list) {
    for (WordNode* n = list; n; n = n->next) {
        if (!n->word) continue;
        std::wstring name(n->word);
        // Each end is tested on its own, so a name with a quote at one end only loses just that
        // one.
        if (!name.empty() && name.front() == L'"') name.erase(0, 1);
        if (!name.empty() && name.back() == L'"') name.pop_back();
        // The shortened name goes back into the word's own buffer, which has room because
        // characters are only removed.
        std::copy(name.begin(), name.end(), n->word);
        n->word[name.size()] = 0;
        g.saveList.push_back(std::move(name));
    }
}

} // namespace

namespace {

// Sign of the comparison of the values of the digit runs at a and b.
int CompareDigitRuns(const wchar_t* a, const wchar_t* b) {
    // Leading zeros are skipped but the last digit is kept, so "007" compares as "7" and "0" stays
    // "0".
    while (*a == L'0' && IsDigit(a[1]))
        ++a;
    while (*b == L'0' && IsDigit(b[1]))
        ++b;
    std::size_t na = 0, nb = 0;
    while (IsDigit(a[na]))
        ++na;
    while (IsDigit(b[nb]))
        ++nb;
    // Without leading zeros the longer run is the larger value: "10" against "9" is two digits
    // against one and gives 1.
    if (na != nb) return na < nb ? -1 : 1;
    for (std::size_t i = 0; i < na; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

// Cuts the name at its first `close` after dropping `skip` leading characters.
void Unwrap(std::wstring& name, std::size_t skip, wchar_t close) {
    // "v((x))" with skip 2 becomes "(x))" and is cut to "(x"; the parenthesis rule that follows in
    // the sweep then leaves "x".
    name.erase(0, skip);
    const std::size_t at = name.find(close);
    if (at != std::wstring::npos) name.resize(at);
}

// One sweep of the wrapper rules over the names; true when something changed.
bool NormaliseSweep(std::vector<std::wstring>& names, bool splitCommas) {
    bool changed = false;
    // The size is read again on each turn, so names appended by the comma split are handled in the
    // same sweep.
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::wstring& n = names[i];
        const std::wstring before = n;
        if (n.compare(0, 2, L"v(") == 0) Unwrap(n, 2, L')');
        if (!n.empty() && n[0] == L'(') Unwrap(n, 1, L')');
        if (!n.empty() && n[0] == L'[') Unwrap(n, 1, L']');
        if (splitCommas) {
            // The split follows the unwrapping, so "v(a,b)" is first "a,b" and then becomes "a"
            // here and "b" at the end of the list.
            const std::size_t comma = n.find(L',');
            if (comma != std::wstring::npos) {
                std::wstring rest = n.substr(comma + 1);
                n.resize(comma);
                names.push_back(std::move(rest)); // split again when its turn comes
            }
        }
        // The name is looked up by index again because push_back may have moved the vector's
        // storage and left n dangling.
        if (names[i] != before) changed = true;
    }
    return changed;
}

locale_t CLocale() {
    // Created once, on first use, and kept for the life of the program; it makes ParseDouble
    // independent of the locale the process has set.
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

void TightenListPunctuation(wchar_t* text) {
    if (!text) return;
    // Two passes: the first drops blanks after opening marks and commas, the second drops those
    // before closing marks and commas. "v( a , b )" becomes "v(a ,b )" and then "v(a,b)".
    std::wstring s(text);
    std::wstring a;
    for (std::size_t i = 0; i < s.size(); ++i) {
        a += s[i];
        if (s[i] == L'(' || s[i] == L',' || s[i] == L'[')
            while (i + 1 < s.size() && IsCardWhite(s[i + 1]))
                ++i;
    }
    std::wstring b;
    for (wchar_t c : a) {
        if (c == L')' || c == L',' || c == L']')
            while (!b.empty() && IsCardWhite(b.back()))
                b.pop_back();
        b += c;
    }
    // The result is never longer than the input, so it fits the caller's buffer with its
    // terminator.
    std::wmemcpy(text, b.c_str(), b.size() + 1);
}

void StripProbeWrappers(wchar_t** names, std::size_t count) {
    if (!names) return;
    std::vector<std::wstring> v;
    for (std::size_t i = 0; i < count && names[i]; ++i)
        v.emplace_back(names[i]);
    // Commas are not split here, so each result still belongs to the same entry of the caller's
    // array, and unwrapping only shortens it, so it can be copied back in place. The loop ends
    // early once a sweep changes nothing.
    for (int sweep = 0; sweep < 5 && NormaliseSweep(v, false); ++sweep) {
    }
    for (std::size_t i = 0; i < v.size(); ++i)
        std::wmemcpy(names[i], v[i].c_str(), v[i].size() + 1);
}

wchar_t* ReadFileNameToken(const wchar_t** cursor) {
    const wchar_t* p = SkipCardWhite(*cursor);
    std::wstring name;
    if (*p == L'"') {
        ++p;
        // A missing closing quote is no error: the name then runs to the end of the text.
        while (*p && *p != L'"')
            name += *p++;
        if (*p == L'"') ++p;
    } else {
        while (*p && !IsCardWhite(*p))
            name += *p++;
    }
    *cursor = p;
    return SizedWcsdup(name.c_str());
}

int ParseInt(const wchar_t* text) {
    if (!text || !*text) return 0;
    return ParseIntSV(text, std::wcslen(text));
}

double ParseDouble(const wchar_t* text) {
    if (!text || !*text) return 0.0;
    std::wstring s(text);
    // wcstod does not take U+2212 as a sign, so it is replaced by a plain hyphen first.
    std::replace(s.begin(), s.end(), static_cast<wchar_t>(0x2212), L'-');
    return wcstod_l(s.c_str(), nullptr, CLocale());
}

std::wstring SaveNameKey(const wchar_t* name) {
    const wchar_t* hash = std::wcsrchr(name, L'#');
    // Only a name that ends in exactly "#branch" is converted: "v1#branch" gives "I(v1)", while
    // "v1#branch2" stays as it is.
    if (hash && std::wcscmp(hash, L"#branch") == 0)
        return L"I(" + std::wstring(name, static_cast<std::size_t>(hash - name)) + L")";
    return name;
}

int SaveNameRank(const wchar_t* name) {
    if (ToLowerLatin1(name[0]) == L'i' && name[1] == L'(') return 1;
    const wchar_t* hash = std::wcschr(name, L'#');
    return (hash && std::wcscmp(hash, L"#branch") == 0) ? 1 : 0;
}

int CompareSaveNames(const wchar_t* a, const wchar_t* b) {
    const std::wstring ka = SaveNameKey(a), kb = SaveNameKey(b);
    // The rank decides before any character is compared, which puts all currents after all
    // voltages.
    const int rank = SaveNameRank(ka.c_str()) - SaveNameRank(kb.c_str());
    if (rank) return rank;
    const wchar_t* p = ka.c_str();
    const wchar_t* q = kb.c_str();
    while (*p && *p == *q) {
        // Whole runs are compared as soon as they share a first digit. For "n19" and "n100" this
        // compares 19 with 100; going on digit by digit would compare 9 with 0 and reverse the
        // order.
        if (IsDigit(*p))
            if (int d = CompareDigitRuns(p, q)) return d;
        ++p;
        ++q;
    }
    // Reached when the runs differ in their first digit, as in "n2" and "n10", where 2 is less
    // than 10.
    if (IsDigit(*p) && IsDigit(*q))
        if (int d = CompareDigitRuns(p, q)) return d;
    // Runs of equal value but different spelling, such as "n01" and "n1", are told apart here, so
    // they do not count as duplicates.
    const int c = std::wcscmp(p, q);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

WordNode* BuildSaveNameList(const wchar_t* joined) {
    WordNode* head = nullptr;
    WordNode* tail = nullptr;
    for (const wchar_t* p = joined; p && *p;) {
        const std::wstring token(NextWordView(&p));
        if (token.empty()) break;
        std::wstring name = token;
        // A name without a parenthesis is turned into its key and lower-cased: "V1#branch" becomes
        // "I(V1)" and then "i(v1)".
        if (token.find(L'(') == std::wstring::npos) {
            name = SaveNameKey(token.c_str());
            for (wchar_t& c : name)
                c = ToLowerLatin1(c);
        }
        // Pushing behind the tail keeps PushWord's walk to the list end at one step.
        if (tail)
            tail = PushWord(tail, name.c_str(), name.size())->next;
        else
            head = tail = PushWord(nullptr, name.c_str(), name.size());
    }
    return head;
}

// Gathers the names from all matching cards first, then normalises, sorts and removes duplicates
// over the whole set, so a quantity requested on two cards is saved once.
void CollectSaveRequests(SolverGlobalsCommon& g, const WordNode* requests) {
    std::vector<std::wstring> names;
    names.reserve(512);
    for (const WordNode* r = requests; r; r = r->next) {
        if (!r->word) continue;
        const wchar_t* w = r->word;
        if (std::wcsncmp(w, L".save", 5) != 0 && std::wcsncmp(w, L".probe", 6) != 0 &&
            std::wcsncmp(w, L".print", 6) != 0)
            continue;
        // The request is const and the tightening writes in place, so it works on a copy.
        std::vector<wchar_t> text(w, w + std::wcslen(w) + 1);
        TightenListPunctuation(text.data());
        const wchar_t* p = text.data();
        NextWordView(&p); // the card keyword
        p = SkipCardWhite(p);
        while (wchar_t* token = NextTokenCopy(&p)) {
            names.emplace_back(token);
            SizedFree(token);
        }
    }
    if (names.empty()) return;
    for (int sweep = 0; sweep < 5 && NormaliseSweep(names, true); ++sweep) {
    }
    // Sorting brings equal names together, so the loop below need only compare each name with the
    // last one kept.
    std::stable_sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return CompareSaveNames(a.c_str(), b.c_str()) < 0;
    });
    std::wstring joined;
    const std::wstring* kept = nullptr;
    for (const std::wstring& n : names) {
        if (kept && CompareSaveNames(kept->c_str(), n.c_str()) == 0) continue;
        if (!joined.empty()) joined += L' ';
        joined += n;
        kept = &n;
    }
    WordNode* list = BuildSaveNameList(joined.c_str());
    SaveListAdd(g, list);
    FreeStringList(list);
}

template <class T>
void AddWaveRequest(const wchar_t* fileName, std::uint16_t bits, std::uint32_t sampleRate, wchar_t** channels,
                    SolverGlobals<T>& g) {
    const std::size_t index = static_cast<std::size_t>(g.waveRequestCount);
    // The list stays one record longer than waveRequestCount: the first call makes two records,
    // fills record 0 and leaves record 1 at its defaults. The count, not the list size, therefore
    // gives the next free index.
    g.waveRequests.resize(index + 2);
    WaveRequest& w = g.waveRequests[index];
    w = WaveRequest{};
    w.bits = bits;
    w.sampleRate = sampleRate;
    const std::string utf8 = WideToUtf8(fileName ? fileName : L"");
    // Going through u8string makes the path read the bytes as UTF-8 instead of the platform's
    // narrow encoding.
    w.path = std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
    w.channels = channels;
    std::uint16_t n = 0;
    // Stops at the null terminator or at 65535, so the 16-bit counter cannot wrap round.
    while (channels && channels[n] && n < std::numeric_limits<std::uint16_t>::max())
        ++n;
    w.channelCount = n;
    // A rate of 8000 gives 0.000125 s; CollectWaveRequests lets no rate below 1 through.
    w.samplePeriod = 1.0 / static_cast<double>(sampleRate);
    ++g.waveRequestCount;
}

template <class T> void CollectWaveRequests(SolverGlobals<T>& g, const WordNode* requests) {
    for (const WordNode* r = requests; r; r = r->next) {
        if (!r->word || std::wcsncmp(r->word, L".wav", 4) != 0) continue;
        const wchar_t* card = r->word;
        const wchar_t* p = card;
        NextWordView(&p); // the card keyword
        if (!*p) RaiseTarvexErrorCStr(L"Bad .wave syntax: Expected filename after: \"{:s}\"", card);
        wchar_t* file = ReadFileNameToken(&p);
        // Copied and freed at once, because the checks below leave by exception.
        std::wstring fileName(file);
        SizedFree(file);

        const std::wstring bitsToken(NextWordView(&p));
        if (bitsToken.empty())
            RaiseTarvexErrorCStr(L"Bad .wave syntax: Expected number of bits after filename in: \"{:s}\"",
                                 card);
        int bits = 0;
        try {
            bits = ParseInt(bitsToken.c_str());
        } catch (const std::exception&) {
            bits = 0; // not a number, or beyond int: refused below like any other count
        }
        if (bits < 1 || bits > 32)
            RaiseTarvexErrorStr(L"Number of bits in a .wave statement must from 1 to 32: {:s}", bitsToken);

        const std::wstring rateToken(NextWordView(&p));
        if (rateToken.empty())
            RaiseTarvexErrorCStr(L"Bad .wave syntax: Expected sample rate after number of bits in: \"{:s}\"",
                                 card);
        // The added half makes the later cast round to nearest: 44099.7 becomes 44100.2 and is
        // stored as 44100.
        const double rate = INPevaluate(g, rateToken.c_str(), rateToken.size()) + 0.5;
        // Written as a negated range so that NaN is refused too; the upper bound, 2 to the power
        // 32, keeps the cast within 32 bits.
        if (!(rate >= 1.0 && rate < 4294967296.0))
            RaiseTarvexErrorStr(L"Invalid sample rate specified in .wave statement: {:s}", rateToken);

        std::vector<wchar_t> rest(p, p + std::wcslen(p) + 1);
        TightenListPunctuation(rest.data());
        std::vector<wchar_t*> channels;
        const wchar_t* q = rest.data();
        while (wchar_t* token = NextTokenCopy(&q)) {
            // Further tokens are still read but freed, which keeps the list within the 16-bit
            // channel count.
            if (channels.size() >= 65535) {
                SizedFree(token);
                continue;
            }
            channels.push_back(token);
        }
        StripProbeWrappers(channels.data(), channels.size());
        if (channels.empty()) RaiseTarvexErrorCStr(L"No traces listed in .wave statement:\n   {:s}", card);
        // The extra slot holds the null terminator at which AddWaveRequest and FreeWaveRequests
        // stop.
        wchar_t** array = static_cast<wchar_t**>(SizedCalloc((channels.size() + 1) * sizeof(wchar_t*)));
        std::copy(channels.begin(), channels.end(), array);
        AddWaveRequest(fileName.c_str(), static_cast<std::uint16_t>(bits), static_cast<std::uint32_t>(rate),
                       array, g);
    }
}

template <class T> void FreeWaveRequests(SolverGlobals<T>& g) {
    // Walks the whole list, including the spare record at its end, whose null pointers make both
    // branches skip it.
    for (WaveRequest& w : g.waveRequests) {
        if (w.channels) {
            for (wchar_t** c = w.channels; *c; ++c)
                SizedFree(*c);
            SizedFree(w.channels);
            w.channels = nullptr;
        }
        if (w.file) {
            std::fclose(w.file);
            w.file = nullptr;
        }
    }
    g.waveRequests.clear();
    g.waveRequestCount = 0;
}

// The templates are defined in this source file, so other files can link only to the two number
// types instantiated here.
template void CollectWaveRequests(SolverGlobals<solver_traits::Binary64T>&, const WordNode*);
template void CollectWaveRequests(SolverGlobals<solver_traits::Binary80T>&, const WordNode*);
template void AddWaveRequest(const wchar_t*, std::uint16_t, std::uint32_t, wchar_t**,
                             SolverGlobals<solver_traits::Binary64T>&);
template void AddWaveRequest(const wchar_t*, std::uint16_t, std::uint32_t, wchar_t**,
                             SolverGlobals<solver_traits::Binary80T>&);
template void FreeWaveRequests(SolverGlobals<solver_traits::Binary64T>&);
template void FreeWaveRequests(SolverGlobals<solver_traits::Binary80T>&);

} // namespace tarvex
