// Expansion of one subcircuit instance. The instance's parameters come first in
// the scratch vector, then the definition's defaults, then the step's table, so
// that a look-up by name finds the innermost value. Each copied body card is
// rebuilt into a new text: element name, node tokens and device references
// carry the instance path, ports become the outer nodes with a pin annotation.
#include "engine/netlist/subckt/subckt_instance.h"

#include "engine/core/ident_letter.h"
#include "engine/core/raise_format.h"
#include "engine/core/run_log.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/text_cursor.h"
#include "engine/expr/expr_tokenizer.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/params/param_collect.h"
#include "engine/netlist/params/param_substitute.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hierarchy_names.h"
#include "engine/netlist/subckt/subckt_expand.h"
#include "engine/netlist/subckt/subckt_messages.h"
#include "engine/netlist/subckt/subckt_models.h"
#include "engine/netlist/subckt/subckt_node_counts.h"
#include "engine/netlist/subckt/subckt_table.h"

#include <algorithm>
#include <utility>

namespace tarvex {

namespace {

// Parentheses and commas separate tokens just as blanks do, so "x1 (a,b)" yields x1, a and b. The
// sign '=' is not a separator, and "w=2" stays one token.
bool IsCardSeparator(wchar_t c) {
    return c == L' ' || (c >= 9 && c <= 13) || c == L'(' || c == L')' || c == L',';
}

std::size_t CountColons(std::wstring_view s) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), L':'));
}

// Puts an untracked duplicate in the place of every card of the list that was
// handed to the state's owned lists (an instance card a nested level met and
// left): the list is rewritten further and joins the deck, while the owned
// lists free each original and its text once.
Card* UntrackInstanceCards(Card* list) {
    // The link holds the address of the pointer that leads to the current card, starting with the
    // list head itself. A replaced first card therefore needs no special case, and the returned
    // head is the duplicate.
    Card** link = &list;
    for (Card* card = list; card; card = card->next) {
        if (card->ownedByState) {
            Card* copy =
                NewCard(SizedWcsdupOrNull(card->text), card->lineNumber, card->origin, card->fromLibrary);
            copy->message = card->message;
            copy->next = card->next;
            *link = copy;
            // The walk goes on from the duplicate, so that the link taken below is the next
            // pointer of the card now in the list and not that of the replaced one.
            card = copy;
        }
        link = &card->next;
    }
    return list;
}

// Position where the name before the first '=' begins; npos without '='.
std::size_t AssignmentStart(std::wstring_view text) {
    // The walk goes backwards from the sign: first over blanks before it, then over the name. In
    // "x1 a b sub w = 2" the sign is at 13, the blank at 12 is passed, and the name starts at 11.
    // A text that begins with '=' gives 0.
    std::size_t p = text.find(L'=');
    if (p == std::wstring_view::npos) return p;
    while (p > 0 && (IsBlankOrTab(text[p - 1]) || text[p - 1] == L'='))
        --p;
    while (p > 0 && !IsBlankOrTab(text[p - 1]) && text[p - 1] != L',')
        --p;
    return p;
}

// The device name written with the instance path: first letter, ':', path, ':', the rest.
void AppendPrefixedName(std::wstring& out, std::wstring_view name, std::wstring_view path) {
    // With path "1", "r2" becomes "r:1:2". A name that already carries a path keeps it behind the
    // new one without a doubled colon: "r:b:2" under path "a" gives "r:a:b:2". An empty name
    // appends nothing.
    if (name.empty()) return;
    std::wstring_view rest = name.substr(1);
    if (rest.starts_with(L':')) rest.remove_prefix(1);
    out += name.front();
    out += L':';
    out += path;
    out += L':';
    out += rest;
}

// Appends PortCombine's text. Depth and annotation come from the deck, so the
// count of leading ':' may come out negative; it is then 0.
void AppendPortCombine(std::wstring& out, std::int32_t depth, std::wstring_view outerAnnotation,
                       std::wstring_view port) {
    // The subtraction is done in 64 bits so that it cannot overflow. When k is at least 1, the
    // text before the port name ends up with exactly depth colons: depth 3 with annotation "n1"
    // gives k = 3, two leading colons and then "n1:", so port "p" is written "::n1:p".
    const std::int64_t k =
        static_cast<std::int64_t>(depth) - static_cast<std::int64_t>(CountColons(outerAnnotation));
    if (k > 1) out.append(static_cast<std::size_t>(k - 1), L':');
    out += outerAnnotation;
    out += L':';
    out += port;
}

