/*
 * Holds the decisions behind the sheet's small dialogs: checking typed net and instance names,
 * wording the bus and array questions, mapping justification codes to list items, editing a
 * component's attribute rows, describing a part that has no editor, and previewing a graphic's
 * line style. The name checks return a verdict or problem text and change nothing themselves.
 * Attribute edits and line styles do write to the sheet's data, and there the caller's snapshot
 * callback runs before the lasting change. The line style last confirmed is kept in a static value
 * shared by all sessions.
 */
#include "documents/data/sheet_editor_rules.h"

#include "documents/data/symbol_browser_rules.h"
#include "frontend/base/file_layer.h"
#include "frontend/base/text_helpers.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/netlist_writer.h"
#include "schematic/model/sheet_connectivity.h"

#include <cwctype>

namespace tarvex {

namespace {

// Strips spaces but not tabs, so a tab at either end of a net name survives to be refused by
// CheckNetName. Text of nothing but spaces becomes empty.
std::wstring TrimBlanksBothSides(const std::wstring& text) {
    std::size_t start = 0, end = text.size();
    while (start < end && text[start] == L' ') ++start;
    while (end > start && text[end - 1] == L' ') --end;
    return text.substr(start, end - start);
}

// Looks at the half-open range from..to. An empty range is false, which keeps "N[3]" and "N1[]"
// from counting as reserved names.
bool AllDigits(const std::wstring& text, std::size_t from, std::size_t to) {
    if (from >= to) return false;
    for (std::size_t i = from; i < to; ++i)
        if (text[i] < L'0' || text[i] > L'9') return false;
    return true;
}

wchar_t Upper(wchar_t c) { return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c))); }

// The engine's own node names after '#' (its device nodes, and a source's
// branch): a label must not take one.
bool IsInternalNodeSuffix(const std::wstring& tail) { return tail == L"#branch" || IsReservedNodeName(tail.c_str()); }

// FirstUnmatchedBracket passes just the four opening brackets, so the default case stands for '{'.
wchar_t ClosingOf(wchar_t open) {
    switch (open) {
    case L'(': return L')';
    case L'<': return L'>';
    case L'[': return L']';
    default: return L'}';
    }
}

// The first opening bracket, from the left, that no closing bracket of its kind follows.
wchar_t FirstUnmatchedBracket(const std::wstring& name) {
    // "D[0:3" gives '[', and "a[0]{1" gives '{' because its square bracket is closed.
    for (std::size_t i = 0; i < name.size(); ++i) {
        const wchar_t c = name[i];
        if (c != L'(' && c != L'<' && c != L'[' && c != L'{') continue;
        if (name.find(ClosingOf(c), i + 1) == std::wstring::npos) return c;
    }
    return 0;
}

// The members after the question's opening: " m1, m2, and m3" (" m1 and m2" for two),
// stopping once the text is long.
void AppendMembers(std::wstring& text, const BusMemberList& members, bool stopAfterCrossing) {
    const std::size_t n = members.size();
    bool stopped = false;
    for (std::size_t i = 0; i < n; ++i) {
        // The limit counts the whole text with its opening, and no member is cut: the one that
        // reaches 1024 characters stays whole and the rest become dots. The two modes differ only
        // if the text is that long at the start, where this one adds nothing and the other adds
        // one member.
        if (!stopAfterCrossing && text.size() > 1023) {
            stopped = true;
            break;
        }
        // Two members are joined by "and" alone; three or more take commas as well, also before
        // the "and".
        if (i > 0 && n != 2) text += L',';
        text += L' ';
        if (n > 1 && i == n - 1) text += L"and ";
        text += members[i];
        if (stopAfterCrossing && text.size() >= 1024 && i + 1 < n) {
            stopped = true;
            break;
        }
    }
    if (stopped) text += L"  ...";
}

// Starts from a fresh result, so a name, port flag or code that CheckNetName has already filled in
// does not travel with a refusal.
NetNameCheck Refuse(std::wstring message) {
    NetNameCheck check;
    check.verdict = NetNameVerdict::Refused;
    check.message = std::move(message);
    return check;
}

