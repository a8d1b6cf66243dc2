// Deck file reading. The main loop turns the texts of the line reader into
// cards, follows include and library cards (recursively, spliced between two
// marker comments) and keeps only the requested library section; five passes
// over the list then join continuation lines, drop comments, turn single
// quotes into braces, cut inline comments and brace .model values.
#include "engine/netlist/deck/deck_reader.h"
#include "engine/core/file_utils.h"
#include "engine/core/platform_shims.h"
#include "engine/core/protected_library.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/string_utils.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/end_card.h"
#include "engine/netlist/deck/deck_lines.h"
#include "engine/netlist/deck/include_files.h"
#include "engine/netlist/deck/netlist_status.h"
#include "engine/netlist/solver_globals.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>

namespace tarvex {

namespace {

// Include chains deeper than this are refused (a cycle through differently named
// sections would otherwise only end when the stack does).
constexpr std::size_t kMaxIncludeDepth = 64;
// What reading one included file counts against the include text budget at
// least: opening, reading and splicing even a tiny file is work of its own.
constexpr std::uint64_t kMinIncludeCharge = 4096;

bool StartsNoCase(const std::wstring& t, const wchar_t* prefix) {
    return StartsWithNoCase(prefix, t.c_str());
}

void MakeComment(std::wstring& t) {
    if (t.empty())
        t = L"*";
    else
        t[0] = L'*';
}

// The text after the first word and the white space that follows it.
std::wstring AfterFirstWord(const std::wstring& t) {
    std::size_t i = 0;
    while (i < t.size() && !IsCardWhite(t[i]))
        ++i;
    while (i < t.size() && IsCardWhite(t[i]))
        ++i;
    return t.substr(i);
}

void TrimTrailing(std::wstring& s, const wchar_t* set) {
    while (!s.empty() && std::wcschr(set, s.back()))
        s.pop_back();
}

wchar_t* ResultText(const std::wstring& s) {
    return SizedWcsdup(s.c_str());
}

void FreeLineBuffer(SolverGlobalsCommon& g) {
    SizedFree(g.lineBuffer);
    g.lineBuffer = nullptr;
    g.lineBufferCapacity = 0;
}

struct CardListBuilder {
    Card* head = nullptr;
    Card* tail = nullptr;
    ~CardListBuilder() { FreeCardList(head); }
    void Append(Card* c) {
        if (tail)
            tail->next = c;
        else
            head = c;
        tail = c;
    }
    Card* Release() {
        Card* h = head;
        head = tail = nullptr;
        return h;
    }
};

// Leaves the include chain and the line buffer as the caller had them, also
// when a card raises an error.
struct ReadScope {
    SolverGlobalsCommon& g;
    bool pushed = false;
    explicit ReadScope(SolverGlobalsCommon& state) : g(state) {}
    ~ReadScope() {
        if (pushed) g.includeChain.pop_back();
        FreeLineBuffer(g);
    }
};

// Puts back the status text that was in place before the passes.
struct StatusScope {
    SolverGlobalsCommon& g;
    std::function<std::wstring()> kept;
    explicit StatusScope(SolverGlobalsCommon& state) : g(state) {
        SolverGlobalsCommon* p = &g;
        kept = ExchangeStatusText(g, [p] { return DeckReadStatusText(*p); });
    }
    void Step(std::uint32_t step) {
        g.readStep.store(step, std::memory_order_relaxed);
        g.callBacks->StatusChanged();
    }
    ~StatusScope() { ExchangeStatusText(g, std::move(kept)); }
};

void JoinContinuationLines(Card* head) {
    Card* prev = head;
    std::wstring joined;
    bool joining = false;
    for (Card* c = head->next; c;) {
        const wchar_t f0 = c->text[0];
        if (f0 == 0 || f0 == L'#' || f0 == L'$' || f0 == L'*' || f0 == L';') {
            c = c->next;
            continue;
        }
        if (f0 == L'+') {
            if (!joining) {
                joined = prev->text;
                joining = true;
            }
            joined += L' ';
            joined += c->text + 1;
            Card* after = c->next;
            while (prev->next != after)
                DeleteCardAfter(prev);
            c = after;
            continue;
        }
        if (joining) {
            ReplaceCardText(prev, SizedWcsdup(joined.c_str()));
            joining = false;
        }
        prev = c;
        c = c->next;
    }
    if (joining) ReplaceCardText(prev, SizedWcsdup(joined.c_str()));
}

void RemoveCommentCards(Card* head) {
    for (Card* p = head; p->next;) {
        if (p->next->text[0] == L'*') {
            if (!p->next->message.empty()) RaiseInternalError(42);
            DeleteCardAfter(p);
        } else {
            p = p->next;
        }
    }
}

void ConvertSingleQuotes(Card* head) {
    for (Card* c = head->next; c; c = c->next) {
        bool open = false;
        for (wchar_t* p = c->text; *p; ++p) {
            if (*p != L'\'') continue;
            *p = open ? L'}' : L'{';
            open = !open;
        }
        if (open)
            RaiseTarvexErrorStr(
                L"Trouble converting to curly brace notation:\n Mismatched single quotes in\n  \"{:s}\"",
                MessageText(c));
    }
}

void CutInlineComments(Card* head) {
    for (Card* c = head->next; c; c = c->next) {
        wchar_t* t = c->text;
        const wchar_t first = ToUpperLatin1(t[0]);
        if (first == L'A' || first == L'B' || first == L'C' || first == L'E' || first == L'G' ||
            first == L'R')
            continue;
        if (StartsWithNoCase(L".par", t) || StartsWithNoCase(L".rule", t)) continue;
        int depth = 0;
        for (std::size_t i = 0; t[i]; ++i) {
            if (t[i] == L'{') {
                ++depth;
            } else if (t[i] == L'}') {
                if (depth == 0)
                    RaiseTarvexErrorStr(L"Extra closing curly brace in\n  \"{:s}\"", MessageText(c));
                --depth;
            } else if (t[i] == L'*' && depth == 0 && i > 0 && IsCardWhite(t[i - 1])) {
                t[i] = 0;
                TrimRightInPlace(t);
                break;
            }
        }
    }
}

void BraceModelCards(Card* head) {
    for (Card* c = head->next; c; c = c->next) {
        if (!StartsWithNoCase(L".model", c->text)) continue;
        if (wchar_t* braced = BraceModelValues(c->text)) ReplaceCardText(c, braced);
    }
}

std::wstring ParamNameBefore(const wchar_t* text, std::size_t eq) {
    static const wchar_t kStop[] = L"(),'\"=";
    std::size_t j = eq;
    while (j > 0 && (IsCardWhite(text[j - 1]) || std::wcschr(kStop, text[j - 1])))
        --j;
    const std::size_t end = j;
    while (j > 0 && !IsCardWhite(text[j - 1]) && !std::wcschr(kStop, text[j - 1]))
        --j;
    return std::wstring(text + j, end - j);
}

// Refuses a file that is already being read for the same entry, chains deeper
// than kMaxIncludeDepth and an included file past the include text budget;
// otherwise puts the file on the include chain (the scope takes it off again).
// Returns a new error text, or null.
wchar_t* EnterIncludeChain(SolverGlobalsCommon& g, std::FILE* file, const std::wstring& name,
                           const std::wstring& entryText, ReadScope& scope) {
    // The deck itself starts the count; its own text is not counted.
    if (g.includeChain.empty()) g.includedBytes = 0;
    struct stat st;
    if (fstat(fileno(file), &st) != 0) return nullptr;
    std::wstring entryKey = entryText;
    for (wchar_t& ch : entryKey)
        ch = ToLowerLatin1(ch);
    for (const NetlistCommonState::IncludeLink& link : g.includeChain)
        if (link.device == st.st_dev && link.inode == st.st_ino && link.entry == entryKey)
            return ResultText(FormatWide(L"Recursive inclusion of file \"{:s}\"", name));
    if (g.includeChain.size() >= kMaxIncludeDepth)
        return ResultText(FormatWide(L"Include files nested more than {:d} levels deep at \"{:s}\"",
                                     static_cast<int>(kMaxIncludeDepth), name));
    if (!g.includeChain.empty()) {
        g.includedBytes += std::max(static_cast<std::uint64_t>(st.st_size), kMinIncludeCharge);
        if (g.includedBytes > g.includeTextBudget)
            return ResultText(
                FormatWide(L"Reading of include files stopped: they would add more than {:d} MB to the deck at \"{:s}\"",
                           g.includeTextBudget >> 20, name));
    }
    g.includeChain.push_back({static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                              std::move(entryKey)});
    scope.pushed = true;
    return nullptr;
}

// The lines of one file: from a block-protected file, a UTF-16 file (by its
// byte-order mark), or the line reader in one-byte or detected text.
struct DeckLineSource {
    std::FILE* file;
    ProtectedBlockState block;
    DeckLineState lineState;
    bool blockProtected = false, oneByte = true;