// Index just past the probe argument that starts at `from`: the first ')' or ','
// outside nested parentheses, or the end of the text.
std::size_t ArgumentEnd(std::wstring_view text, std::size_t from, const Card* card) {
    // A comma inside nested parentheses does not end the argument: from the "f" in "v(f(a,b),c)"
    // the result is the comma before "c". For an unclosed probe the result is text.size(), so
    // callers must test it before reading that position.
    std::size_t j = from;
    while (j < text.size()) {
        const wchar_t c = text[j];
        if (c == L')' || c == L',') break;
        if (c == L'(') {
            j += WithHiddenText(card, [&] { return MatchClosingBracketN(text.data() + j, text.size() - j); });
        }
        ++j;
    }
    return j;
}

// The name of a branch-current probe ("ib", "iint1", ...) starting at i, or empty.
std::wstring_view BranchCurrentNameAt(std::wstring_view text, std::size_t i) {
    // The scan goes one character past the longest accepted length. A run of 31 or more is thereby
    // seen as too long and rejected, instead of being cut to 30 characters and perhaps matched as
    // a shorter name.
    std::size_t end = i;
    while (end < text.size() && end - i < 31 &&
           (IsExprIdentLetter(text[end]) || (text[end] >= L'0' && text[end] <= L'9')))
        ++end;
    if (end - i > 30) return {};
    const std::wstring_view name = text.substr(i, end - i);
    return IsBranchCurrentNameView(name.data(), name.size()) ? name : std::wstring_view();
}

// A name that the hierarchy look-up resolves is written as found, without this instance's path;
// other names become local ones, "path:name". With dropColon, ":n" under path "1" gives "1:n",
// without it "1::n".
void AppendVoltageArgument(std::wstring& out, const SolverGlobalsCommon& g, std::wstring_view argument,
                           std::wstring_view path, bool dropColon) {
    const std::wstring_view found = FindHierarchyNameView(g, argument, nullptr);
    if (!found.empty()) {
        out += found;
        return;
    }
    if (dropColon && argument.starts_with(L':')) argument.remove_prefix(1);
    out += path;
    out += L':';
    out += argument;
}

} // namespace

// The cursor stops right behind the token, on the separator if there is one: "(a,b)" yields "a"
// and leaves ",b)". An empty result means that the text held nothing but separators. The token is
// a view into the caller's text and lives no longer than that text.
std::wstring_view TakeCardToken(std::wstring_view& cursor) {
    std::size_t i = 0;
    while (i < cursor.size() && IsCardSeparator(cursor[i]))
        ++i;
    std::size_t end = i;
    while (end < cursor.size() && !IsCardSeparator(cursor[end]))
        ++end;
    const std::wstring_view token = cursor.substr(i, end - i);
    cursor.remove_prefix(end);
    return token;
}

// Unlike TakeCardToken, this also consumes the separators behind the token, so an empty cursor
// afterwards means that nothing but separators followed.
std::wstring_view TakeNodeToken(std::wstring_view& cursor) {
    const std::wstring_view token = TakeCardToken(cursor);
    while (!cursor.empty() && IsCardSeparator(cursor.front()))
        cursor.remove_prefix(1);
    return StripBracketsSV(token, nullptr);
}

// The blank before the assignment stays: "x1 a b sub w=2" gives "x1 a b sub " with its trailing
// blank, which LastToken skips.
std::wstring_view CutBeforeFirstAssignment(std::wstring_view text) {
    const std::size_t start = AssignmentStart(text);
    return start == std::wstring_view::npos ? text : text.substr(0, start);
}

// The keyword is tested before the '=' sign. For "x1 a b sub params: w=2" a cut at the assignment
// alone would leave "params:" as the last token, where the subcircuit name is expected.
std::wstring_view InstanceHead(std::wstring_view text) {
    const std::size_t params = text.find(L" params:");
    if (params != std::wstring_view::npos) return text.substr(0, params);
    return CutBeforeFirstAssignment(text);
}

// Just blanks and tabs end a token here; parentheses and commas stay part of it, unlike in
// TakeCardToken. An empty or blank text gives an empty view.
std::wstring_view LastToken(std::wstring_view text) {
    while (!text.empty() && IsBlankOrTab(text.back()))
        text.remove_suffix(1);
    std::size_t start = text.size();
    while (start > 0 && !IsBlankOrTab(text[start - 1]))
        --start;
    return text.substr(start);
}

