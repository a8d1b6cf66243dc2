// The flat-deck pass and the card listings. Card texts of protected libraries
// never reach the log: their messages name the card by a neutral reference and
// a listing shows one marker for all of them.
#include "engine/netlist/deck/flat_deck.h"

#include "engine/core/ident_letter.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/cards/card_value_helpers.h"
#include "engine/netlist/cards/word_list.h"
#include "engine/netlist/deck/circuit_deck.h"
#include "engine/netlist/deck/deck_to_circuit.h"
#include "engine/netlist/nodes/shorted_elements.h"
#include "engine/netlist/options/option_card_parser.h"
#include "engine/netlist/options/option_setter.h"
#include "engine/netlist/options/option_table.h"
#include "engine/netlist/solver_globals.h"

namespace tarvex {

namespace {

// The part of an option card after the longest matching beginning of ".options".
std::wstring_view OptionCardBody(const wchar_t* text) {
    // The comparison goes letter by letter, so shortened keywords work: ".option defl=1" matches 7
    // characters and leaves " defl=1", while ".opt x" matches 4. Text without a leading dot is
    // returned whole. The view points into the card's own text and ends with it.
    std::wstring_view t(text ? text : L"");
    if (t.empty() || t[0] != L'.') return t;
    static constexpr std::wstring_view kKeyword = L".options";
    std::size_t n = 0;
    while (n < kKeyword.size() && n < t.size() && t[n] == kKeyword[n])
        ++n;
    return t.substr(n);
}

void ReplaceAll(std::wstring& s, std::wstring_view from, std::wstring_view to) {
    std::size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::wstring::npos) {
        s.replace(pos, from.size(), to);
        // The search resumes after the inserted text, so a replacement is not scanned again and
        // the loop ends even if `to` contains `from`.
        pos += to.size();
    }
}

// Each line of a card's message, up to the first empty line, as an "Error on line" notice.
void ListCardMessages(SolverGlobalsCommon& g, const Card* deck) {
    for (const Card* c = deck; c; c = c->next) {
        if (c->message.empty()) continue;
        const std::wstring shown = MessageText(c);
        std::size_t start = 0;
        // With "first\nsecond\n" the third round starts at the end of the message, finds an empty
        // line and stops. Without the final newline, start moves past the size and the loop
        // condition ends it.
        while (start <= c->message.size()) {
            std::size_t end = c->message.find(L'\n', start);
            if (end == std::wstring::npos) end = c->message.size();
            const std::wstring line = c->message.substr(start, end - start);
            if (line.empty()) break;
            LogWriteNotice(g, FormatWide(L"Error on line {:d} : {:s}\n\t{:s}\n", c->lineNumber, shown, line));
            start = end + 1;
        }
    }
}

} // namespace

// Works in place by overwriting single blanks, so the length of the text never changes and p stays
// a valid offset. Names that are not integer or real options are left alone, and so are values
// that do not begin like a number or a brace.
void NormalizeOptionAssignments(std::wstring& text) {
    std::size_t p = 0;
    auto skipWord = [&] {
        std::wstring_view rest = std::wstring_view(text).substr(p);
        std::wstring word(NextWordSV(rest));
        // NextWordSV shortens the view from the front, so the new offset is the full length less
        // what remains.
        p = text.size() - rest.size();
        return word;
    };
    skipWord(); // the keyword
    while (p < text.size()) {
        const std::wstring word = skipWord();
        if (word.empty()) break;
        const std::int32_t type = FindOptionName(word.c_str());
        if (type != kOptionTypeInteger && type != kOptionTypeReal) continue;
        if (p >= text.size() || text[p] != L' ') continue;
        const std::size_t q = SkipCardWhiteAt(text, p);
        if (q >= text.size()) continue;
        const wchar_t c = text[q];
        // Only the first blank is overwritten. For a real option, "gmin  1e-12" becomes "gmin=
        // 1e-12", and TightenAssignments later removes the blank that is left.
        if (c == L'+' || c == L'-' || c == L'.' || (c >= L'0' && c <= L'9') || c == L'{' || c == L'}' ||
            c == 0x2212)
            text[p] = L'=';
    }
}