std::wstring BadCharacter(wchar_t c) {
    return std::wstring(L"Invalid character found in net name: \"") + c + L"\"\n   Please rename.";
}

} // namespace

bool IsReservedNetName(const wchar_t* text) {
    if (!text) return false;
    const std::wstring name = text;
    // Case is ignored: "nc_12" and "MP_3" are reserved, while "NC_1a" is free. A name with one of
    // these prefixes is settled here and skips the bracket test.
    if (name.size() > 3 && (wcsnicmp(text, L"NC_", 3) == 0 || wcsnicmp(text, L"MP_", 3) == 0))
        return AllDigits(name, 3, name.size());
    // The other reserved form is N, digits, then digits in square brackets. "N1[2]" is the
    // shortest, hence the minimum of five characters.
    if (name.size() < 5 || Upper(name[0]) != L'N' || name.back() != L']') return false;
    const std::size_t open = name.find(L'[');
    return open != std::wstring::npos && AllDigits(name, 1, open) && AllDigits(name, open + 1, name.size() - 1);
}

NetNameCheck CheckNetName(const std::wstring& typed, int portIndex, const std::wstring& origName,
                          std::int32_t origIoflag, bool editing) {
    NetNameCheck check;
    std::wstring name = TrimBlanksBothSides(typed);
    if (name.empty()) return check;
    // Values outside 1 to 3 mean that the label is no port.
    const std::int32_t ioflag = portIndex >= 1 && portIndex <= 3 ? portIndex : 0;
    // Ground names become "0" on plain labels; a port keeps the name as typed. This precedes the
    // checks, so they and the comparison with the old name see the final text.
    if (ioflag == 0 && IsGroundNetName(name.c_str())) name = L"0";
    // The tail from the last '#' is what counts, so "a#b#branch" is refused for "#branch".
    const std::size_t hash = name.rfind(L'#');
    if (hash != std::wstring::npos && IsInternalNodeSuffix(name.substr(hash)))
        return Refuse(L"A net name can not end in \"" + name.substr(hash) + L"\"");
    if (IsReservedNetName(name.c_str())) return Refuse(L"\"" + name + L"\" is a reserved name.");
    // The order of this list, not the position in the name, picks the message: "a=b c" is reported
    // for its space.
    for (wchar_t c : std::wstring(L" \t()=;'")) {
        if (name.find(c) == std::wstring::npos) continue;
        if (c == L' ')
            return Refuse(L"Invalid character found in net name.  The space character is not allowed.\n   Please rename.");
        if (c == L'\t')
            return Refuse(L"Invalid character found in net name.  The tab character is not allowed.\n   Please rename.");
        return Refuse(BadCharacter(c));
    }
    // Commas and asterisks are refused at the ends only; inside a name they pass this point.
    // Calling front and back needs the empty name to have returned earlier.
    if (name.front() == L',' || name.back() == L',') return Refuse(BadCharacter(L','));
    if (name.front() == L'*' || name.back() == L'*') return Refuse(BadCharacter(L'*'));
    if (name == L"$") return Refuse(L"A node cannot be called \"$\".\n\n   Please rename.");
    // A label record holds a bounded name: a longer one is refused, never cut.
    if (name.size() > kMaxNetNameLength)
        return Refuse(L"A net name can not be longer than " + std::to_wstring(kMaxNetNameLength) + L" characters.");
    check.name = name;
    check.ioflag = ioflag;
    // 0 tells that an existing label was confirmed unchanged. This comparison respects case, so
    // changing "clk" to "CLK" yields 1.
    check.code = editing && ioflag == origIoflag && name == origName ? 0 : 1;
    if (IsBusNetName(name.c_str())) {
        // Parentheses were refused above, so the bracket reported here is one of '<', '[' or '{'.
        if (const wchar_t open = FirstUnmatchedBracket(name))
            return Refuse(L"Invalid bus syntax in: \"" + name + L"\"\n\n   Unmatched '" + open + L"' charactor.");
        // The bus question is asked for a new name only. Changing just the case or the port type
        // of an existing bus label commits without asking.
        if (wcsicmp(name.c_str(), origName.c_str()) != 0) {
            check.verdict = NetNameVerdict::AskBus;
            check.message = NetBusQuestion(name, ExpandBusNetNames(nullptr, name.c_str()));
            return check;
        }
    } else {
        // These characters belong to bus syntax and are refused in a name that is not a bus.
        for (wchar_t c : {L':', L'}', L'{'})
            if (name.find(c) != std::wstring::npos) return Refuse(BadCharacter(c));
    }
    check.verdict = NetNameVerdict::Commit;
    return check;
}