// This undoes the form AppendPrefixedName gives to names: "x1" has path "1", and a nested instance
// renamed to "x:1:2" has path "1:2". Its own devices then become "r:1:2:3", so paths grow by one
// part per level.
std::wstring_view InstancePath(std::wstring_view instanceName) {
    std::wstring_view path = instanceName.empty() ? instanceName : instanceName.substr(1);
    while (!path.empty() && (IsBlankOrTab(path.front()) || path.front() == L':'))
        path.remove_prefix(1);
    return path;
}

std::wstring PortCombine(std::int32_t depth, std::wstring_view outerAnnotation, std::wstring_view port) {
    std::wstring out;
    AppendPortCombine(out, depth, outerAnnotation, port);
    return out;
}

// One pass from left to right copies everything but probes unchanged. Under path "1", with no name
// found in the hierarchy, "2*v(a,b)+i(r2)" becomes "2*v(1:a,1:b)+i(r:1:2)".
std::wstring RewriteProbeReferences(const SolverGlobalsCommon& g, std::wstring_view text,
                                    std::wstring_view path, const Card* card) {
    std::wstring out;
    out.reserve(text.size() + 16);
    std::size_t i = 0;
    while (i < text.size()) {
        const wchar_t c = text[i];
        // A letter before the candidate means that it is the tail of a longer identifier, such as
        // the "v" of "div(", which must stay as it is.
        const bool afterLetter = i > 0 && IsExprIdentLetter(text[i - 1]);
        std::wstring_view word;
        if (!afterLetter && c == L'i') word = BranchCurrentNameAt(text, i);
        // The longer current names are tried first; just when no '(' follows one does a single "v"
        // or "i" get its chance. Blanks between the name and its parenthesis are accepted here and
        // dropped from the output.
        std::size_t open = word.empty() ? std::wstring_view::npos : SkipBlanksTabsAt(text, i + word.size());
        if (open == std::wstring_view::npos || open >= text.size() || text[open] != L'(') {
            word = {};
            if (!afterLetter && (c == L'v' || c == L'i')) {
                open = SkipBlanksTabsAt(text, i + 1);
                if (open < text.size() && text[open] == L'(') word = text.substr(i, 1);
            }
        }
        if (word.empty()) {
            out += c;
            ++i;
            continue;
        }

        out += word;
        out += L'(';
        std::size_t from = open + 1;
        std::size_t end = ArgumentEnd(text, from, card);
        const std::wstring_view first = StripBracketsSV(text.substr(from, end - from), nullptr);
        // A current probe names a device, so its argument takes the device form with the path
        // behind the first letter. The scan resumes at the argument's end, and the closing
        // parenthesis or a further argument is copied by the plain branch above.
        if (word != L"v") {
            AppendPrefixedName(out, first, path);
            i = end;
            continue;
        }
        AppendVoltageArgument(out, g, first, path, true);
        // For a voltage probe, end stands on ',' or ')' or at the end of the text. Anything but
        // ')' behind the commas and blanks starts a second node, which runs up to the closing
        // parenthesis, later commas included.
        std::size_t next = end;
        while (next < text.size() && (IsBlankOrTab(text[next]) || text[next] == L','))
            ++next;
        if (next < text.size() && text[next] != L')') {
            from = next;
            end = from;
            while (end < text.size() && text[end] != L')') {
                if (text[end] == L'(')
                    end += WithHiddenText(
                        card, [&] { return MatchClosingBracketN(text.data() + end, text.size() - end); });
                ++end;
            }
            out += L',';
            AppendVoltageArgument(out, g, StripBracketsSV(text.substr(from, end - from), nullptr), path,
                                  false);
            next = end;
        }
        // The parenthesis is written just when the text has one, so an unclosed probe stays
        // unclosed in the output.
        if (next < text.size() && text[next] == L')') {
            out += L')';
            ++next;
        }
        i = next;
    }
    return out;
}