// Blanks that do not touch an '=' are kept, as they separate the assignments: "a = 1  b =2"
// becomes "a=1  b=2".
void TightenAssignments(std::wstring& text) {
    for (wchar_t& c : text)
        if (c == L'\t') c = L' ';
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'=') {
            // Blanks before the '=' have already been copied, so they are taken back from the
            // output; those after it are skipped in the input.
            while (!out.empty() && out.back() == L' ')
                out.pop_back();
            out.push_back(L'=');
            while (i + 1 < text.size() && text[i + 1] == L' ')
                ++i;
            continue;
        }
        out.push_back(text[i]);
    }
    text.swap(out);
}

// Spans are dropped first and white space is reduced second, because a removed span leaves the
// blanks on both its sides next to each other: "R1 a «x «y» z» 1k" becomes "R1 a 1k". The depth
// counter handles nested spans, and an opening mark that is never closed drops the rest of the
// text. Null gives an empty string.
std::wstring PrintableCardText(const wchar_t* text) {
    std::wstring kept;
    int depth = 0;
    for (const wchar_t* p = text ? text : L""; *p; ++p) {
        if (*p == 0xAB) {
            ++depth;
        } else if (*p == 0xBB) {
            if (depth > 0) --depth; // an unmatched closing mark is dropped
        } else if (depth == 0) {
            kept.push_back(*p);
        }
    }
    std::wstring out;
    out.reserve(kept.size());
    for (wchar_t c : kept) {
        if (IsCardWhite(c) && !out.empty() && IsCardWhite(out.back())) continue;
        out.push_back(c);
    }
    // One pass of each replacement is enough for blanks, since the loop above has left no runs of
    // them.
    ReplaceAll(out, L" )", L")");
    ReplaceAll(out, L"( ", L"(");
    ReplaceAll(out, L" =", L"=");
    ReplaceAll(out, L"= ", L"=");
    return out;
}

void PrintCardList(SolverGlobalsCommon& g, std::FILE* out, const Card* first) {
    bool markerWritten = false;
    auto write = [&](const std::wstring& text, int how) {
        // how: 0 card text, 1 plain, 2 notice
        if (out) {
            FWriteUTF16(out, text);
        } else if (how == 0) {
            LogWriteUnmarked(g, text.c_str());
        } else if (how == 1) {
            LogWrite(g, text);
        } else {
            LogWriteNotice(g, text);
        }
    };
    for (const Card* c = first; c; c = c->next) {
        const wchar_t* t = c->text ? c->text : L"";
        // A match guarantees four characters, so t[4] is at worst the terminator. ".end" is left
        // out, while ".ends" goes on because a letter follows.
        if (StartsWithNoCase(L".end", t) && !IsExprIdentLetter(t[4])) continue;
        if (c->origin == 0) {
            if (StartsWithNoCase(L",model", t) || StartsWithNoCase(L".param", t) ||
                StartsWithNoCase(L".func", t))
                continue;
            write(PrintableCardText(t), 0);
            if (c->message.empty()) {
                write(L"\n", 1);
            } else {
                // The message follows the card on the same line, behind a ';', and ends with a
                // newline whether or not it brought its own.
                std::wstring m = L";--> " + c->message;
                if (m.back() != L'\n') m.push_back(L'\n');
                write(m, 2);
            }
            continue;
        }
        // The first card with a nonzero origin decides which marker is written and where. Later
        // ones add nothing, even with a different origin.
        if (markerWritten) continue;
        markerWritten = true;
        write(c->origin == 2 ? L" < protected model library >\n" : L" < binary model file >\n", 1);
    }
}

