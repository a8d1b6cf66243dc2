// The five walks of the dispatcher. Cards are classified by their first
// character folded with the Latin-1 upper-casing; counts per character feed the
// component listing and the current-source check.
#include "engine/netlist/elements/element_dispatch.h"

#include "engine/circuit/circuit.h"
#include "engine/circuit/task_job.h"
#include "engine/core/card_tokens.h"
#include "engine/core/raise_format.h"
#include "engine/core/string_utils.h"
#include "engine/core/tarvex_error.h"
#include "engine/devices/registry/device_kind_table.h"
#include "engine/devices/registry/device_table.h"
#include "engine/expr/card_value.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/end_card.h"
#include "engine/netlist/elements/element_dispatch_readers.h"
#include "engine/netlist/nodes/node_name_table.h"
#include "engine/netlist/nodes/shorted_elements.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/subckt_node_counts.h"

#include <array>
#include <cstdint>
#include <string>

namespace tarvex {

// The prefix is the first argument and the card text the second. Longer words also pass, so
// ".machine" counts as ".mach", but ".endmach" does not because its second character differs.
bool IsMachCard(const wchar_t* text) {
    return text && StartsWithCStr(L".mach", text);
}
bool IsEndMachCard(const wchar_t* text) {
    return text && StartsWithCStr(L".endmach", text);
}
bool IsStateCard(const wchar_t* text) {
    return text && StartsWithCStr(L".state", text);
}
bool IsRuleCard(const wchar_t* text) {
    return text && StartsWithCStr(L".rule", text);
}
bool IsOutputCard(const wchar_t* text) {
    return text && StartsWithCStr(L".output", text);
}

// The search starts at `card` itself and runs to the end of the list without stopping at an end
// card, so null means that no ".endmach" follows anywhere.
Card* FindEndMachCard(Card* card) {
    for (; card; card = card->next)
        if (IsEndMachCard(card->text)) return card;
    return nullptr;
}

void BlankBinaryCard(wchar_t* text) {
    if (!text) return;
    // Dot cards whose second letter is e, m, o, r or s stay readable. That covers .end, .mach,
    // .endmach, .output, .rule and .state, which pass 3 must still recognise after pass 2 has
    // blanked. Another dot card loses its leading dot here, and pass 3 then steps over it.
    if (text[0] == L'.' &&
        (text[1] == L'e' || text[1] == L'm' || text[1] == L'o' || text[1] == L'r' || text[1] == L's'))
        return;
    std::size_t n = 0;
    for (; text[n]; ++n)
        text[n] = 0xFD;
    // The label has 10 characters and a terminator, 11 in all, so it is written only into texts
    // that surely hold it. A shorter text stays a run of 0xFD of its old length.
    if (n >= 12) {
        static constexpr wchar_t kBlank[] = L"< binary >";
        std::size_t i = 0;
        for (; kBlank[i]; ++i)
            text[i] = kBlank[i];
        text[i] = 0;
    }
}

template <class T> void CancelDeckWalk(SolverGlobals<T>& g) {
    // The flag is set before the raise, so that code which looks at it while the run unwinds sees
    // a cancelled run.
    g.cancelRequested.fetch_or(1, std::memory_order_relaxed);
    // With stepFlags 0, 2 or 3 the message below is raised; with 1 or 4 (nonzero, bit 2 clear) the
    // error carries an empty text.
    if (g.stepFlags != 0 && !(g.stepFlags & 2)) RaiseTarvexError(L"");
    RaiseTarvexError(L"Canceled during second pass through deck.");
}

namespace {

// Called once per card in the deck walks, so a cancel takes effect at the next card and not in the
// middle of a reader. Only bit 0 counts, and no other data depends on it, so relaxed order is
// enough.
template <class T> void CheckCancel(SolverGlobals<T>& g) {
    if (g.cancelRequested.load(std::memory_order_relaxed) & 1) CancelDeckWalk(g);
}

// The stop time of a ".tran..." card: the first value, replaced by a second one that reads.
template <class T> void ReadTranStopTime(SolverGlobals<T>& g, const wchar_t* text) {
    const wchar_t* cursor = text;
    std::wstring token;
    NextCardToken(&token, &cursor, false, nullptr);
    // The token length serves as an offset into the text, since the cursor may already stand
    // further on. For ".tran 5m" it is 5 and text[5] is the blank; for a bare ".tran" text[5] is
    // the terminator and the card is refused.
    const std::size_t after = token.size();
    // The character right after the keyword (the token starts at the card's first character).
    if (text[after] == 0) RaiseTarvexError(L"Missing stop time for transient analysis");
    int error = 0;
    RealOf<T> stop = ParseCardValue(g, &cursor, &error, true, false);
    if (error) RaiseTarvexError(L"Missing stop time for transient analysis");
    // For ".tran 1u 5m" the second value wins and the stop time is 5m. If the rest does not read
    // as a number, the first value stays and nothing is raised. `error` is still 0 on entry,
    // because a failed first value has already raised.
    if (*cursor) {
        const RealOf<T> second = ParseCardValue(g, &cursor, &error, true, false);
        if (!error) stop = second;
    }
    g.tranStopTime = stop;
}

// Drops the element name, then enters the next `count` words as nodes. The nodes found or made are
// not kept: the element's own reader runs in pass 2, when the names are already in the table.
template <class T> void RegisterNodes(CKTcircuit<T>* ckt, ParseTables<T>& tables, Card* card, int count) {
    const wchar_t* cursor = card->text;
    std::wstring token;
    NextCardToken(&token, &cursor, true, nullptr); // the element name
    for (int i = 0; i < count; ++i) {
        NextCardToken(&token, &cursor, true, nullptr);
        FindOrCreateNode(ckt, token.data(), token.size(), tables, card->origin != 0, nullptr);
    }
}

// Does not return, and callers rely on that: several of them have no `continue` or `break` after
// the call. A null text is reported as an empty one, and a card of nonzero origin also hands over
// its message text.
[[noreturn]] void ReportUnrecognised(const Card* card) {
    const wchar_t* text = card->text ? card->text : L"";
    if (card->origin != 0) ReportUnknownDeviceType(text, MessageText(card));
    ReportUnknownDeviceType(text);
}

} // namespace

namespace {

// One table for each number type, built on first call, so it exists however early
// InstallCardReaders runs.
template <class T> ElementCardReaders<T>& CardReaderTable() {
    static ElementCardReaders<T> readers;
    return readers;
}

} // namespace

// Copies the whole table, so a second call replaces each slot, including those the new table
// leaves null.
template <class T> void InstallCardReaders(const ElementCardReaders<T>& readers) { CardReaderTable<T>() = readers; }

template <class T> const ElementCardReaders<T>& InstalledCardReaders() {
    const ElementCardReaders<T>& readers = CardReaderTable<T>();
    // controlCard stands for the whole table: a table installed without it counts as not
    // installed, while the other slots are not tested here.
    if (readers.controlCard == nullptr) RaiseInternalError(0); // the engine was not installed
    return readers;
}

template void InstallCardReaders(const ElementCardReaders<solver_traits::Binary64T>&);
template void InstallCardReaders(const ElementCardReaders<solver_traits::Binary80T>&);
template const ElementCardReaders<solver_traits::Binary64T>& InstalledCardReaders();
template const ElementCardReaders<solver_traits::Binary80T>& InstalledCardReaders();

namespace {

// A reader of the table that takes only the circuit, the parse tables and the card.
template <class T> using PlainReaderSlot = typename ElementCardReaders<T>::Reader ElementCardReaders<T>::*;
template <class T> using LetterReaders = std::array<PlainReaderSlot<T>, 128>;

// The element letters read in pass 1 whose readers take nothing more than the
// card; A, B, C, L and V wait for pass 2, M and Q have readers of their own shape.
template <class T> constexpr LetterReaders<T> PassOneLetterReaders() {
    using R = ElementCardReaders<T>;
    // Value-initialised, so a letter not set below holds a null member pointer, which tells the
    // pass that it has no plain reader for it. No letter may stand in both tables: both passes
    // would read the card, making the element twice and counting it twice.
    LetterReaders<T> slots{};
    slots[L'@'] = &R::atSignCard;
    slots[L'D'] = &R::diodeCard;
    slots[L'E'] = &R::vcvsCard;
    slots[L'F'] = &R::cccsCard;
    slots[L'G'] = &R::vccsCard;
    slots[L'H'] = &R::ccvsCard;
    slots[L'I'] = &R::currentSourceCard;
    slots[L'J'] = &R::jfetCard;
    slots[L'K'] = &R::mutualInductanceCard;
    slots[L'O'] = &R::lossyLineCard;
    slots[L'P'] = &R::cplCard;
    slots[L'R'] = &R::resistorCard;
    slots[L'S'] = &R::voltageSwitchCard;
    slots[L'T'] = &R::transmissionLineCard;
    slots[L'U'] = &R::urcCard;
    slots[L'W'] = &R::currentSwitchCard;
    slots[L'Y'] = &R::txlCard;
    slots[L'Z'] = &R::mesfetCard;
    return slots;
}

// The letters read in pass 2, once every other element has its nodes.
template <class T> constexpr LetterReaders<T> PassTwoLetterReaders() {
    using R = ElementCardReaders<T>;
    LetterReaders<T> slots{};
    slots[L'A'] = &R::specialFunctionCard;
    slots[L'B'] = &R::bSourceCard;
    slots[L'C'] = &R::capacitorCard;
    slots[L'L'] = &R::inductorCard;
    slots[L'V'] = &R::voltageSourceCard;
    return slots;
}

template <class T> constexpr LetterReaders<T> kPassOneReaders = PassOneLetterReaders<T>();
template <class T> constexpr LetterReaders<T> kPassTwoReaders = PassTwoLetterReaders<T>();

// Machine blocks skipped, .tran stop times, shorted elements; returns the
// number of cards per upper-cased first character.
template <class T> std::array<std::uint32_t, 256> PreScanDeck(SolverGlobals<T>& g, Card* first) {
    // Runs before any reader, so a missing ".endmach" or stop time ends the run before elements
    // are made, and g.tranStopTime is already set when the readers start.
    std::array<std::uint32_t, 256> cardsPerLetter{};
    for (Card* c = first; c; c = c->next) {
        CheckCancel(g);
        wchar_t* text = c->text;
        if (text) {
            const wchar_t ch = ToUpperLatin1(text[0]);
            // The count stops at UINT32_MAX instead of wrapping to 0, and characters from 256 up
            // have no slot.
            if (ch < 256 && cardsPerLetter[ch] < UINT32_MAX) ++cardsPerLetter[ch];
        }
        if (text && text[0] == L'.') {
            if (IsMachCard(text)) {
                Card* end = FindEndMachCard(c);
                if (!end) RaiseTarvexError(L"Bad closing machine syntax");
                // The loop step then moves on to the card after ".endmach", so the inner lines of
                // the block are neither counted nor checked for shorted elements.
                c = end;
                continue;
            }
            if (IsEndCard(text)) {
                // The break skips the common check at the foot of the loop, so the end card gets
                // its check here.
                CheckShortedElement(g, text);
                break;
            }
            // substr clamps, so a text shorter than five characters is simply unequal. With
            // several such cards the last one sets the stop time.
            if (std::wstring_view(text).substr(0, 5) == L".tran") ReadTranStopTime(g, text);
        }
        if (text) CheckShortedElement(g, text);
    }
    return cardsPerLetter;
}

// Every type read from a letter may get that many instances; the store
// makes room for them once instead of growing record by record.
// The node-name table is sized the same way: about one new node per element.
template <class T>
void MakeRoomForElements(CKTcircuit<T>* ckt, ParseTables<T>& tables,
                         const std::array<std::uint32_t, 256>& cardsPerLetter) {
    std::size_t elementCards = 0;
    for (std::int32_t type = 0; type < kDeviceTypeCount; ++type) {
        const std::uint32_t letter = DEVtypeLetter(static_cast<std::uint32_t>(type));
        // Types that share a letter each get the full count, because the letter alone does not
        // tell which type a card will become. Room is therefore an upper guess, not a number of
        // instances.
        if (letter != 0 && letter < 256) ckt->models->ExpectInstances(type, cardsPerLetter[letter]);
    }
    for (wchar_t ch = L'A'; ch <= L'Z'; ++ch)
        elementCards += cardsPerLetter[static_cast<std::size_t>(ch)];
    tables.nodeNames.reserve(tables.nodeNames.size() + elementCards);
}

// Pass 1: counts every card by its first character, reads all elements but
// A, B, C, L and V, and only registers the nodes of those.
template <class T>
void ReadElementsPassOne(SolverGlobals<T>& g, CKTcircuit<T>* ckt, ParseTables<T>& tables,
                         const ElementCardReaders<T>& readers, Card* first, CKTnode<T>* ground) {
    for (Card* c = first; c; c = c->next) {
        CheckCancel(g);
        const wchar_t* text = c->text ? c->text : L"";
        const wchar_t ch = ToUpperLatin1(text[0]);
        // These counts go to g.cardCounts and are separate from the pre-scan's. Comments and dot
        // cards are counted too, whereas g.elementCount rises only where a reader is called.
        if (ch < 128) ++g.cardCounts[static_cast<std::size_t>(ch)];
        // Of the letters above 0xC4 only U+00C5 and U+00D6 name elements; their lower-case forms
        // arrive here already folded.
        if (ch > 0xC4) {
            if (ch == 0xC5) {
                ++g.elementCount;
                readers.cosimCard(ckt, tables, c);
            } else if (ch == 0xD6) {
                ++g.elementCount;
                readers.odevCard(ckt, tables, c);
            } else {
                ReportUnrecognised(c);
            }
            continue;
        }
        // Past this test ch lies between 0x20 and 0x5A, which keeps the index into the 128-entry
        // table in range. Empty cards and cards that start with a tab are skipped; the rest raise.
        if (ch < L' ' || ch > L'Z') {
            if (ch == 0 || ch == L'\t') continue;
            ReportUnrecognised(c);
        }
        if (const PlainReaderSlot<T> slot = kPassOneReaders<T>[static_cast<std::size_t>(ch)]) {
            ++g.elementCount;
            (readers.*slot)(ckt, tables, c);
            continue;
        }
        switch (ch) {
        case L' ':
        case L'*':
        case L';':
            break;
        case L'.':
            // `return` ends the whole pass at the end card; the `break` after it only leaves the
            // switch, and other dot cards wait for the later walks.
            if (IsEndCard(text)) return;
            break;
        case L'X':
            // Subcircuit calls must have been expanded before the dispatcher runs, so an X card
            // met here is an error.
            RaiseTarvexErrorStr(L"Unknown subcircuit called in:\n   {:s}", MessageText(c));
        case L'A':
            // Eight nodes for an A card, two for B, C, L and V. They enter the table at the card's
            // place in the deck, and g.elementCount is left for pass 2 to raise.
            RegisterNodes(ckt, tables, c, 8);
            break;
        case L'B':
        case L'C':
        case L'L':
        case L'V':
            RegisterNodes(ckt, tables, c, 2);
            break;
        case L'M':
            ++g.elementCount;
            readers.mosfetCard(ckt, tables, c);
            break;
        case L'Q':
            ++g.elementCount;
            readers.bjtCard(ckt, tables, c, ground);
            break;
        default:
            ReportUnrecognised(c); // N, digits and other punctuation
        }
    }
}

// The .op step: with another analysis card, .op cards become comments.
template <class T> void CommentOutOpCards(SolverGlobals<T>& g, Card* first) {
    // Two walks are needed because the other analysis may come after the .op card. For ".op"
    // followed by ".tran", the first walk sets opCardGiven and otherAnalysis, and the second turns
    // ".op" into "*op", which pass 3 ignores. opCardGiven stays set, and a deck with .op alone is
    // not changed.
    bool otherAnalysis = false;
    for (Card* c = first; c; c = c->next) {
        CheckCancel(g);
        if (!c->text || c->text[0] != L'.') continue;
        if (IsEndCard(c->text)) break;
        const int kind = GetAnalysisCardType(c->text);
        if (kind == 4) g.opCardGiven = 1;
        if (kind != 0 && kind != 4) otherAnalysis = true;
    }
    if (!otherAnalysis) return;
    for (Card* c = first; c; c = c->next) {
        if (!c->text) continue;
        if (c->text[0] == L'.' && IsEndCard(c->text)) break;
        if (c->text[0] == L'.' && GetAnalysisCardType(c->text) == 4) c->text[0] = L'*';
    }
}

// Pass 2: A, B, C, L and V; the texts of protected library cards are blanked
// once they are read.
template <class T>
void ReadElementsPassTwo(SolverGlobals<T>& g, CKTcircuit<T>* ckt, ParseTables<T>& tables,
                         const ElementCardReaders<T>& readers, Card* first) {
    for (Card* c = first; c; c = c->next) {
        CheckCancel(g);
        const wchar_t ch = ToUpperLatin1(c->text ? c->text[0] : 0);
        if (ch == L'.' && IsEndCard(c->text)) break;
        if (ch < 128) {
            if (const PlainReaderSlot<T> slot = kPassTwoReaders<T>[static_cast<std::size_t>(ch)]) {
                ++g.elementCount;
                (readers.*slot)(ckt, tables, c);
            }
        }
        // Blanking comes after the reader call because the reader needs the text. It applies to
        // cards of nonzero origin and to texts that hold a 0xFD character. ".ic " cards are spared
        // here, since BlankBinaryCard would not keep their second letter and pass 3 could not read
        // them.
        if (c->text &&
            (c->origin != 0 || std::wstring_view(c->text).find(wchar_t(0xFD)) != std::wstring_view::npos) &&
            !StartsWithNoCase(L".ic ", c->text))
            BlankBinaryCard(c->text);
    }
}

// Pass 3: machine blocks and control cards.
template <class T>
void ReadMachinesAndControlCards(SolverGlobals<T>& g, CKTcircuit<T>* ckt, ParseTables<T>& tables,
                                 const ElementCardReaders<T>& readers, Card* first,
                                 std::shared_ptr<TSKtask>* task, CKTnode<T>* ground) {
    for (Card* c = first; c; c = c->next) {
        CheckCancel(g);
        // Tested before the null check below, which is fine as IsMachCard answers false for null.
        // The reader takes the whole block and returns its last card, so the loop goes on after
        // ".endmach".
        if (IsMachCard(c->text)) {
            Card* last = readers.machineBlock(ckt, tables, c);
            if (!last) RaiseTarvexError(L"Bad closing machine syntax");
            c = last;
            continue;
        }
        if (!c->text || c->text[0] != L'.') continue;
        if (IsEndCard(c->text)) return;
        // `task` is dereferenced for each control card, so the caller must pass a valid pointer.
        readers.controlCard(ckt, tables, c, *task, ground);
    }
}

} // namespace

template <class T>
void DispatchElementCards(CKTcircuit<T>* ckt, Card* first, ParseTables<T>& tables,
                          std::shared_ptr<TSKtask>* task) {
    SolverGlobals<T>& g = OwnerOf(ckt);
    const ElementCardReaders<T>& readers = InstalledCardReaders<T>();
    // Ground is bound before any card is read, so readers that meet node "0" find it in place. The
    // same node goes to the Q reader and to the control cards.
    CKTnode<T>* ground = BindGroundNodeName(ckt, L"0", tables).first;
    g.cardCounts.fill(0);
    // An empty deck still leaves ground bound and the card counts cleared.
    if (!first) return;

    // The order matters: room is reserved before instances are made, pass 1 enters the nodes that
    // pass 2 looks up, and .op cards are commented out before pass 3 would read them.
    MakeRoomForElements(ckt, tables, PreScanDeck(g, first));
    ReadElementsPassOne(g, ckt, tables, readers, first, ground);
    CommentOutOpCards(g, first);
    ReadElementsPassTwo(g, ckt, tables, readers, first);
    ReadMachinesAndControlCards(g, ckt, tables, readers, first, task, ground);
}

template void CancelDeckWalk(SolverGlobals<solver_traits::Binary64T>&);
template void CancelDeckWalk(SolverGlobals<solver_traits::Binary80T>&);
// The template bodies are in this source file, so callers can link only against the number types
// instantiated here.
template void DispatchElementCards(CKTcircuit<solver_traits::Binary64T>*, Card*,
                                   ParseTables<solver_traits::Binary64T>&, std::shared_ptr<TSKtask>*);
template void DispatchElementCards(CKTcircuit<solver_traits::Binary80T>*, Card*,
                                   ParseTables<solver_traits::Binary80T>&, std::shared_ptr<TSKtask>*);

} // namespace tarvex