namespace {

// The new text is built in order: name, nodes, device references, remainder. With path "1" and
// port "in" tied to outer node "n5", a two-node card "r2 in mid 1k" becomes "r:1:2", then "n5"
// with its pin note, then "1:mid" and "1k".
void RewriteElementCard(SolverGlobalsCommon& g, Card* card, std::wstring_view path) {
    // The cursor and the tokens cut from it are views into the card's own text. That text must
    // therefore stay untouched until the new one is complete, which is why the replacement is the
    // last step.
    std::wstring_view cursor(card->text);
    const std::wstring_view name = TakeCardToken(cursor);
    if (name.empty()) return;

    std::wstring out;
    out.reserve(2 * cursor.size() + name.size() + 4 * path.size() + 16);
    AppendPrefixedName(out, name, path);
    // The prefixed name has one colon behind its first letter and one behind each part of the
    // path, so the nesting depth is one less than the count: "r:1:2" has depth 1, "r:1:2:3" depth
    // 2.
    const std::size_t colons = CountColons(out);
    const std::int32_t depth = colons == 0 ? 0 : static_cast<std::int32_t>(colons) - 1;
    out += L' ';

    const std::int32_t nodes = CountCardNodes(g, *card);
    for (std::int32_t k = 0; k < nodes; ++k) {
        const std::wstring_view raw = TakeCardToken(cursor);
        while (!cursor.empty() && IsCardSeparator(cursor.front()))
            cursor.remove_prefix(1);
        // The look-up needs the bare node name, so brackets come off first and are put back around
        // the result. The raw token is kept just for this test.
        const bool bracketed = raw.starts_with(L'[');
        const std::wstring_view token = StripBracketsSV(raw, nullptr);
        if (token.empty()) RaiseTarvexErrorStr(L"Too few nodes: {:s}", MessageText(card));
        if (bracketed) out += L'[';
        std::wstring_view annotation;
        const std::wstring_view outer = FindHierarchyNameView(g, token, &annotation);
        // An outer node keeps its own name, and the note behind it records the port by which it
        // was reached; the annotation of the outer name is carried into the note, so the chain
        // over several levels is kept. A local node gets the path instead.
        if (!outer.empty()) {
            out += outer;
            out += kPinNoteOpen;
            AppendPortCombine(out, depth, annotation, token);
            out += kPinNoteClose;
        } else {
            out += path;
            out += L':';
            out += token;
        }
        if (bracketed) out += L']';
        out += L' ';
    }

    // References to other devices take the same form as the names of those devices' cards, "v3"
    // becoming "v:1:3" in both places. Without this, a reference would no longer match the renamed
    // device in the same copy.
    const std::int32_t devices = DeviceReferenceCount(card->text);
    for (std::int32_t k = 0; k < devices; ++k) {
        const std::wstring_view device = NextTokenSV(cursor);
        if (device.empty()) RaiseTarvexErrorStr(L"Too few devs: {:s}", MessageText(card));
        AppendPrefixedName(out, device, path);
        out += L' ';
    }

    // What is left holds values and expressions; just the probes in it depend on the instance, so
    // the rest passes through unchanged.
    out += RewriteProbeReferences(g, cursor, path, card);
    ReplaceCardText(card, SizedWcsdup(out.c_str()));
}

} // namespace

void ExpandInstanceBody(SolverGlobalsCommon& g, Card* body, std::wstring_view portText,
                        std::wstring_view instanceText, std::wstring_view path,
                        std::wstring_view subcircuitName, const Card* instanceCard) {
    // A call with nothing in it leaves the port map and the pin annotations as they are.
    if (!body && portText.empty() && instanceText.empty() && path.empty() && subcircuitName.empty()) return;

    // The ports are mapped before any card is rewritten. The result is negative when the instance
    // has fewer terminals than the definition, positive when it has more, and 0 when they agree.
    // The annotation entry is added before this is checked, so a mismatch leaves its entry too.
    const int match = BuildPortMap(g, portText, instanceText, subcircuitName);
    g.PinAnnotations.push_back({std::wstring(portText), std::wstring(instanceText),
                                std::wstring(subcircuitName), std::wstring(path)});
    if (match != 0) {
        // For a card with a nonzero origin the error shows MessageText's wording in place of the
        // instance path.
        const bool hidden = instanceCard && instanceCard->origin != 0;
        const std::wstring shownPath = hidden ? MessageText(instanceCard) : std::wstring(path);
        RaiseTarvexErrorStrStr(match < 0
                                   ? std::wstring_view(L"Port(pin) count mismatch between the definition of "
                                                       L"subcircuit \"{:s}\" and instance: \"x{:s}\"\nThe "
                                                       L"instance has fewer connection terminals than the "
                                                       L"definition.")
                                   : std::wstring_view(L"Port(pin) count mismatch between the definition of "
                                                       L"subcircuit \"{:s}\" and instance: \"x{:s}\"\nThe "
                                                       L"instance has more connection terminals than the "
                                                       L"definition."),
                               subcircuitName, shownPath);
    }

    // Cards without text and '*' comment cards stay in the copy as they are. Dot cards go their
    // own way because their first token is a keyword and not a device name to be prefixed.
    for (Card* card = body; card; card = card->next) {
        if (!card->text || card->text[0] == 0 || card->text[0] == L'*') continue;
        if (card->text[0] == L'.')
            RewriteBodyDotCard(g, card, path);
        else
            RewriteElementCard(g, card, path);
    }
}