// The order matters: the CircuitDeck takes the lists before any parsing, so an exception leaves
// them with an owner; the circuit is built next, and the options come last because they are
// applied to that circuit.
template <class T>
void ParseFlatDeck(SolverGlobals<T>& g, Card* deck, const std::wstring& title, WordNode* outputRequests,
                   Card* optionCards, const std::wstring&) {
    g.circuitDeck = std::make_unique<CircuitDeck<T>>();
    CircuitDeck<T>& cd = *g.circuitDeck;
    cd.title = title;
    cd.cards = deck;
    cd.optionCards = optionCards;
    cd.outputRequests = outputRequests;

    std::wstring optionText;
    for (const Card* c = optionCards; c; c = c->next)
        optionText.append(OptionCardBody(c->text));
    // These two values are read straight from the raw card text before the circuit is built, since
    // the regular option parsing further down comes only after the element cards have been
    // processed.
    g.defLDefault = FindKeywordValue(g, optionText.c_str(), L"defl", 1e-4);
    g.defWDefault = FindKeywordValue(g, optionText.c_str(), L"defw", 1e-4);

    if_inpdeck(g, deck);

    // Has to follow if_inpdeck, during which the card readers attach their messages.
    ListCardMessages(g, deck);

    OptionEntry* last = nullptr;
    for (Card* c = optionCards; c; c = c->next) {
        std::wstring text(c->text ? c->text : L"");
        // Normalizing goes first because it creates '=' signs with blanks behind them, which
        // tightening then removes.
        NormalizeOptionAssignments(text);
        TightenAssignments(text);
        ReplaceCardText(c, SizedWcsdup(text.c_str()));
        // Taken only after the replacement, as the pointer must refer to the card's new text. The
        // next call steps over the keyword.
        const wchar_t* rest = c->text;
        NextWordView(&rest);
        WordNode* words = LexWords(g, rest);
        if (words && words->word && words->word[0]) {
            std::unique_ptr<OptionEntry> entries;
            try {
                entries = ParseOptionCard(g, words);
            } catch (...) {
                // The word list is a raw chain that no destructor releases, so it is freed here
                // before the exception goes on; the normal path frees it at the end of the loop
                // body.
                FreeStringList(words);
                throw;
            }
            if (entries) {
                // One card can yield several entries, so the tail is looked up before the next
                // card's chain is attached. The entries follow the order of optionCards, which is
                // reverse deck order, so those of the deck's first option card are applied last.
                OptionEntry* tail = entries.get();
                while (tail->next)
                    tail = tail->next.get();
                if (last)
                    last->next = std::move(entries);
                else
                    cd.options = std::move(entries);
                last = tail;
            }
        }
        FreeStringList(words);
    }

    // Cleared before the options are applied, so no value carries over from an earlier pass.
    g.stStDelay = 0.0;

    for (OptionEntry* e = cd.options.get(); e; e = e->next.get()) {
        OptionValue v;
        switch (e->value.kind) {
        case kOptionFlag:
            // A flag goes to the setter as integer 1, without its stored value being read.
            v.kind = kOptionInteger;
            v.integer = 1;
            break;
        case kOptionInteger:
            v.kind = kOptionInteger;
            v.integer = e->value.integer;
            break;
        case kOptionReal:
            v.kind = kOptionReal;
            v.real = e->value.real;
            break;
        case kOptionText:
            v.kind = kOptionText;
            v.text = e->value.text;
            break;
        default:
            // Kinds without a case of their own, such as lists, are passed as integer 0.
            v.kind = kOptionInteger;
            v.integer = 0;
            break;
        }
        ApplyOptionValue(cd.circuit, e->name.c_str(), &v);
    }

    if (g.PrintListing) {
        ReportComponentCount(g);
        LogWrite(g, L"\n");
    }
    CheckNotOnlyCurrentSources(g);
}

#define TARVEX_FLAT_DECK(T)                                                                                  \
    template void ParseFlatDeck(SolverGlobals<T>&, Card*, const std::wstring&, WordNode*, Card*,             \
                                const std::wstring&);
TARVEX_FLAT_DECK(solver_traits::Binary64T)
TARVEX_FLAT_DECK(solver_traits::Binary80T)

} // namespace tarvex