std::wstring NetBusQuestion(const std::wstring& name, const BusMemberList& members) {
    std::wstring text = L"\"" + name + L"\" is a the name of a BUS with " + std::to_wstring(members.size()) +
                        L" conductors:\n\n";
    AppendMembers(text, members, false);
    return text + L"\n\n Is this what you want?";
}

bool InstanceNameProblem(const std::wstring& name, NameProblem& problem) {
    // Fills in the problem and returns true, so each check can report and leave in one statement.
    // A good name leaves the problem untouched.
    const auto fail = [&](const wchar_t* message, const wchar_t* info) {
        problem.message = message;
        problem.info = info;
        return true;
    };
    if (name.find_first_of(L"()") != std::wstring::npos)
        return fail(L"Parenthesis characters are not allowed in an instance name.", L"Please use a different name.");
    // Must come before the asterisk test, because front may not be called on an empty string.
    if (name.empty()) return fail(L"An instance name can not be blank!", L"Please enter a non-blank name.");
    if (name.front() == L'*')
        return fail(L"An instance name can not start with an asterisk.", L"Please enter a different name.");
    if (name.find(L' ') != std::wstring::npos)
        return fail(L"The space character, ' ', is not allowed in an instance name.",
                    L"Please enter a name without an embedded space character.");
    if (name.find(L'\u00A7') != std::wstring::npos)
        return fail(L"The section sign, '\u00A7', is not allowed in an instance name.", L"Please don't get so clever.");
    // A bused instance name may hold colons and curly braces, so these three tests apply to plain
    // names.
    if (!IsBusNetName(name.c_str())) {
        if (name.find(L':') != std::wstring::npos)
            return fail(L"The colon character, ':', is not allowed in an instance name unless it is a BUS'ed instance.", L"");
        if (name.find(L'}') != std::wstring::npos)
            return fail(L"The closing curly brace character, '}', is not allowed in an instance name unless it is a "
                        L"BUS'ed instance.", L"");
        if (name.find(L'{') != std::wstring::npos)
            return fail(L"The opening curly brace character, '{', is not allowed in an instance name unless it is a "
                        L"BUS'ed instance.", L"");
    }
    return false;
}

std::wstring PartArrayQuestion(const std::wstring& name, const BusMemberList& members) {
    std::wstring text = L"\"" + name + L"\" is an array of " + std::to_wstring(members.size()) + L" parts:\n  ";
    // The length guard keeps AppendMembers from adding a member to an opening that has already
    // reached the limit.
    if (!members.empty() && text.size() <= 1023) AppendMembers(text, members, true);
    return text;
}

std::int32_t JustifyForItem(int item, bool vertical) {
    // Item 0 is hidden, -1 in both directions. Bit 32 marks upright text, but the low bits are not
    // those of the flat code: item 1 is 1 flat and 40 upright, and 40 without the bit is 8, which
    // is flat item 5. The tables are therefore needed in place of adding 32.
    static const std::int32_t flat[] = {-1, 1, 2, 16, 4, 8};
    static const std::int32_t upright[] = {-1, 40, 36, 48, 33, 34};
    if (item < 0 || item > 5) return -1;
    return vertical ? upright[item] : flat[item];
}

// Undoes JustifyForItem for both directions: item 4 upright is 33, and 33 leads back to 4. Codes 1
// and 40, and unknown ones, take the default.
int ItemForJustify(std::int32_t justify) {
    if (justify < 0) return 0;
    switch (justify) {
    case 2: case 36: return 2;
    case 16: case 48: return 3;
    case 4: case 33: return 4;
    case 8: case 34: return 5;
    default: return 1;
    }
}