// The steps are: read the instance card, find the definition, gather parameters, copy the body,
// substitute, expand nested definitions, rename models, and finally rename nodes and devices. When
// no definition matches, the result comes back with definition and kind as constructed, though the
// card is already tracked and scratch may be filled. On success the caller receives the unlinked
// chain from first to last.
template <class T>
InstanceExpansion ExpandInstance(SolverGlobals<T>& g, Card* listHead, Card* card,
                                 std::vector<ParamTableElement>& stepParams,
                                 std::vector<ParamTableElement>& scratch, const ExpansionAncestry* ancestry) {
    InstanceExpansion result;
    RecordInstanceName(g, card->text);
    TrackCard(g, card);

    // Parameters: " params:" only loses its keyword in this pass; the card is then
    // looked up whole (and normally stays for the next pass).
    scratch.clear();
    // In "x1 a sub params: w=2" the seven characters of "params:" go and the blank before them
    // stays, so the neighbouring tokens cannot merge. The last token of the whole card is then
    // "w=2" and not "sub", which is why the look-up normally fails in this pass; the next one
    // takes the assignment branch.
    std::wstring_view text(card->text);
    std::wstring_view head;
    if (text.find(L" params:") != std::wstring_view::npos) {
        std::wstring edited(text);
        for (std::size_t at = edited.find(L" params:"); at != std::wstring::npos;
             at = edited.find(L" params:", at + 1))
            edited.erase(at + 1, 7);
        // Erasing can just shorten the text, so the edited version and its terminator fit into the
        // card's existing buffer.
        std::copy(edited.begin(), edited.end(), card->text);
        card->text[edited.size()] = 0;
        head = std::wstring_view(card->text);
    } else {
        // Each round parses one assignment and continues where ParseParamLine stopped, until it
        // returns null or the text ends. The head ends where the assignments begin, which makes
        // the subcircuit name its last token.
        const std::size_t start = AssignmentStart(text);
        if (start != std::wstring_view::npos) {
            WithHiddenText(card, [&] {
                for (const wchar_t* p = card->text + start; p && *p;) {
                    scratch.emplace_back();
                    p = ParseParamLine(g, p, &scratch.back());
                    scratch.back().origin = card->origin;
                }
            });
            head = text.substr(0, start);
        } else {
            head = text;
        }
    }

    std::wstring_view cursor = head;
    const std::wstring_view instanceName = NextTokenSV(cursor);
    if (instanceName.empty())
        RaiseTarvexErrorStr(L"Trouble expanding the subcircuit in \"{:s}\"",
                            card->origin ? MessageText(card)
                                         : std::wstring(g.currentTextCard ? g.currentTextCard : card->text));
    NoteExpansionProgress(g, instanceName);

    // The path is a string of its own, while the subcircuit name and the terminal text are views
    // into the card. The terminal text still ends with the subcircuit name, as BuildPortMap is
    // given both.
    const std::wstring path(InstancePath(instanceName));
    const std::wstring_view subcircuitName = LastToken(head);
    const std::wstring_view instanceText = cursor;

    // The search stops at the first match, so of several definitions with the same name the one
    // earliest in the table is used.
    std::int32_t found = -1;
    for (std::size_t i = 0; i < g.SubcktTable.size(); ++i) {
        if (g.SubcktTable[i].name == subcircuitName) {
            found = static_cast<std::int32_t>(i);
            break;
        }
    }
    if (found < 0) return result;
    const SubcktDef& def = g.SubcktTable[static_cast<std::size_t>(found)];
    result.definition = found;
    if (g.TimeDomainSubckt.empty() && def.timeDomain) g.TimeDomainSubckt = def.name;
    // An instance of a definition that one of its own expansions produced would
    // expand without end: stop at once instead of after the deck has grown.
    for (const ExpansionAncestry* a = ancestry; a; a = a->parent.get())
        if (a->definition == found) RaiseTarvexErrorInt(kRecursionMessage, kMaxNestLevel);

    // The defaults are copied and just the copies have their value cleared, so the definition
    // stays the same for its other instances. They go behind the instance's own assignments, which
    // therefore win: "w=2" on the card hides a default "w=1".
    for (const ParamTableElement& d : def.defaults) {
        scratch.push_back(d);
        scratch.back().value = 0;
    }
    scratch.insert(scratch.end(), stepParams.begin(), stepParams.end());

    // An empty body is an error when the instance is the first card of the list; elsewhere it
    // costs a notice, and the result tells the caller to drop the card.
    const auto dropEmpty = [&] {
        if (card == listHead) RaiseTarvexErrorStr(L"Can't expand empty subcircuit: {:s}", def.name);
        LogWriteNotice(g, FormatWide(L"Expanding empty subcircuit: {:s}\n", def.name));
        result.kind = InstanceExpansion::kDropped;
        return result;
    };
    if (!def.body) return dropEmpty();

    // The definition's body is a template for further instances, so all later steps work on this
    // copy.
    Card* copy = CopyCardList(def.body);
    try {
        ResolveParams(g, scratch);
        // No nested level has run yet, so the whole copy still belongs to this function and can be
        // freed as a plain list.
        if (g.cancelRequested.load() & 1) {
            FreeCardList(copy);
            result.kind = InstanceExpansion::kCancelled;
            return result;
        }
        SubstituteParams(g, copy, scratch);
        // The nested call takes the cards over, so std::exchange empties the local pointer before
        // it starts. If the call throws, the handler below finds null and does not free cards that
        // are no longer its own.
        if (def.nestedPerInstance) {
            // The substitution left the nested definitions alone; their instances
            // in the copy now carry this instance's values. The nested level moves
            // the definition table aside and back, so `def` stays where it is.
            copy = ExpandNestedDefinitions(g, std::exchange(copy, nullptr), stepParams);
            // Null has two meanings here: a cancelled run, or a body of which nothing is left. The
            // cancel flag tells them apart, and the second case is handled like a definition
            // without a body.
            if (!copy) {
                if (g.cancelRequested.load() & 1) {
                    result.kind = InstanceExpansion::kCancelled;
                    return result;
                }
                LogWrite(g, FormatWide(L"WARNING: Trouble expanding subcircuit \"{:s}\"\n", def.name));
                return dropEmpty();
            }
            copy = UntrackInstanceCards(copy);
            // As for a body whose nested definitions were expanded ahead: the
            // cards they gave see this instance's parameters and functions too.
            SubstituteParams(g, copy, scratch);
        }
        // Models are renamed while the cards still have the definition's layout, before
        // ExpandInstanceBody rebuilds their texts. References are touched just when a local model
        // was in fact renamed.
        if (RenameLocalModels(g, copy, path, def.name)) RenameModelReferences(g, copy, path, def.name);
        ExpandInstanceBody(g, copy, def.portText, instanceText, path, def.name, card);
    } catch (...) {
        // Not linked into the deck yet. A nested expansion may have handed some of
        // its cards to the state (the instance cards it looked at): those stay.
        FreeUntrackedCards(copy);
        throw;
    }
    // This entry is added after the last step that can throw inside the block, so an instance that
    // failed leaves none.
    if (g.backAnnotate) g.BackAnnotations.push_back({path, def.portText});

    // The copy has at least one card here, since the empty cases returned earlier. The walk finds
    // its tail, so the caller can link the chain in without searching for the end itself.
    result.kind = InstanceExpansion::kReplaced;
    result.first = copy;
    result.last = copy;
    while (result.last->next)
        result.last = result.last->next;
    return result;
}

// The template is defined in this source file and not in a header, so both number types need an
// explicit instantiation; a further type would fail to link without its own.
template InstanceExpansion ExpandInstance(SolverGlobals<solver_traits::Binary64T>&, Card*, Card*,
                                          std::vector<ParamTableElement>&, std::vector<ParamTableElement>&,
                                          const ExpansionAncestry*);
template InstanceExpansion ExpandInstance(SolverGlobals<solver_traits::Binary80T>&, Card*, Card*,
                                          std::vector<ParamTableElement>&, std::vector<ParamTableElement>&,
                                          const ExpansionAncestry*);

} // namespace tarvex
