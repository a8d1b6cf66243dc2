/*
 * Cuts a source's netlist text into tokens with a small cursor scanner, fills a SourceData from
 * them, and composes attribute texts from such data again. ParseSourceText searches the whole text
 * once per keyword through FindWord, whereas SourceTextUnderstood walks it token by token and so
 * meets words the searches pass over. On the way back TrimSourceData has to run before
 * BuildSourceAttributes, which writes the settings as they stand. The remaining list functions
 * edit a SourceParameters in place, where count tells how many of the possibly more numerous
 * entries are in use.
 */
#include "documents/data/source_text.h"

#include "documents/data/command_text.h"

#include <cwctype>
#include <cwchar>

namespace tarvex {

namespace {

bool IsSourceWhite(wchar_t c) { return (c >= 9 && c <= 13) || c == L' ' || c == 0x2028; }
bool IsSourceSeparator(wchar_t c) {
    return c == L'(' || c == L')' || c == L'=' || c == L',' || IsSourceWhite(c);
}
// Braces count as word borders here though they separate no tokens, so "Rser{R}" still holds the
// whole word Rser.
bool IsWordNeighbour(wchar_t c) { return c == L'{' || c == L'}' || IsSourceSeparator(c); }
// wcschr also finds the terminating null, so the test of c keeps the text's end from passing as a
// number. A brace group counts as a number.
bool StartsNumber(wchar_t c) { return c == L'{' || (c && std::wcschr(L"0123456789.+-", c)); }

// The matching '}' of the '{' at p, or the text's end when none.
const wchar_t* SkipBraceGroup(const wchar_t* p) {
    // Nested groups are counted: from the first brace of "{a{b}c}" the scan passes the inner "}"
    // at depth 1 and stops after the last one.
    int depth = 0;
    for (; *p; ++p) {
        if (*p == L'{') ++depth;
        else if (*p == L'}' && --depth == 0) return p + 1;
    }
    return p;
}

// Compares a prefix only, ignoring case; whether the word ends there is left to the caller.
bool StartsWithWord(const wchar_t* p, const wchar_t* word) {
    for (; *word; ++p, ++word)
        if (!*p || std::towlower(*p) != std::towlower(*word)) return false;
    return true;
}

// The first whole-word occurrence of the word at or after `from` (neighbours
// checked against the whole text from `start`), outside brace groups; null when none.
const wchar_t* FindWord(const wchar_t* start, const wchar_t* from, const wchar_t* word) {
    const std::size_t n = std::wcslen(word);
    for (const wchar_t* p = from; *p;) {
        if (*p == L'{') {
            p = SkipBraceGroup(p);
            continue;
        }
        // Both borders must hold: "sin" is not found in "SINE(0 1)" because the character after it
        // is E. The test against start comes first, so p[-1] is not read before the text.
        if (StartsWithWord(p, word) && (p == start || IsWordNeighbour(p[-1])) &&
            (p[n] == 0 || IsWordNeighbour(p[n])))
            return p;
        ++p;
    }
    return nullptr;
}

void SkipSeparators(const wchar_t** cursor) {
    while (**cursor && IsSourceSeparator(**cursor)) ++*cursor;
}

// The numeric token at the cursor (after separators); empty and the cursor unmoved when none.
std::wstring NextNumericToken(const wchar_t** cursor) {
    // Works on a copy, so a word that is no number stays in place for the caller's next read.
    const wchar_t* p = *cursor;
    SkipSeparators(&p);
    if (!StartsNumber(*p)) return std::wstring();
    *cursor = p;
    return NextSourceToken(cursor);
}

// A PWL file's name after "file": quoted names keep their quotes (closed when the text ends first).
std::wstring ReadFileName(const wchar_t** cursor) {
    // Parentheses and commas are separators elsewhere but belong to an unquoted file name, which
    // ends only at white space: "file=a(1).txt" gives "a(1).txt".
    const wchar_t* p = *cursor;
    while (*p == L' ' || *p == L'=' || *p == 0x2028) ++p;
    std::wstring name;
    if (*p == L'"') {
        const wchar_t* close = std::wcschr(p + 1, L'"');
        if (close) {
            name.assign(p, close + 1);
            p = close + 1;
        } else {
            name.assign(p);
            name += L'"';
            p += std::wcslen(p);
        }
    } else {
        const wchar_t* s = p;
        while (*p && !IsSourceWhite(*p)) ++p;
        name.assign(s, p);
    }
    *cursor = p;
    return name;
}

// Stops at the first token that does not start like a number: after "PULSE", the text "(0 5 1m) AC
// 1" gives three parameters and leaves AC alone.
void ReadParameters(const wchar_t* p, SourceParameters& list) {
    std::vector<std::wstring> tokens;
    for (std::wstring t = NextNumericToken(&p); !t.empty(); t = NextNumericToken(&p)) tokens.push_back(t);
    list.SetSize(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) list.entries[i] = tokens[i];
}

// Unlike FindWord this accepts the word inside a longer one, so "Rload" contains "load".
bool ContainsOutsideBraces(const wchar_t* text, const wchar_t* word) {
    for (const wchar_t* p = text; *p;) {
        if (*p == L'{') {
            p = SkipBraceGroup(p);
            continue;
        }
        if (StartsWithWord(p, word)) return true;
        ++p;
    }
    return false;
}

struct KindWord {
    const wchar_t* word;
    int kind;
};
// The order is a priority: the first table word present in the text wins, wherever it stands.
// "PWL(0 0) PULSE(0 1)" is read as a pulse.
constexpr KindWord kKindWords[] = {{L"pulse", kSourcePulse}, {L"sine", kSourceSine}, {L"sin", kSourceSine},
                                   {L"exp", kSourceExp},     {L"sffm", kSourceSffm}, {L"pwl", kSourcePwl},
                                   {L"tbl", kSourceTable},   {L"table", kSourceTable}};

std::wstring Lower(std::wstring s) {
    for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

} // namespace

void SourceParameters::SetSize(std::size_t n) {
    // From an empty list, n = 3 makes 16 entries and n = 20 makes 20. Growing the entries before
    // raising count keeps every slot below count valid to index.
    if (entries.size() < n) entries.resize(n < 16 ? 16 : n);
    count = n;
}

std::wstring SourceParameters::Text(std::size_t i) const {
    return i < entries.size() && entries[i] ? *entries[i] : std::wstring();
}

std::wstring NextSourceToken(const wchar_t** cursor) {
    const wchar_t* p = *cursor;
    SkipSeparators(&p);
    const wchar_t* s = p;
    // A single quote without a partner is no group and is read as an ordinary character. Quotes
    // and braces stay in the returned token.
    if (*p == L'\'' && std::wcschr(p + 1, L'\'')) {
        p = std::wcschr(p + 1, L'\'') + 1;
    } else if (*p == L'{') {
        p = SkipBraceGroup(p);
    } else {
        while (*p && !IsSourceSeparator(*p)) ++p;
    }
    *cursor = p;
    // Empty means the end of the text: after the separators each branch takes at least one
    // character. Loops over tokens rely on this to stop.
    return std::wstring(s, p);
}

std::wstring FindKeywordValue(const wchar_t* text, const wchar_t* keyword) {
    const wchar_t* at = FindWord(text, text, keyword);
    if (!at) return std::wstring();
    const wchar_t* p = at + std::wcslen(keyword);
    return NextSourceToken(&p);
}

SourceData ParseSourceText(const std::wstring& source) {
    SourceData d;
    const wchar_t* text = source.c_str();
    const wchar_t* acmagFrom = text;
    if (const wchar_t* ac = FindWord(text, text, L"ac")) {
        const wchar_t* p = ac + 2;
        d.acAmp = NextSourceToken(&p);
        acmagFrom = p;
        // The phase is read with a second cursor and kept only if it looks like a number, so "AC 1
        // Rser=5" has no phase.
        const wchar_t* q = p;
        std::wstring phase = NextSourceToken(&q);
        if (!phase.empty() && StartsNumber(phase[0])) d.acPhase = phase;
    }
    // After an AC word these are searched only behind its amplitude and then override it: "AC 1
    // acmag=2" gives 2. Without an AC word the whole text is searched.
    for (const auto& [word, target] : {std::pair{L"acmag", &d.acAmp}, std::pair{L"acphase", &d.acPhase}}) {
        if (const wchar_t* at = FindWord(text, acmagFrom, word)) {
            const wchar_t* p = at + std::wcslen(word);
            std::wstring v = NextSourceToken(&p);
            if (!v.empty()) *target = v;
        }
    }
    d.rser = FindKeywordValue(text, L"Rser");
    d.cpar = FindKeywordValue(text, L"Cpar");
    d.kind = kSourceDC;
    for (const KindWord& k : kKindWords) {
        const wchar_t* at = FindWord(text, text, k.word);
        if (!at) continue;
        const wchar_t* after = at + std::wcslen(k.word);
        d.kind = k.kind;
        if (k.kind == kSourcePwl) {
            // The break below skips ReadParameters, so a file source keeps an empty parameter
            // list.
            if (const wchar_t* file = FindWord(text, after, L"file")) {
                d.kind = kSourcePwlFile;
                const wchar_t* p = file + 4;
                d.pwlFile = ReadFileName(&p);
                break;
            }
        }
        ReadParameters(after, d.parameters);
        break;
    }
    const wchar_t* dcWord = FindWord(text, text, L"dc");
    if (d.kind == kSourceDC) {
        d.parameters.SetSize(1);
        const wchar_t* p = text;
        // The dc word wins over a leading number. Slot 0 gets a string even when neither is there,
        // so it is empty text rather than unset.
        d.parameters.entries[0] = dcWord ? FindKeywordValue(text, L"dc") : NextNumericToken(&p);
    } else {
        const wchar_t* p = text;
        // A leading number counts only at the very start of the text: "2 PULSE(0 5)" gives the DC
        // part "2".
        const std::wstring leading = NextNumericToken(&p);
        if (!leading.empty()) d.dcPart = leading;
        if (dcWord) {
            const wchar_t* end = dcWord + 2;
            NextSourceToken(&end);
            if (!d.dcPart.empty()) d.dcPart += L' ';
            // Copies the raw text from the word to the end of its value, so "dc=2" keeps its
            // spelling.
            d.dcPart.append(dcWord, end);
        }
    }
    d.load = ContainsOutsideBraces(text, L"load");
    d.loadWord = FindWord(text, text, L"load") != nullptr;
    return d;
}

bool SourceTextUnderstood(const std::wstring& source) {
    const wchar_t* p = source.c_str();
    bool first = true;
    for (;;) {
        std::wstring token = NextSourceToken(&p);
        if (token.empty()) return true;
        const std::wstring word = Lower(token);
        // One number is accepted, and only as the first token: "5 AC 1" passes, "5 6" does not.
        if (first && StartsNumber(token[0])) {
            first = false;
            continue;
        }
        first = false;
        if (word == L"dc" || word == L"acmag" || word == L"acphase" || word == L"rser" || word == L"cpar") {
            NextSourceToken(&p);
        } else if (word == L"ac") {
            NextSourceToken(&p);
            // Takes a phase only if numeric, as ParseSourceText does, so a following keyword is
            // still checked on the next pass.
            NextNumericToken(&p);
        } else if (word == L"file") {
            ReadFileName(&p);
        } else if (word != L"load") {
            bool kindWord = false;
            for (const KindWord& k : kKindWords) kindWord = kindWord || word == k.word;
            if (!kindWord) return false;
            // The call itself moves the cursor past each parameter, so the loop needs no body.
            while (!NextNumericToken(&p).empty()) {
            }
        }
    }
}

bool SourceTextNeedsGenericEditor(const std::wstring& text) {
    const std::wstring lower = Lower(text);
    // A plain substring search, braces included; only keywords after the first "pwl" count.
    const std::size_t pwl = lower.find(L"pwl");
    if (pwl == std::wstring::npos) return false;
    for (const wchar_t* word : {L"repeat", L"endrepeat", L"time_scale_factor", L"value_scale_factor"})
        if (lower.find(word, pwl + 3) != std::wstring::npos) return true;
    return false;
}

SourceAttributeTexts BuildSourceAttributes(const SourceData& d, bool isVoltage) {
    // Indexed by the SourceKind value, so the order must follow that enum.
    static const wchar_t* const kOpeners[] = {L"", L"PULSE(", L"SINE(", L"EXP(", L"SFFM(", L"PWL(", L"PWL file=", L"TBL("};
    SourceAttributeTexts out;
    const SourceParameters& list = d.parameters;
    if (d.kind == kSourceDC) {
        out.value = list.Text(0);
    } else {
        out.value = kOpeners[d.kind < 0 || d.kind > 7 ? 0 : d.kind];
        if (d.kind != kSourcePwlFile) {
            // Parameters are positional: empty ones at the end are dropped and gaps become 0. The
            // texts "0", "", "1m", "" give "PULSE(0 0 1m)".
            std::size_t end = 0;
            for (std::size_t i = 0; i < list.count; ++i)
                if (!list.Text(i).empty()) end = i + 1;
            for (std::size_t i = 0; i < end; ++i) {
                std::wstring t = TrimmedRight(list.Text(i));
                if (i) out.value += L' ';
                out.value += t.empty() ? L"0" : t;
            }
            out.value += L')';
        } else {
            out.value += d.pwlFile;
        }
        // The DC part goes first because a bare number is recognised only at the start when the
        // text is read again.
        if (!d.dcPart.empty()) out.value = d.dcPart + L' ' + out.value;
    }
    if (!d.acAmp.empty()) {
        out.value2 = L"AC " + d.acAmp;
        // A phase is written only beside an amplitude, since a lone number after AC reads as the
        // amplitude.
        if (!d.acPhase.empty()) out.value2 += L" " + d.acPhase;
    }
    // A current source shows no parasitics and a voltage source no load box:
    // what of them the text held is written back as it was.
    const auto append = [&out](const std::wstring& word) {
        if (!out.spiceLine.empty()) out.spiceLine += L' ';
        out.spiceLine += word;
    };
    if (!d.rser.empty()) append(L"Rser=" + d.rser);
    if (!d.cpar.empty()) append(L"Cpar=" + d.cpar);
    // && binds tighter than ?:, so the table exception concerns current sources only.
    if (isVoltage ? d.loadWord : d.load && d.kind != kSourceTable) append(L"load");
    return out;
}

void TrimSourceData(SourceData& d) {
    for (std::wstring* s : {&d.rser, &d.acAmp, &d.acPhase, &d.cpar, &d.pwlFile}) *s = TrimmedBoth(*s);
}

// The DC part and the load word are not compared. Parameters are compared through Text, so an
// unset slot equals an empty string, unlike in PointListChanged.
bool SourceDataChanged(const SourceData& a, const SourceData& b) {
    if (a.rser != b.rser || a.acAmp != b.acAmp || a.acPhase != b.acPhase || a.cpar != b.cpar ||
        a.pwlFile != b.pwlFile || a.kind != b.kind || a.load != b.load || a.parameters.count != b.parameters.count)
        return true;
    for (std::size_t i = 0; i < a.parameters.count; ++i)
        if (a.parameters.Text(i) != b.parameters.Text(i)) return true;
    return false;
}

void TakeSourceFields(SourceParameters& list, int kind, const std::vector<std::wstring>& shownFields,
                      int loadedKind) {
    if (kind == loadedKind && kind != kSourcePwl && list.count > shownFields.size()) {
        for (std::size_t i = 0; i < shownFields.size(); ++i) list.entries[i] = shownFields[i];
        return;
    }
    std::size_t n = 0;
    for (std::size_t i = 0; i < shownFields.size(); ++i)
        if (!TrimmedRight(shownFields[i]).empty()) n = i + 1;
    // With 7 pulse parameters and 5 filled fields the count drops to 5, while a PWL list of 12
    // entries keeps its 12.
    if (list.entries.empty() || n > list.count) list.SetSize(n);
    else if (kind != kSourcePwl) list.count = n;
    for (std::size_t i = 0; i < n; ++i) list.entries[i] = shownFields[i];
}

// The extra row leaves room to type a new point: 4 entries give 3 rows, the last one blank. With 5
// entries the third row is half filled.
std::size_t PointTableRows(const SourceParameters& list) { return list.count / 2 + 1; }

void SetPointCell(SourceParameters& list, std::size_t row, int column, const std::wstring& text) {
    // Row 2, column 1 is slot 5, and writing it raises a shorter list's count to 6.
    const std::size_t slot = 2 * row + (column ? 1 : 0);
    if (slot >= list.count) list.SetSize(slot + 1);
    list.entries[slot] = text;
}

// A click below the last row records no row.
static bool PointRowValid(const SourceParameters& list, long long row) {
    // The minimum of three entries also keeps DeletePoint's subtraction of 2 from wrapping below
    // zero.
    return row >= 0 && static_cast<std::size_t>(row) < PointTableRows(list) && list.count >= 3;
}

void InsertPoint(SourceParameters& list, long long row) {
    if (!PointRowValid(list, row)) return;
    const std::size_t s = 2 * static_cast<std::size_t>(row);
    const std::size_t old = list.count;
    list.SetSize(old + 2);
    // Runs from the end down so that no slot is overwritten before it has moved. With 4 entries
    // and row 1, slot 3 goes to 5 and 2 to 4. On the blank last row nothing moves and two empty
    // slots are added.
    for (std::size_t i = old + 1; i >= s + 2; --i) list.entries[i] = std::move(list.entries[i - 2]);
    // A moved-from optional still holds a string, so the slots must be reset to become unset.
    list.entries[s].reset();
    list.entries[s + 1].reset();
}

void DeletePoint(SourceParameters& list, long long row) {
    if (!PointRowValid(list, row)) return;
    const std::size_t s = 2 * static_cast<std::size_t>(row);
    if (s < list.count) {
        // With an odd count the second slot may lie past the entries: at 17 entries, row 8 covers
        // slots 16 and 17.
        for (std::size_t i : {s, s + 1})
            if (i < list.entries.size()) list.entries[i].reset();
    }
    list.count -= 2;
    bool moved = false;
    // Closes the gap upwards: with 6 entries and row 1, slots 4 and 5 move to 2 and 3. The vacated
    // pair is then reset, as moving alone leaves it set.
    for (std::size_t i = s; i < list.count; ++i) {
        list.entries[i] = std::move(list.entries[i + 2]);
        moved = true;
    }
    if (moved) {
        list.entries[list.count].reset();
        list.entries[list.count + 1].reset();
    }
}

bool PointListChanged(const SourceParameters& list, const SourceParameters& saved) {
    if (list.count != saved.count) return true;
    for (std::size_t i = 0; i < list.count; ++i) {
        const bool a = i < list.entries.size() && list.entries[i];
        const bool b = i < saved.entries.size() && saved.entries[i];
        // Even two unset slots count as a difference. Testing for them first also ensures both
        // sides hold a string when dereferenced.
        if (!a || !b || *list.entries[i] != *saved.entries[i]) return true;
    }
    return false;
}

// The labels follow the parameter order, because TakeSourceFields stores field i in slot i. A PWL
// file source has no parameter fields and gets an empty list.
std::vector<std::wstring> SourceParameterLabels(int kind, bool v) {
    const std::wstring u = v ? L"[V]:" : L"[A]:";
    switch (kind) {
    case kSourceDC: return {L"DC Value" + u};
    case kSourcePulse:
        return {v ? L"Vinitial[V]:" : L"I1[A]:", v ? L"Von[V]:" : L"I2[A]:", L"Tdelay[s]:", L"Trise[s]:",
                L"Tfall[s]:", L"Ton[s]:", L"Tperiod[s]:", L"Ncycles:"};
    case kSourceSine:
        return {L"DC offset" + u, L"Amplitude" + u, L"Freq[Hz]:", L"Tdelay[s]:", L"\u03b8[1/s]:", L"\u0278[\u00b0]:",
                L"Ncycles:"};
    case kSourceExp:
        return {L"Vinitial" + u, L"Vpulsed" + u, L"Rise Delay[s]:", L"Rise Tau[s]:", L"Fall Delay[s]:",
                L"Fall Tau[s]:"};
    case kSourceSffm:
        return {L"DC offset" + u, L"Amplitude" + u, L"Carrier Freq[Hz]:", L"Modulation Index:", L"Signal Freq[Hz]:"};
    case kSourcePwl:
    case kSourceTable: {
        std::vector<std::wstring> labels;
        const wchar_t* x = kind == kSourcePwl ? L"time" : L"voltage";
        const wchar_t* xu = kind == kSourcePwl ? L"[s]:" : L"[V]:";
        // Shows the first four points as eight fields. Table values are labelled in amperes
        // whatever v says.
        for (int i = 1; i <= 4; ++i) {
            labels.push_back(x + std::to_wstring(i) + xu);
            labels.push_back(L"value" + std::to_wstring(i) + (kind == kSourceTable ? L"[A]:" : u));
        }
        return labels;
    }
    default: return {};
    }
}

std::vector<std::wstring> SourceKindItems(bool v) {
    const wchar_t* q = v ? L"V" : L"I";
    std::vector<std::wstring> items = {
        L"DC Value",
        std::wstring(L"PULSE(") + q + L"1 " + q + L"2 Td Tr Tf Ton Tperiod <Ncycles>)",
        std::wstring(L"SINE(") + q + L"off " + q + L"amp Freq Td \u03b8 \u0278 <Ncycles>)",
        std::wstring(L"EXP(") + q + L"1 " + q + L"2 \U0001D6D5" L"1 Td1 \U0001D6D5" L"2 Td2)",
        std::wstring(L"SFFM(") + q + L"off " + q + L"amp Fcar MDI Fsig)",
        std::wstring(L"PWL(t0, ") + q + L"0, t1, " + q + L"1...)",
        L"PWL FILE=\"...\""};
    // The items stand in SourceKind order; the table comes last, so leaving it out for a voltage
    // source shifts no other index.
    if (!v) items.push_back(L"TABLE(V0, I0, V1, I1...)");
    return items;
}

} // namespace tarvex