// The sign test matters, since -1 for hidden text has bit 32 set too.
bool IsVerticalJustify(std::int32_t justify) { return justify >= 0 && (justify & 32) != 0; }

namespace {

// Runs in step with kRowExplanations, which is looked up by row number; a change to one needs the
// same change in the other.
constexpr std::int32_t kEditorRows[] = {kAttrPrefix, kAttrInstName, kAttrSpiceModel, kAttrValue,
                                        kAttrValue2, kAttrSpiceLine, kAttrSpiceLine2};
const wchar_t* const kRowExplanations[] = {
    L"This attribute determines the type of circuit element, e.g., R, C, or L.",
    L"This is the instance name, i.e., the reference designator.",
    L"This is the first attribute to appear on the netlist line.",
    L"This is the second attribute to appear on the netlist line.",
    L"This is the third attribute to appear on the netlist line.",
    L"This is the fourth attribute to appear on the netlist line.",
    L"This is the fifth attribute to appear on the netlist line.",
};

// Lets through the codes of JustifyForItem and turns others into 1. A symbol window that is itself
// hidden has a negative code, which would otherwise keep the text hidden when it is to be shown.
std::int32_t ShownJustify(std::int32_t justify) {
    for (std::int32_t code : {1, 2, 4, 8, 16, 33, 34, 36, 40, 48})
        if (justify == code) return code;
    return 1;
}

} // namespace

const wchar_t* AttributeRowExplanation(std::size_t row) {
    return row < std::size(kRowExplanations) ? kRowExplanations[row] : L"";
}

std::vector<AttributeRowState> LoadAttributeRows(const sComp* comp) {
    std::vector<AttributeRowState> rows;
    if (!comp) return rows;
    for (std::int32_t id : kEditorRows) {
        const wchar_t* name = AttributeNameById(id);
        if (!name) continue;
        AttributeRowState row;
        row.id = id;
        row.name = name;
        // Reads the component's own value, so one that comes from the symbol alone leaves the row
        // blank.
        const wchar_t* own = GetCompOwnAttribute(comp, id);
        // Old and new start out equal; ApplyAttributeRows later acts on the rows where they
        // differ.
        row.value = row.newValue = own ? own : L"";
        const sAttribute* record = FindCompAttribute(comp, id);
        row.visible = row.newVisible = record && record->window.justify >= 0;
        rows.push_back(row);
    }
    return rows;
}

bool ApplyAttributeRows(sComp* comp, const std::vector<AttributeRowState>& rows,
                        const std::function<void()>& snapshot) {
    if (!comp) return false;
    bool modified = false;
    // Called before each write. The snapshot is taken once, ahead of the first change, so it holds
    // the state before the whole edit, and an edit without changes takes none.
    const auto change = [&] {
        if (!modified && snapshot) snapshot();
        modified = true;
    };
    const sSymbol* symbol = SymbolOfComp(comp);
    for (const AttributeRowState& row : rows) {
        if (row.value != row.newValue) {
            if (!row.newValue.empty()) {
                change();
                SetCompAttribute(comp, row.id, row.newValue.c_str());
            } else if (symbol && !GetSymbolAttribute(symbol, row.id)) {
                // Blank means "none" only where the symbol gives no value to fall back to.
                change();
                if (sAttribute* record = FindCompAttribute(comp, row.id)) FreeAttributeStrings(record);
            }
        }
        if (row.visible != row.newVisible) {
            sAttribute* record = FindCompAttribute(comp, row.id);
            // Without a record there is no window to show or hide, so the request is dropped
            // before a snapshot is taken.
            if (!record) continue;
            change();
            // A text shown again takes the justification of the symbol's window, or 1 if there is
            // none; its own earlier code was lost when it was hidden as -1.
            const sTextWindow* window = symbol ? GetSymbolWindow(symbol, row.id) : nullptr;
            record->window.justify = row.newVisible ? ShownJustify(window ? window->justify : 1) : -1;
        }
    }
    return modified;
}

