// Subcircuit-local models and the rewrite of a body's dot cards.
#include "engine/netlist/subckt/subckt_models.h"

#include "engine/core/number_format.h"
#include "engine/core/raise_format.h"
#include "engine/core/sized_alloc.h"
#include "engine/core/string_utils.h"
#include "engine/core/text_cursor.h"
#include "engine/expr/value_functions.h"
#include "engine/netlist/cards/card.h"
#include "engine/netlist/solver_globals.h"
#include "engine/netlist/subckt/hierarchy_names.h"
#include "engine/netlist/subckt/subckt_instance.h"
#include "engine/netlist/subckt/subckt_messages.h"
#include "engine/netlist/subckt/subckt_node_counts.h"

#include <algorithm>
#include <array>
#include <cwchar>

namespace tarvex {

namespace {

// Gives an expanded instance its own copies of the body's models and points the body's cards at
// them. RenameLocalModels prefixes the .model names with the instance path and records the plain
// names in g.LocalModels. RenameModelReferences looks element tokens up there, so it has to run
// afterwards. The two sides meet in the element letter, taken from the model type on one and from
// the card's first character on the other. RewriteBodyDotCard uses none of these records and
// prefixes node and probe names instead.
struct ModelTypeRow {
    std::wstring_view type;
    wchar_t letter;
};

// The look-up compares whole lower-case words, so each spelling needs its own row. An unlisted
// type yields 0, which equals no element letter, so such a model is recorded but not matched by a
// reference.
constexpr std::array<ModelTypeRow, 28> kModelTypes{{
    {L"c", L'c'},       {L"cap", L'c'},  {L"cpl", L'p'},  {L"csw", L'w'},    {L"d", L'd'},      {L"iswitch", L'w'},
    {L"lnpn", L'q'},    {L"lpnp", L'q'}, {L"ltra", L'o'}, {L"nigbt", L'z'},  {L"njf", L'j'},
    {L"nmf", L'z'},     {L"nmos", L'm'}, {L"npn", L'q'},  {L"nvdmos", L'm'}, {L"pigbt", L'z'},
    {L"pjf", L'j'},     {L"pmf", L'z'},  {L"pmos", L'm'}, {L"pnp", L'q'},    {L"pvdmos", L'm'},
    {L"r", L'r'},       {L"res", L'r'},  {L"sw", L's'},   {L"txl", L'y'},    {L"urc", L'u'},
    {L"vdmos", L'm'},   {L"vswitch", L's'},
}};

void Replace(Card* card, const std::wstring& text) {
    ReplaceCardText(card, SizedWcsdup(text.c_str()));
}

// Subcircuit and letter must both agree, so a diode model does not answer for a transistor. A
// MOSFET token also matches a name continued by a dot and at least one more character: 'nch' finds
// 'nch.1' (5 > 4) but not 'nch.' (4 > 4 fails). The caller prefixes the token as written, giving
// '1:nch' beside the renamed '1:nch.1'.
bool MatchesLocalModel(const SolverGlobalsCommon& g, std::wstring_view token, wchar_t letter,
                       std::wstring_view subcircuit) {
    for (const ModelNameRecord& m : g.LocalModels) {
        if (m.subcircuit != subcircuit || m.typeLetter != letter) continue;
        if (m.name == token) return true;
        if (letter == L'm' && m.name.size() > token.size() + 1 &&
            std::wstring_view(m.name).starts_with(token) && m.name[token.size()] == L'.')
            return true;
    }
    return false;
}

bool NamesLocalVdmosModel(const SolverGlobalsCommon& g, std::wstring_view token, std::wstring_view subcircuit) {
    return std::any_of(g.LocalModels.begin(), g.LocalModels.end(), [&](const ModelNameRecord& m) {
        return m.vertical && m.subcircuit == subcircuit && m.name == token;
    });
}

// How an element letter names its model: node tokens before it, how many tokens
// are tested, whether the card is rebuilt even without a match, and whether a
// missing model token is an error.
struct ModelPosition {
    std::int32_t nodes;
    std::int32_t tested;
    bool always;
    bool required;
};

bool ModelPositionOf(const SolverGlobalsCommon& g, wchar_t letter, std::wstring_view text,
                     std::wstring_view subcircuit, ModelPosition& out) {
    switch (letter) {
    case L'c':
    case L'r':
        // A value may stand on either side of the model, as in 'r1 a b 1k rm' and 'r1 a b rm 1k',
        // so two tokens are tested. If neither matches, the card keeps its original text.
        out = {2, 2, false, false};
        return true;
    case L'd':
        out = {2, 1, true, false};
        return true;
    case L'j':
    case L'u':
    case L'w':
    case L'z':
        // For 'w' the three tokens passed over are two nodes and one device name, not three nodes.
        out = {3, 1, true, true};
        return true;
    case L'm': {
        // Four tokens after the name, as in 'm1 d g s nm', leave three nodes before the model.
        // Five, as in 'm1 d g s b nm', leave four, unless the fourth token is a local VDMOS model.
        std::wstring_view peek = text;
        NextTokenSV(peek);
        std::int32_t tokens = 0;
        std::wstring_view fourth;
        for (; tokens < 5; ++tokens) {
            const std::wstring_view token = NextDelimitedTokenSV(peek);
            if (token.empty()) break;
            if (tokens == 3) fourth = token;
        }
        // A VDMOS card names its model after three nodes also when parameters follow.
        const bool threeNodes = tokens < 5 || NamesLocalVdmosModel(g, fourth, subcircuit);
        out = {threeNodes ? 3 : 4, 1, true, false};
        return true;
    }
    case L'o':
    case L's':
        out = {4, 1, true, true};
        return true;
    case L'q':
        // The token after three nodes may be a substrate node or the model itself: 'q1 c b e qn'
        // can match on the first test, 'q1 c b e s qn' on the second.
        out = {3, 2, true, true};
        return true;
    case L'p': {
        const std::int32_t nodes = CountCplNodes(text);
        if (nodes < 0) return false;
        out = {nodes, 1, false, false};
        return true;
    }
    case L'y':
        out = {4, 1, false, false};
        return true;
    default:
        return false;
    }
}

// .ic and .nodeset: every "v(" and "i(" argument is mapped like a node.
std::wstring RewriteInitialConditions(const SolverGlobalsCommon& g, std::wstring_view keyword,
                                      std::wstring_view rest, std::wstring_view path, const Card* card) {
    std::wstring out(keyword);
    std::size_t pos = 0;
    for (;;) {
        const std::size_t v = rest.find(L"v(", pos);
        const std::size_t i = rest.find(L"i(", pos);
        // npos is the largest size_t, so the smaller value is the nearer probe and equals npos
        // only when neither kind is left.
        const std::size_t at = std::min(v, i);
        if (at == std::wstring_view::npos) {
            out += rest.substr(pos);
            return out;
        }
        out += rest.substr(pos, at - pos);
        const std::size_t open = at + 1;
        // The closing position is relative to the opening bracket, hence the added offset. An
        // error from the search must not quote a protected card, so it passes through
        // WithHiddenText.
        const std::size_t close = open + WithHiddenText(card, [&] {
                                      return MatchClosingBracketN(rest.data() + open, rest.size() - open);
                                  });
        const std::wstring_view argument = TrimUnbracketSV(rest.substr(open + 1, close - open - 1));
        out += rest[at];
        out += L'(';
        const std::wstring_view found = FindHierarchyNameView(g, argument, nullptr);
        // A name without a mapping is taken as local to the body: for path '1', 'v(mid)=2' becomes
        // 'v(1:mid)=2'.
        if (!found.empty()) {
            out += found;
        } else {
            out += path;
            out += L':';
            out += argument;
        }
        out += L')';
        pos = close + 1;
    }
}

} // namespace

// Cutting at each stop in turn leaves the part before the earliest of them: 'd(is=1e-14 n=1)'
// becomes 'd'. Text that starts with a stop leaves an empty word and gives 0.
std::int32_t ModelTypeLetter(const wchar_t* text, std::size_t length) {
    std::wstring_view type(text, length);
    for (wchar_t stop : {L'(', L')', L' '}) {
        const std::size_t at = type.find(stop);
        if (at != std::wstring_view::npos) type = type.substr(0, at);
    }
    for (const ModelTypeRow& row : kModelTypes)
        if (row.type == type) return row.letter;
    return 0;
}

bool IsVdmosModelType(std::wstring_view text) {
    std::wstring_view type = text;
    for (wchar_t stop : {L'(', L')', L' '})
        type = type.substr(0, type.find(stop));
    return type == L"vdmos" || type == L"nvdmos" || type == L"pvdmos";
}

std::int64_t ModelLevelFromText(const SolverGlobalsCommon& g, const wchar_t* text) {
    if (!text) return 1;
    const std::wstring_view t(text);
    constexpr std::wstring_view kWord = L"level";
    constexpr std::wstring_view kBefore = L" \t(),+";
    constexpr std::wstring_view kAfter = L" \t=,()+";
    // Only the parameter "level" itself counts: "nlevel", "xlevel" or a name
    // ending in "level" are other parameters, so the word must stand alone.
    const auto standsAlone = [&](std::size_t at) {
        const std::size_t end = at + kWord.size();
        const bool before = at == 0 || kBefore.find(t[at - 1]) != std::wstring_view::npos;
        return before && (end == t.size() || kAfter.find(t[end]) != std::wstring_view::npos);
    };
    std::size_t at = t.rfind(kWord);
    // A match at position 0 has to end the search explicitly: at - 1 would wrap to npos there,
    // rfind would start again from the end, and the loop could repeat forever.
    while (at != std::wstring_view::npos && !standsAlone(at))
        at = at == 0 ? std::wstring_view::npos : t.rfind(kWord, at - 1);
    if (at == std::wstring_view::npos) return 1;
    std::size_t p = at + kWord.size();
    while (p < t.size() && kAfter.find(t[p]) != std::wstring_view::npos)
        ++p;
    return RoundToNearestInt(INPevaluate(g, t.data() + p, t.size() - p));
}

bool RenameLocalModels(SolverGlobalsCommon& g, Card* body, std::wstring_view path,
                       std::wstring_view subcircuit) {
    bool found = false;
    for (Card* card = body; card; card = card->next) {
        if (!card->text || std::wcsncmp(card->text, L".model", 6) != 0) continue;
        found = true;
        std::wstring_view cursor = std::wstring_view(card->text).substr(6);
        // Copied rather than viewed, because the cursor points into the card text that Replace
        // exchanges, while the name is needed again after that for VisibleModels.
        const std::wstring name(NextTokenSV(cursor));
        std::wstring text;
        std::int32_t letter = 0;
        bool vertical = false;
        // The source of an 'ako:' model is prefixed too, as it is looked for under the same
        // instance: with path '1', '.model b ako:a npn' becomes '.model 1:b ako:1:a npn'.
        if (cursor.starts_with(L"ako:")) {
            cursor.remove_prefix(4);
            const std::wstring_view source = NextTokenSV(cursor);
            letter = ModelTypeLetter(cursor);
            vertical = IsVdmosModelType(cursor);
            text = FormatWide(L".model {}:{} ako:{}:{} {}", path, name, path, source, cursor);
        } else {
            letter = ModelTypeLetter(cursor);
            vertical = IsVdmosModelType(cursor);
            text = FormatWide(L".model {}:{} {}", path, name, cursor);
        }
        // Every instance of the definition records the same model again; the
        // reference look-up only asks whether one exists, so one record each is kept.
        const auto same = [&](const ModelNameRecord& m) {
            return m.typeLetter == letter && m.name == name && m.subcircuit == subcircuit;
        };
        if (std::none_of(g.LocalModels.begin(), g.LocalModels.end(), same))
            g.LocalModels.push_back({name, std::wstring(subcircuit), letter, vertical});
        Replace(card, text);
        // This list gets an entry for every instance, since '1:dm' and '2:dm' are different names.
        // CountMosfetNodes and CountBipolarNodes compare card tokens with these names to tell a
        // model from a node.
        std::wstring visible(path);
        visible += L':';
        visible += name;
        g.VisibleModels.push_back({std::move(visible), std::wstring(), letter, vertical});
    }
    return found;
}

void RenameModelReferences(SolverGlobalsCommon& g, Card* body, std::wstring_view path,
                           std::wstring_view subcircuit) {
    for (Card* card = body; card; card = card->next) {
        if (!card->text) continue;
        const std::wstring_view text = SkipCardWhiteSV(card->text);
        if (text.empty() || text.front() < L'c' || text.front() > L'z') continue;
        const wchar_t letter = text.front();
        ModelPosition where{};
        if (!ModelPositionOf(g, letter, text, subcircuit, where)) continue;

        std::wstring_view cursor = text;
        // The card is rebuilt token by token with single blanks: under path '1', 'd1 a k dm
        // area=2' becomes 'd1 a k 1:dm area=2'.
        std::wstring out(NextTokenSV(cursor));
        out += L' ';
        for (std::int32_t k = 0; k < where.nodes; ++k) {
            out += NextDelimitedTokenSV(cursor);
            out += L' ';
        }
        bool matched = false;
        for (std::int32_t k = 0; k < where.tested; ++k) {
            // The first token is read even when the card has ended, so that a missing required
            // model raises the error. A second is read only if text is left.
            if (k > 0 && cursor.empty()) break;
            const std::wstring_view token = NextTokenSV(cursor);
            if (k == 0 && token.empty() && where.required)
                RaiseTarvexErrorStr(L"Syntax error in {:s}", MessageText(card));
            if (!token.empty() && MatchesLocalModel(g, token, letter, subcircuit)) {
                matched = true;
                out += path;
                out += L':';
            }
            out += token;
            out += L' ';
        }
        if (!matched && !where.always) continue;
        out += cursor;
        Replace(card, out);
    }
}

void RewriteBodyDotCard(SolverGlobalsCommon& g, Card* card, std::wstring_view path) {
    const std::wstring_view text(card->text);
    // A leading '*' makes the line a SPICE comment, so it stays in the list without acting as a
    // card.
    if (text.starts_with(L"..")) {
        Replace(card, L"* " + std::wstring(text));
    } else if (text.starts_with(L".ic") || text.starts_with(L".nodeset")) {
        const std::wstring_view keyword = text.starts_with(L".ic") ? L".ic" : L".nodeset";
        Replace(card, RewriteInitialConditions(g, keyword, text.substr(keyword.size()), path, card));
    } else if (text.starts_with(L".output")) {
        std::wstring rest(SkipCardWhiteSV(text.substr(7)));
        // A bare '(a,b)' gets a 'v' so that it reads as a voltage probe. The letter is dropped
        // again below, so for local nodes and path '1' the card becomes '.output (1:a,1:b)'.
        if (!rest.empty() && rest.front() == L'(') rest.insert(rest.begin(), L'v');
        const std::wstring rewritten = RewriteProbeReferences(g, rest, path, card);
        std::wstring out = L".output ";
        if (!rewritten.empty() && rewritten.front() == L'v') out.append(rewritten, 1);
        Replace(card, out);
    } else if (text.starts_with(L".rule")) {
        std::wstring_view rest = text.substr(5);
        const std::wstring_view first = NextWordSV(rest);
        const std::wstring_view second = NextWordSV(rest);
        rest = SkipCardWhiteSV(rest);
        Replace(card,
                FormatWide(L".rule {} {} {}", first, second, RewriteProbeReferences(g, rest, path, card)));
    }
}

} // namespace tarvex