    explicit DeckLineSource(std::FILE* f) : file(f) {
        if (ReadProtectedHeader(file, &block)) {
            blockProtected = true;
            return;
        }
        std::rewind(file);
        const int b0 = std::fgetc(file), b1 = std::fgetc(file);
        if (b0 == 0xFF && b1 == 0xFE) {
            lineState.kind = 4;
            oneByte = false;
        } else {
            std::rewind(file);
            oneByte = !ReadsAsSixteenBitUnits(file);
        }
    }
    // The next line (a sized block), or null at the end of the file.
    wchar_t* NextLine(SolverGlobalsCommon& g) {
        return blockProtected ? ReadBlockProtectedLine(file, &block) : ReadDeckLine(g, file, lineState, oneByte);
    }
    // The origin the cards of the current line get.
    std::int32_t Origin() const { return blockProtected ? 2 : (lineState.kind == 1 ? 1 : 0); }
};

// Follows the .subckt nesting; an end card inside a subcircuit closes it instead.
void TrackSubcktDepth(std::wstring& t, int& depth) {
    if (StartsNoCase(t, L".subckt")) {
        ++depth;
    } else if (StartsNoCase(t, L".ends")) {
        --depth;
    } else if (depth >= 1 && IsEndCard(t.c_str())) {
        t = L".ends";
        --depth;
    }
}

// A ".ferret <url>" card: the file is only fetched to see that it can be
// (a failure is noted in the log); the card becomes a comment.
void FetchFerretFile(SolverGlobalsCommon& g, std::wstring& t, std::int32_t origin) {
    std::wstring url = t.substr(8);
    std::size_t a = 0;
    while (a < url.size() && (IsCardWhite(url[a]) || url[a] == L'"' || url[a] == L'\''))
        ++a;
    url.erase(0, a);
    TrimTrailing(url, L"\"' \t\r\n");
    if (url.empty())
        RaiseTarvexErrorStr(L"Missing file name to ferret in:\n  {:s}", MessageText(origin, t.c_str()));
    if (std::FILE* s = OpenUrlStream(url.c_str(), 0))
        std::fclose(s);
    else
        LogWriteNotice(g, FormatWide(L"Trouble downloading: \"{:s}\"\n", MessageText(origin, url.c_str())));
    MakeComment(t);
}

// Reading one section of a library: every card outside the section, and the
// .lib and .endl cards that bound it, become comments; the section's .endl
// ends the read after that card.
void KeepOnlyLibraryEntry(std::wstring& t, const std::wstring& entryText, std::int32_t origin, bool& inEntry,
                          bool& stopAfter) {
    if (StartsNoCase(t, L".lib")) {
        std::wstring rest = AfterFirstWord(t);
        if (!rest.empty() && rest[0] == L'\'') {
            if (!inEntry) MakeComment(t);
            return;
        }
        // An entry name loses trailing double quotes and white space; a single
        // quote is part of the name (only include file names shed those).
        TrimTrailing(rest, L"\" \t\r\n");
        if (rest.empty()) RaiseTarvexErrorStr(L"Missing entry name in:\n  {:s}", MessageText(origin, t.c_str()));
        const bool match = EqualsNoCaseSV(rest.c_str(), rest.size(), entryText.c_str(), entryText.size());
        if (!match && inEntry)
            RaiseTarvexErrorStr(L"Can't nest library entries:\n  {:s}\n", MessageText(origin, t.c_str()));
        MakeComment(t);
        inEntry = match;
    } else if (!inEntry) {
        MakeComment(t);
    } else if (StartsNoCase(t, L".endl")) {
        MakeComment(t);
        inEntry = false;
        stopAfter = true;
    }
}

bool IsIncludeCard(const std::wstring& t) {
    return StartsNoCase(t, L".inc") || StartsNoCase(t, L".lib") || StartsNoCase(t, L".loadbias");
}

// ".lib 'file' section": reads that section of the file into *sub. Returns a
// new error text, or null.
wchar_t* ReadLibrarySection(SolverGlobalsCommon& g, const std::wstring& t, const std::wstring& rest,
                            std::int32_t origin, const std::wstring& folder, Card** sub) {
    const std::size_t close = rest.find(L'\'', 1);
    if (close == std::wstring::npos)
        RaiseTarvexErrorStr(L"Missing closing single quote in:\n  {:s}", MessageText(origin, t.c_str()));
    const std::wstring libName = rest.substr(1, close - 1);
    std::size_t s = close + 1;
    while (s < rest.size() && IsCardWhite(rest[s]))
        ++s;
    std::size_t e = s;
    while (e < rest.size() && !IsCardWhite(rest[e]))
        ++e;
    const std::wstring section = rest.substr(s, e - s);
    bool notRegular = false;
    std::FILE* f = OpenIncludeFile(g, libName.c_str(), true, folder, &notRegular);
    if (!f)
        return ResultText(FormatWide(L"Could not open .lib file \"{:s}\" for entry \"{:s}\"{:s}",
                                     MessagePath(origin, libName.c_str()), MessageText(origin, section.c_str()),
                                     NotRegularFileNote(notRegular)));
    wchar_t* err = ReadDeckFile(g, f, libName.c_str(), sub, true, section.c_str(),
                                IncludeFolderOf(libName.c_str()), false);
    std::fclose(f);
    return err;
}

// ".inc file", ".lib file" or ".loadbias file": reads the whole file (or, in a
// library section, the same section of it) into *sub; a card without a file
// name is only noted in the log. Returns a new error text, or null.
wchar_t* ReadIncludedFile(SolverGlobalsCommon& g, const std::wstring& t, const std::wstring& rest, bool isLib,
                          std::int32_t origin, bool fromLibrary, const wchar_t* entry, const std::wstring& folder,
                          Card** sub) {
    if (rest.empty()) {
        LogWriteNotice(g, L"Error: .include filename missing\n");
        return nullptr;
    }
    std::size_t p = 0;
    if (p < rest.size() && rest[p] == L'"') ++p;
    if (p < rest.size() && rest[p] == L'\'') ++p;
    std::wstring incName = rest.substr(p);
    TrimTrailing(incName, L"\"' \t\r\n");
    if (incName.empty()) RaiseTarvexErrorStr(L"Missing library name in\n  {:s}", MessageText(origin, t.c_str()));
    const bool library = fromLibrary || isLib;
    bool notRegular = false;
    std::FILE* f = OpenIncludeFile(g, incName.c_str(), library, folder, &notRegular);
    if (!f)
        return ResultText(FormatWide(L"Could not open {:s} file \"{:s}\"{:s}", isLib ? L"library" : L"include",
                                     MessagePath(origin, incName.c_str()), NotRegularFileNote(notRegular)));
    wchar_t* err = ReadDeckFile(g, f, MessagePath(origin, incName.c_str()).c_str(), sub, library, entry,
                                IncludeParentFolder(incName.c_str()), false);
    std::fclose(f);
    return err;
}

// The included cards go between two copies of the (commented) include card,
// numbered on from the including file's lines.
void SpliceIncludedCards(CardListBuilder& list, const std::wstring& marker, Card* sub, std::int32_t& n,
                         std::int32_t origin, bool fromLibrary) {
    list.Append(NewCard(SizedWcsdup(marker.c_str()), n++, origin, fromLibrary ? 1 : 0));
    while (sub) {
        Card* next = sub->next;
        sub->next = nullptr;
        sub->lineNumber = n++;
        list.Append(sub);
        sub = next;
    }
    list.Append(NewCard(SizedWcsdup(marker.c_str()), n++, origin, fromLibrary ? 1 : 0));
}

// Subcircuits still open at the end of the file are closed, with a note in
// the log unless the file is protected.
void CloseOpenSubcircuits(SolverGlobalsCommon& g, CardListBuilder& list, int depth, std::int32_t& n,
                          std::int32_t origin, const std::wstring& name, bool fromLibrary) {
    for (int i = 0; i < depth; ++i)
        list.Append(NewCard(SizedWcsdup(L".ends"), n++, origin, fromLibrary ? 1 : 0));
    if (origin != 0) return;
    if (name.empty())
        LogWrite(g, L"Missing \".ends\" statement -- appending to end of file.\n");
    else
        LogWrite(g, FormatWide(L"Missing \".ends\" statement in file \"{:s}\"\n", name));
}

// The passes over the whole list, each shown in the status text.
void RunCardPasses(SolverGlobalsCommon& g, Card* head) {
    StatusScope status(g);
    status.Step(1);
    JoinContinuationLines(head);
    status.Step(2);
    RemoveCommentCards(head);
    status.Step(3);
    ConvertSingleQuotes(head);
    status.Step(4);
    CutInlineComments(head);
    status.Step(5);
    BraceModelCards(head);
    status.Step(0);
}

} // namespace

wchar_t* BraceModelValues(const wchar_t* text) {
    if (!text) return nullptr;
    const std::size_t len = std::wcslen(text);
    std::wstring out;
    bool changed = false;
    std::size_t pos = 0;
    for (;;) {
        const wchar_t* eq = std::wcschr(text + pos, L'=');
        if (!eq) {
            out.append(text + pos, len - pos);
            break;
        }
        const std::size_t e = static_cast<std::size_t>(eq - text);
        out.append(text + pos, e + 1 - pos);
        std::size_t q = e + 1;
        while (q < len && (IsCardWhite(text[q]) || text[q] == L'='))
            ++q;
        if (q < len && !std::wcschr(L"{.+-0123456789", text[q])) {
            const std::wstring name = ParamNameBefore(text, e);
            if (!EqualsNoCase(name.c_str(), L"mfg") && !EqualsNoCase(name.c_str(), L"type")) {
                out += L'{';
                while (q < len && !IsCardWhite(text[q]) && !std::wcschr(L"(),'\"", text[q]))
                    out += text[q++];
                out += L'}';
                changed = true;
            }
        }
        pos = q;
    }
    return changed ? SizedWcsdup(out.c_str()) : nullptr;
}

wchar_t* ReadDeckFile(SolverGlobalsCommon& g, std::FILE* file, const wchar_t* fileName, Card** out,
                      bool fromLibrary, const wchar_t* entry, const std::wstring& folder, bool topLevel) {
    const std::wstring name = fileName ? fileName : L"";
    const bool entryGiven = entry && *entry;
    const std::wstring entryText = entryGiven ? entry : L"";

    ReadScope scope(g);
    FreeLineBuffer(g);
    if (wchar_t* err = EnterIncludeChain(g, file, name, entryText, scope)) return err;

    DeckLineSource source(file);
    g.titleLinePending = topLevel ? 1 : 0;

    CardListBuilder list;
    std::int32_t n = 1;
    int depth = 0;
    bool firstText = true, prevWasEnd = false, inEntry = false, stopAfter = false;
    for (;;) {
        if (depth < 1 && prevWasEnd) break;
        if (g.cancelRequested.load(std::memory_order_relaxed) & 1) source.lineState.cancelled = 1;
        wchar_t* raw = source.lineState.cancelled ? nullptr : source.NextLine(g);
        if (source.lineState.cancelled) {
            SizedFree(raw);
            return ResultText(kFirstPassCancelMessage);
        }
        if (source.lineState.longLine)
            return ResultText(FormatWide(L"Line {:d} of \"{:s}\" is too long: reading it would take more than {:d} MB "
                                         L"of memory.",
                                         source.lineState.longLine, name, g.expansionMemoryBudget >> 20));
        if (source.lineState.notTextLine) {
            // The content of such a file means nothing to a reader: name the
            // place instead of quoting it.
            SizedFree(raw);
            return ResultText(FormatWide(L"File \"{:s}\" is not a netlist: line {:d} holds characters that are not text",
                                         name, source.lineState.notTextLine));
        }
        if (!raw) break;
        std::wstring t(raw);
        SizedFree(raw);
        const bool isTitle = topLevel && firstText;
        firstText = false;
        g.titleLinePending = 0;
        const std::int32_t origin = source.Origin();

        if (!t.empty() && t[0] == L'.') {
            TrackSubcktDepth(t, depth);
            if (!isTitle && IsEndCard(t.c_str())) break;
        }
        prevWasEnd = IsEndCard(t.c_str());

        if (StartsNoCase(t, L".ferret ")) FetchFerretFile(g, t, origin);
        if (StartsNoCase(t, L".system") || StartsNoCase(t, L".spawn") || StartsNoCase(t, L".exec"))
            MakeComment(t);
        if (entryGiven) KeepOnlyLibraryEntry(t, entryText, origin, inEntry, stopAfter);

        if (!isTitle && IsIncludeCard(t)) {
            const bool isLib = StartsNoCase(t, L".lib");
            const std::wstring rest = AfterFirstWord(t);
            Card* sub = nullptr;
            wchar_t* err = isLib && !rest.empty() && rest[0] == L'\''
                               ? ReadLibrarySection(g, t, rest, origin, folder, &sub)
                               : ReadIncludedFile(g, t, rest, isLib, origin, fromLibrary,
                                                  entryGiven ? entry : nullptr, folder, &sub);
            if (err) return err;
            MakeComment(t);
            if (sub) SpliceIncludedCards(list, t, sub, n, origin, fromLibrary);
            continue;
        }

        list.Append(NewCard(SizedWcsdup(t.c_str()), n++, origin, fromLibrary ? 1 : 0));
        if (stopAfter) break;
    }

    if (depth > 0) CloseOpenSubcircuits(g, list, depth, n, source.Origin(), name, fromLibrary);
    FreeLineBuffer(g);
    if (!list.head) {
        *out = nullptr;
        return nullptr;
    }
    RunCardPasses(g, list.head);
    *out = list.Release();
    return nullptr;
}

template <class T>
wchar_t* inp_readall(SolverGlobals<T>& g, std::FILE* file, const wchar_t* fileName, Card** out,
                     bool fromLibrary, const wchar_t* entry, const std::wstring& folder, bool topLevel) {
    return ReadDeckFile(g, file, fileName, out, fromLibrary, entry, folder, topLevel);
}

template wchar_t* inp_readall(SolverGlobals<solver_traits::Binary64T>&, std::FILE*, const wchar_t*, Card**,
                              bool, const wchar_t*, const std::wstring&, bool);
template wchar_t* inp_readall(SolverGlobals<solver_traits::Binary80T>&, std::FILE*, const wchar_t*, Card**,
                              bool, const wchar_t*, const std::wstring&, bool);

} // namespace tarvex