NoEditPart LoadNoEditPart(const sComp* comp, const std::wstring& examplesFolder, const std::wstring& currentPath) {
    NoEditPart part;
    const sSymbol* symbol = comp ? SymbolOfComp(comp) : nullptr;
    if (!symbol) return part;
    // A symbol from outside the library gets a fixed sentence, and its product and jig are left
    // unset.
    if (!IsLibrarySymbolComp(comp)) {
        part.description = L"This symbol has been programmed to be not editable.";
        return part;
    }
    part.libraryPart = true;
    if (const wchar_t* description = GetSymbolAttribute(symbol, kAttrDescription)) {
        part.description = description;
        for (wchar_t& c : part.description)
            if (c == L'\\') c = L'/';
    }
    const wchar_t* value = GetSymbolAttribute(symbol, kAttrValue);
    part.product = value ? value : L"";
    if (part.product.empty()) return part;
    part.jig = DemonstrationSchematic(examplesFolder, part.product);
    // The jig is not offered when it is the very schematic already open, compared without case. An
    // empty current path cannot be that schematic, so it leaves the jig enabled.
    part.jigEnabled = !part.jig.empty() && (currentPath.empty() || wcsicmp(currentPath.c_str(), part.jig.c_str()) != 0);
    return part;
}

std::wstring PartSearchAddress(const std::wstring& searchPage, const std::wstring& part) {
    if (searchPage.empty()) return {};
    // Slashes at the end of the page are removed so that a single one stands before the file name.
    std::wstring address = searchPage;
    while (!address.empty() && address.back() == L'/') address.pop_back();
    return address + L"/search.html?q=" + part;
}

std::int32_t& CurrentSheetLineStyle() {
    // Starts at 2 and is replaced on each OK of a line style session.
    static std::int32_t style = 2;
    return style;
}

void SheetLineStyleSession::Load(SheetGraphicKind kind, std::int32_t* style) {
    // The session keeps the caller's pointer and writes through it, so the graphic must stay in
    // place until the dialog is done.
    m_style = kind == SheetGraphicKind::Other ? nullptr : style;
    // A missing style pointer is treated like an unknown kind and gets the general title.
    switch (m_style ? kind : SheetGraphicKind::Other) {
    case SheetGraphicKind::Arc: m_deleteTitle = L"Delete this Arc"; break;
    case SheetGraphicKind::Circle: m_deleteTitle = L"Delete this Circle"; break;
    case SheetGraphicKind::Line: m_deleteTitle = L"Delete this Line"; break;
    case SheetGraphicKind::Rect: m_deleteTitle = L"Delete this Rect"; break;
    default: m_deleteTitle = L"Delete this Object"; break;
    }
    if (m_style) m_lineType = *m_style;
    m_origLineType = m_lineType;
}

void SheetLineStyleSession::Preview(std::int32_t style) {
    // The style is written to the graphic at once, while m_origLineType keeps what the closing
    // methods need to put back.
    m_lineType = style;
    if (m_style) *m_style = style;
}

int SheetLineStyleSession::Ok(const std::function<void()>& snapshot) {
    std::int32_t chosen = 2;
    if (m_style) {
        // Puts the original back for the snapshot and sets the choice again after it. With 0
        // loaded and 3 previewed, the style goes from 3 to 0, the snapshot records 0, and the
        // style ends as 3; without this step the snapshot would hold the preview.
        chosen = *m_style;
        *m_style = m_origLineType;
    }
    CurrentSheetLineStyle() = chosen;
    if (snapshot) snapshot();
    if (m_style) *m_style = chosen;
    return 1;
}

int SheetLineStyleSession::Cancel() {
    // Takes back the preview. The shared current style is left alone, as previewing did not change
    // it.
    if (m_style && m_lineType != m_origLineType) *m_style = m_origLineType;
    return 1;
}

int SheetLineStyleSession::Delete(const std::function<void()>& snapshot, const std::function<void()>& remove) {
    // As in Ok, the snapshot must see the original style. The pointer is not used after remove has
    // run, since the graphic it points into may be gone.
    if (m_style) *m_style = m_origLineType;
    if (snapshot) snapshot();
    if (remove) remove();
    return 1;
}

} // namespace tarvex
