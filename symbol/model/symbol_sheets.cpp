// The rules of the symbol editor's sheets.
#include "symbol/model/symbol_sheets.h"

#include "engine/core/checked_alloc.h"
#include "engine/core/string_utils.h"
#include "frontend/base/file_layer.h"
#include "frontend/base/numbers.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_geometry.h"
#include "schematic/model/symbol_table.h"
#include "symbol/model/symbol_editor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <span>
#include <string>

namespace tarvex {

namespace {

// White space (tab to carriage return, blank, U+2028) removed at both ends.
std::wstring Trimmed(std::wstring text) {
    // The trim works on the raw buffer and leaves size() as it was. Returning through c_str()
    // builds a string that ends at the new terminator.
    TrimWhitespaceInPlace(text.data());
    return text.c_str();
}

std::wstring Decimal(std::int64_t value) {
    return std::to_wstring(value);
}

// A justification button's codes: for a text laid across and for one standing upright.
struct JustifyCodes {
    // Each upright code has bit 32 set and no across code has. The rest of the code need not
    // match: Left is 1 and 33 for a pin, but 1 and 40 for a text.
    JustifyChoice choice;
    std::int32_t across, upright;
};
// A shown pin name's codes (a pin has no centred name).
constexpr JustifyCodes kPinCodes[] = {{JustifyChoice::Left, 1, 33},
                                      {JustifyChoice::Right, 2, 34},
                                      {JustifyChoice::Top, 4, 36},
                                      {JustifyChoice::Bottom, 8, 40}};
// A text's or a window's codes.
constexpr JustifyCodes kTextCodes[] = {{JustifyChoice::Left, 1, 40},
                                       {JustifyChoice::Right, 2, 36},
                                       {JustifyChoice::Center, 16, 48},
                                       {JustifyChoice::Top, 4, 33},
                                       {JustifyChoice::Bottom, 8, 34}};

// The code for a button: `invisible` for Invisible, `unchanged` for a choice the table names none for.
std::int32_t ChoiceCode(std::span<const JustifyCodes> codes, JustifyChoice choice, bool vertical,
                        std::int32_t invisible, std::int32_t unchanged) {
    // Answered before the search, since neither table has a row for Invisible.
    if (choice == JustifyChoice::Invisible) return invisible;
    // For example, Right with vertical set gives 36 from kTextCodes and 34 from kPinCodes; Center
    // finds no row in kPinCodes and returns unchanged.
    for (const JustifyCodes& row : codes)
        if (row.choice == choice) return vertical ? row.upright : row.across;
    return unchanged;
}

// The row of a code, across or upright; null for a code the table names none for.
const JustifyCodes* CodeRow(std::span<const JustifyCodes> codes, std::int32_t code) {
    // A code occurs once in a table but can mean different things in the two: 40 is Bottom for a
    // pin and Left for a text. The caller must pass the table that fits the item.
    for (const JustifyCodes& row : codes)
        if (row.across == code || row.upright == code) return &row;
    return nullptr;
}

// An invisible pin name is written as 0, where TextCode writes -1.
std::int32_t PinCode(JustifyChoice choice, bool vertical, std::int32_t unchanged) {
    return ChoiceCode(kPinCodes, choice, vertical, 0, unchanged);
}

std::int32_t TextCode(JustifyChoice choice, bool vertical, std::int32_t unchanged) {
    return ChoiceCode(kTextCodes, choice, vertical, -1, unchanged);
}

// The combo item a text's or window's code selects; Unchanged for codes it names none for.
JustifyChoice TextChoice(std::int32_t code) {
    // Negative codes have no row either, so they come back as Unchanged; a caller that wants to
    // show Invisible must test the sign first.
    const JustifyCodes* row = CodeRow(kTextCodes, code);
    return row ? row->choice : JustifyChoice::Unchanged;
}

// Null and the empty string count as equal, so turning one into the other is not seen as an edit.
bool SameText(const wchar_t* a, const std::wstring& b) {
    return (a ? std::wstring(a) : std::wstring()) == b;
}

// Takes over ownership: field must be null or point to memory that free accepts, and it holds a
// fresh copy afterwards.
void ReplaceString(wchar_t*& field, const std::wstring& text) {
    std::free(field);
    field = SafeWcsdup(text.c_str());
}

// The order is the order of the table's rows. The prefix must stay first, because
// AttributeTableSession::Ok takes the symbol's type from row 0.
constexpr std::int32_t kTableRowIds[kSymbolAttributeRows] = {
    kAttrPrefix,    kAttrSpiceModel, kAttrValue,       kAttrValue2,
    kAttrSpiceLine, kAttrSpiceLine2, kAttrDescription, kAttrModelFile};

// Returns the first attribute with the id, or null, also for a null symbol. The pointer goes into
// the symbol's array, so it must not be kept across an append or a delete.
sAttribute* FindSymbolAttribute(sSymbol* s, std::int32_t id) {
    for (std::uint32_t i = 0; s && i < s->nAttributes; ++i)
        if (s->attribute[i].id == id) return &s->attribute[i];
    return nullptr;
}

// Decides whether the attribute table needs an undo step. The comparison goes by position, so the
// same attributes in another order count as a change. The type takes part because Ok may alter it;
// window flags do not.
bool SameAttributes(const sSymbol& a, const sSymbol& b) {
    if (a.type != b.type || a.nAttributes != b.nAttributes) return false;
    for (std::uint32_t i = 0; i < a.nAttributes; ++i) {
        const sAttribute &x = a.attribute[i], &y = b.attribute[i];
        if (x.id != y.id || !SameText(x.value, y.value ? y.value : L"") ||
            x.window.justify != y.window.justify || x.window.font != y.window.font ||
            x.window.pnt.x != y.window.pnt.x || x.window.pnt.y != y.window.pnt.y)
            return false;
    }
    return true;
}

// Both arrays must hold at least n pins. Names are compared with case, unlike in the table's
// sorting, and the selection flags are left out.
bool SamePins(const sPin* a, const sPin* b, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) {
        if (std::wcscmp(a[i].name, b[i].name) != 0 || a[i].pnt.x != b[i].pnt.x || a[i].pnt.y != b[i].pnt.y ||
            a[i].justify != b[i].justify || a[i].offset != b[i].offset ||
            a[i].orientation != b[i].orientation || a[i].spiceOrder != b[i].spiceOrder)
            return false;
    }
    return true;
}

} // namespace

// ---- Pin editor ----

sPin* PinEditSession::EditedPin() const {
    // Looks the pin up by index on each call, so no pointer is kept between edits. Null means that
    // the sheet edits the data for a new pin, held in m_orig, or that the index no longer fits the
    // symbol.
    sSymbol* s = m_editor ? m_editor->Symbol() : nullptr;
    return s && m_pin >= 0 && static_cast<std::uint32_t>(m_pin) < s->nPins ? &s->pin[m_pin] : nullptr;
}

// Fills the sheet's fields from a pin. It may also change the pin: a negative justification is
// brought to -1, which is why the parameter is not const.
void PinEditSession::ShowPin(sPin& pin) {
    m_fields = PinEditFields();
    m_fields.name = pin.name;
    // The unsigned order is shown as a signed number: 4294967295 appears as -1.
    m_fields.spiceOrder = Decimal(static_cast<std::int32_t>(pin.spiceOrder));
    m_fields.offset = Decimal(pin.offset);
    if (pin.justify < 0) {
        pin.justify = -1;
        m_fields.choice = JustifyChoice::Invisible;
        return;
    }
    // Code 36 finds the Top row through its upright column and sets vertical; code 4 finds the
    // same row and leaves vertical clear. A code without a row keeps the default choice.
    if (const JustifyCodes* row = CodeRow(kPinCodes, pin.justify)) {
        m_fields.choice = row->choice;
        m_fields.vertical = row->upright == pin.justify;
    }
}

// Opens the sheet on an existing pin, or on the new-pin data when the index fits none. In the
// first case m_orig is the state to return to, in the second it is the data being edited.
void PinEditSession::Load(SymbolEditor& editor, std::int32_t pinIndex) {
    m_editor = &editor;
    m_pin = pinIndex;
    if (sPin* pin = EditedPin()) {
        m_orig = *pin;
        ShowPin(*pin);
        // ShowPin may just have changed the pin's code to -1. Copying it back keeps Ok from taking
        // that for an edit by the user.
        m_orig.justify = pin->justify;
        return;
    }
    m_pin = -1;
    m_orig = editor.NewPinData();
    // Fills the gaps in unset data. Starting from zeros, the pin gets order 1, the name "1",
    // offset 8 and an invisible name. The order must be settled before the name, which is made
    // from it.
    if (m_orig.spiceOrder == 0) m_orig.spiceOrder = 1;
    if (!m_orig.name[0]) CopyToField(m_orig.name, Decimal(m_orig.spiceOrder).c_str());
    if (m_orig.offset < 1) m_orig.offset = 8;
    if (m_orig.justify <= 0) m_orig.justify = -1;
    ShowPin(m_orig);
}

// Applies the fields at once, so the drawing follows the sheet. With a pin, work starts from a
// copy of it, so what the sheet does not show, such as the position, is kept.
void PinEditSession::Edit(const PinEditFields& fields) {
    m_fields = fields;
    sPin* pin = EditedPin();
    sPin edited = pin ? *pin : sPin{};
    edited.spiceOrder = static_cast<std::uint32_t>(WideToInt(fields.spiceOrder.c_str()));
    edited.offset = WideToInt(fields.offset.c_str());
    std::wstring name = Trimmed(fields.name);
    // Leaves room for the terminator in the fixed-size name.
    if (name.size() > kPinNameChars - 1) name.resize(kPinNameChars - 1);
    CopyToField(edited.name, name.c_str());
    // A choice without a row in the pin table, such as Center, keeps the present code.
    edited.justify = PinCode(fields.choice, fields.vertical, edited.justify);
    if (pin) {
        *pin = edited;
        m_editor->RequestRedraw();
    } else {
        m_orig = edited;
    }
}

int PinEditSession::Ok() {
    sPin* pin = EditedPin();
    if (!pin) {
        // Runs the fields through Edit once more, so m_orig matches the sheet even if no edit was
        // reported. It then becomes the default for the next new pin.
        Edit(m_fields);
        if (m_editor) m_editor->NewPinData() = m_orig;
        return 1;
    }
    // An unchanged pin leaves no undo step.
    if (std::wcscmp(pin->name, m_orig.name) == 0 && pin->justify == m_orig.justify &&
        pin->offset == m_orig.offset && pin->orientation == m_orig.orientation &&
        pin->spiceOrder == m_orig.spiceOrder)
        return 1;
    // The pin already holds the edits, so the original is put back for the moment of the snapshot
    // and the edits are written again afterwards. Without this, undo would return to the edited
    // pin. The pin is looked up again after the call.
    const sPin edited = *pin;
    *pin = m_orig;
    m_editor->HistorySnapShot();
    *EditedPin() = edited;
    return 1;
}

// Undoes the live edits. For a new pin there is nothing to restore, since only Ok writes to the
// editor's new-pin data.
int PinEditSession::Cancel() {
    if (sPin* pin = EditedPin()) {
        *pin = m_orig;
        m_editor->RequestRedraw();
    }
    return 0;
}

// ---- Pin table ----

bool PinTableSession::Load(SymbolEditor& editor) {
    // The table works on copies of the pins, so the symbol does not change until Ok. False means
    // that there are no pins to list.
    m_editor = &editor;
    m_pins.clear();
    const sSymbol* s = editor.Symbol();
    if (!s || s->nPins == 0) return false;
    m_pins.assign(s->pin, s->pin + s->nPins);
    return true;
}

std::wstring PinTableSession::Cell(std::size_t row, int column) const {
    if (row >= m_pins.size()) return L"";
    return column == 0 ? std::wstring(m_pins[row].name)
                       : Decimal(static_cast<std::int32_t>(m_pins[row].spiceOrder));
}

void PinTableSession::SetCell(std::size_t row, int column, const std::wstring& text) {
    if (row >= m_pins.size()) return;
    // The name is cut to leave room for its terminator; a column other than 0 and 1 is ignored.
    if (column == 0)
        CopyToField(m_pins[row].name, text.substr(0, kPinNameChars - 1).c_str());
    else if (column == 1)
        m_pins[row].spiceOrder = static_cast<std::uint32_t>(WideToInt(text.c_str()));
}

// Heap sort does not keep equal elements in order, so each column falls back on the other: "A"
// with order 3 and "a" with order 1 are equal as names, and the one with order 1 comes first. The
// copies themselves are rearranged, so Ok also stores the new order in the symbol.
void PinTableSession::SortByColumn(int column) {
    const auto byName = [](const sPin& a, const sPin& b) {
        const int c = wcsicmp(a.name, b.name);
        return c != 0 ? c < 0 : a.spiceOrder < b.spiceOrder;
    };
    // Orders compare unsigned, so one shown as -1 is held as 4294967295 and sorts last.
    const auto byOrder = [](const sPin& a, const sPin& b) {
        return a.spiceOrder != b.spiceOrder ? a.spiceOrder < b.spiceOrder : wcsicmp(a.name, b.name) < 0;
    };
    if (column == 0) {
        std::make_heap(m_pins.begin(), m_pins.end(), byName);
        std::sort_heap(m_pins.begin(), m_pins.end(), byName);
    } else {
        std::make_heap(m_pins.begin(), m_pins.end(), byOrder);
        std::sort_heap(m_pins.begin(), m_pins.end(), byOrder);
    }
}

int PinTableSession::Ok() {
    sSymbol* s = m_editor ? m_editor->Symbol() : nullptr;
    // Writes back only if the pin count is still the one loaded; otherwise the copies no longer
    // match the array and are not used.
    if (s && s->nPins == m_pins.size() && !m_pins.empty()) {
        // Compares place by place, so a mere change of order counts as an edit. The symbol is
        // still untouched here, so the snapshot can be taken directly before the copy.
        if (!SamePins(s->pin, m_pins.data(), s->nPins)) {
            m_editor->HistorySnapShot();
            std::copy(m_pins.begin(), m_pins.end(), s->pin);
        }
        m_editor->RequestRedraw();
    }
    return 0;
}

int PinTableSession::Cancel() {
    // With the copies gone, a later Ok changes nothing.
    m_pins.clear();
    return 0;
}

// ---- Attribute editor ----

sAttribute* AttributeEditSession::Edited() const {
    // As with pins, looked up by index each time; null when there is no such attribute.
    sSymbol* s = m_editor ? m_editor->Symbol() : nullptr;
    return s && m_attr >= 0 && static_cast<std::uint32_t>(m_attr) < s->nAttributes ? &s->attribute[m_attr]
                                                                                   : nullptr;
}

// Keeps the value and the window as they were, for Ok to compare and Cancel to restore, then fills
// the fields from them.
void AttributeEditSession::Load(SymbolEditor& editor, std::int32_t attributeIndex) {
    m_editor = &editor;
    m_attr = attributeIndex;
    m_fields = AttributeEditFields();
    const sAttribute* a = Edited();
    if (!a) return;
    // Remembers whether the value was null, since m_origValue is empty in both cases and restoring
    // must bring back the right one.
    m_origHadValue = a->value != nullptr;
    m_origValue = a->value ? a->value : L"";
    m_origWindow = a->window;
    const wchar_t* name = AttributeNameById(a->id);
    m_fields.title = std::wstring(L"<") + (name ? name : L"") + L">";
    // The instance name is shown but cannot be typed over; its field gets the display string
    // instead of the stored value.
    m_fields.editable = a->id != kAttrInstName;
    m_fields.value = m_fields.editable ? m_origValue : AttributeDisplayString(editor.Symbol(), a->id);
    m_fields.vertical = static_cast<std::uint32_t>(a->window.justify) & 32;
    // The sign is tested first because TextChoice would give Unchanged for a negative code.
    m_fields.choice = a->window.justify < 0 ? JustifyChoice::Invisible : TextChoice(a->window.justify);
    m_fields.font = a->window.font;
}

void AttributeEditSession::Edit(const AttributeEditFields& fields) {
    sAttribute* a = Edited();
    if (!a) return;
    // The flag set by Load is kept whatever the caller's fields say, so an edit cannot make the
    // instance name writable.
    const bool editable = m_fields.editable;
    m_fields = fields;
    m_fields.editable = editable;
    if (editable) ReplaceString(a->value, Trimmed(fields.value));
    a->window.justify = TextCode(fields.choice, fields.vertical, a->window.justify);
    a->window.font = fields.font;
    m_editor->RequestRedraw();
}

int AttributeEditSession::Ok() {
    sAttribute* a = Edited();
    if (!a) return 1;
    const bool windowChanged =
        a->window.justify != m_origWindow.justify || a->window.font != m_origWindow.font;
    const bool valueChanged = m_fields.editable && !SameText(a->value, m_origValue);
    if (windowChanged || valueChanged) {
        // The snapshot holds the attribute as loaded.
        const sTextWindow editedWindow = a->window;
        // The edited string is set aside, not freed, while a fresh copy of the original takes its
        // place for the snapshot. After the snapshot that copy is freed and the edited pointer
        // returns, so each string keeps one owner.
        wchar_t* editedValue = a->value;
        a->window = m_origWindow;
        if (m_fields.editable) a->value = m_origHadValue ? SafeWcsdup(m_origValue.c_str()) : nullptr;
        m_editor->HistorySnapShot();
        a = Edited();
        // The value was swapped above under the same condition; for a read-only attribute there is
        // nothing to free or put back.
        if (m_fields.editable) {
            std::free(a->value);
            a->value = editedValue;
        }
        a->window = editedWindow;
    }
    return 1;
}

// Gives the attribute a new copy of its first value and the whole window as loaded. No undo step
// is needed, as none was taken during editing.
int AttributeEditSession::Cancel() {
    if (sAttribute* a = Edited()) {
        if (m_fields.editable) {
            std::free(a->value);
            a->value = m_origHadValue ? SafeWcsdup(m_origValue.c_str()) : nullptr;
        }
        a->window = m_origWindow;
        m_editor->RequestRedraw();
    }
    return 0;
}

// Returns string constants that the caller must not free; an id without a text gives an empty
// string, not null.
const wchar_t* SymbolAttributeHelpText(std::int32_t id) {
    switch (id) {
    case kAttrPrefix:
        return L"This determines the type of a circuit element, e.g., R, C, or L";
    case kAttrSpiceModel:
        return L"This is the first attribute to appear on the netlist line.";
    case kAttrValue:
        return L"This is the second attribute to appear on the netlist line.";
    case kAttrValue2:
        return L"This is the third attribute to appear on the netlist line.";
    case kAttrSpiceLine:
        return L"This is the fourth attribute to appear on the netlist line.";
    case kAttrSpiceLine2:
        return L"This is the fifth attribute to appear on the netlist line.";
    case kAttrDescription:
        return L"You can give the symbol a description here that will be seen in the symbol browser.";
    case kAttrModelFile:
        return L"A file that is included whenever this symbol appears in a simulation.";
    case kAttrInstName:
        return L"This is the name of the instance, like a reference designator";
    case kAttrType:
        return L"This is the name of the symbol, which is also the name of the schematic in hierarchical "
               L"designs";
    default:
        return L"";
    }
}

// ---- Attribute table ----

AttributeTableSession::~AttributeTableSession() {
    DestroyData();
}

// Reads the attributes into fixed rows and keeps a full copy of the symbol in m_before, because
// SetValue and ClickCell change the symbol while the table is open. Dropping the old data first
// lets a session be loaded again without losing hold of an earlier copy.
bool AttributeTableSession::Load(SymbolEditor& editor) {
    m_editor = &editor;
    DestroyData();
    m_modsConfirmed = false;
    m_lastRowClicked = -1;
    sSymbol* s = editor.Symbol();
    if (!s) return false;
    m_before = CopySymbol(s);
    for (int r = 0; r < kSymbolAttributeRows; ++r) {
        Row& row = m_rows[r];
        row = Row();
        row.id = kTableRowIds[r];
        if (const sAttribute* a = FindSymbolAttribute(s, row.id)) {
            row.window = a->window;
            // A null value and an empty one look the same in the table.
            row.hasValue = a->value && a->value[0];
            row.value = row.hasValue ? a->value : L"";
        } else {
            // A value typed for an attribute the symbol lacks adds it without a window: the
            // window stays unplaced (saved without a WINDOW line) until the user places it,
            // in the usual text size, as a placement from the table gives it.
            row.window.justify = kWindowNotPlaced;
            row.window.font = 2;
        }
    }
    return true;
}

std::int32_t AttributeTableSession::RowId(int row) const {
    return row >= 0 && row < kSymbolAttributeRows ? m_rows[row].id : -1;
}

std::wstring AttributeTableSession::Cell(int row, int column) const {
    if (row < 0 || row >= kSymbolAttributeRows) return L"";
    const Row& r = m_rows[row];
    if (column == 0) {
        const wchar_t* name = AttributeNameById(r.id);
        return name ? name : L"";
    }
    if (column == 1) return r.value;
    // The third column marks a shown window, one with a positive code; a hidden window has its
    // code negated.
    return r.window.justify >= 1 ? L"X" : L"";
}

// Writes through to the symbol at once, so the drawing shows the value before Ok. The undo step
// waits for Ok or for a placement.
void AttributeTableSession::SetValue(int row, const std::wstring& text) {
    if (row < 0 || row >= kSymbolAttributeRows || !m_editor) return;
    m_rows[row].value = text;
    m_rows[row].hasValue = true;
    WriteAttributesToSymbol();
    m_editor->RequestRedraw();
}

std::wstring AttributeTableSession::Description(int row) const {
    return row >= 0 && row < kSymbolAttributeRows ? SymbolAttributeHelpText(m_rows[row].id) : L"";
}

// Makes the symbol match the rows. Each row is looked up again, because an append or a delete for
// an earlier row may have changed the array.
void AttributeTableSession::WriteAttributesToSymbol() {
    sSymbol* s = m_editor ? m_editor->Symbol() : nullptr;
    if (!s) return;
    for (const Row& row : m_rows) {
        sAttribute* a = FindSymbolAttribute(s, row.id);
        // A row with no value and no shown window needs no attribute, so one that exists is
        // removed. A shown window with an empty value is kept and gets a null value.
        if (row.value.empty() && row.window.justify < 1) {
            if (a)
                DeleteSymbolItem(s,
                                 {SymbolItemKind::Attribute, static_cast<std::uint32_t>(a - s->attribute)});
            continue;
        }
        if (!a) {
            // The append may move the attribute array: index it only afterwards.
            const std::uint32_t added = AppendSymbolItem(s, SymbolItemKind::Attribute);
            a = &s->attribute[added];
        } else
            FreeAttributeStrings(a);
        a->id = row.id;
        // The row's window replaces the attribute's, so a change made to the symbol alone would be
        // lost at the next write.
        a->window = row.window;
        a->value = row.value.empty() ? nullptr : SafeWcsdup(row.value.c_str());
    }
}

// The first click on a row only remembers it; a second click on the same row acts. Name and value
// columns open the value, the third column shows, hides or places the window.
AttributeTableSession::Click AttributeTableSession::ClickCell(int row, int column) {
    m_modsConfirmed = false;
    Click result = Click::Nothing;
    sSymbol* s = m_editor ? m_editor->Symbol() : nullptr;
    if (s && row >= 0 && row < kSymbolAttributeRows && row == m_lastRowClicked) {
        Row& r = m_rows[row];
        if (column == 0 || column == 1) {
            result = Click::EditValue;
        } else if (r.window.justify != kWindowNotPlaced && r.window.justify != 0) {
            // A placed window changes its sign: 4 becomes -4 and is hidden, another click brings
            // back 4. Row and attribute are changed together, as the next write copies the row
            // over the attribute.
            if (sAttribute* a = FindSymbolAttribute(s, r.id)) {
                r.window.justify = -r.window.justify;
                a->window.justify = -a->window.justify;
                m_editor->RequestRedraw();
                result = Click::Toggled;
            } else {
                // The row has a window but the symbol lacks the attribute, so it is placed anew
                // instead of toggled.
                r.window.font = 2;
                result = SpriteUpAttribute(row);
            }
        } else {
            r.window.font = 2;
            result = SpriteUpAttribute(row);
        }
    }
    // Set after the test above, which needs the row of the previous click.
    m_lastRowClicked = row;
    return result;
}

// Runs twice for one placement. ClickCell clears m_modsConfirmed, so the first pass writes the
// rows, notes the row and asks; Confirm(true) then calls again, and this pass closes the table's
// data and returns Place.
AttributeTableSession::Click AttributeTableSession::SpriteUpAttribute(int row) {
    WriteAttributesToSymbol();
    if (!m_modsConfirmed) {
        m_pendingRow = row;
        return Click::AskConfirmation;
    }
    m_spriteAttrID = m_rows[row].id;
    // What the table wrote is one undo step before the window is placed.
    if (m_before && !SameAttributes(*m_before, *m_editor->Symbol())) {
        // The symbol already holds the table's changes, so the copy made at Load goes into the
        // history, not the present state.
        m_editor->History().SnapShot(*m_before);
        m_editor->SetModified(true);
    }
    // Also clears the pending row, so a repeated Confirm does nothing, and drops m_before, so a
    // later Cancel no longer takes the attributes back.
    DestroyData();
    return Click::Place;
}

// Answering no keeps m_before, so Cancel can still restore the symbol. Without a pending row a yes
// has no effect.
AttributeTableSession::Click AttributeTableSession::Confirm(bool yes) {
    if (!yes || m_pendingRow < 0) return Click::Nothing;
    m_modsConfirmed = true;
    return SpriteUpAttribute(m_pendingRow);
}

int AttributeTableSession::Ok() {
    sSymbol* s = m_editor ? m_editor->Symbol() : nullptr;
    if (!s) return 0;
    // Row 0 is the prefix: with a value the symbol is a cell, without one a block. It is set
    // before the comparison below, so a change of type alone also makes an undo step.
    s->type = m_rows[0].value.empty() ? kSymbolBlock : kSymbolCell;
    WriteAttributesToSymbol();
    if (m_before && !SameAttributes(*m_before, *s)) {
        m_editor->History().SnapShot(*m_before);
        m_editor->SetModified(true);
    }
    DestroyData();
    m_editor->RequestRedraw();
    return 0;
}

int AttributeTableSession::Cancel() {
    sSymbol* s = m_editor ? m_editor->Symbol() : nullptr;
    if (s && m_before) {
        // Replaces the attributes with those of a second copy, so m_before stays whole for
        // DestroyData. The type needs no restoring, since only Ok changes it.
        FreeSymbolAttributes(s);
        sSymbol* copy = CopySymbol(m_before);
        s->attribute = copy->attribute;
        s->nAttributes = copy->nAttributes;
        // The array now belongs to the symbol; detaching it keeps FreeSymbol from freeing it with
        // the rest of the copy.
        copy->attribute = nullptr;
        copy->nAttributes = 0;
        FreeSymbol(copy);
    }
    DestroyData();
    if (m_editor) m_editor->RequestRedraw();
    return 0;
}

void AttributeTableSession::DestroyData() {
    FreeSymbol(m_before);
    // Cleared so that a second call, such as the destructor's after Ok, does not free the same
    // copy again.
    m_before = nullptr;
    m_pendingRow = -1;
}

// ---- Text editor ----

sText* TextEditSession::Edited() const {
    // Null for a new text as well, where the session's own m_orig fields hold the data.
    sSymbol* s = m_editor ? m_editor->Symbol() : nullptr;
    return s && m_text >= 0 && static_cast<std::uint32_t>(m_text) < s->nTexts ? &s->text[m_text] : nullptr;
}

void TextEditSession::Load(SymbolEditor& editor, std::int32_t textIndex) {
    m_editor = &editor;
    m_text = textIndex;
    m_fields = TextEditFields();
    const sText* t = Edited();
    if (!t) {
        // A new text starts empty, centred across (code 16) and with font index 2.
        m_text = -1;
        m_origString.clear();
        m_origHadString = false;
        m_origJustify = 16;
        m_origFont = 2;
        return;
    }
    m_origHadString = t->text != nullptr;
    m_origString = t->text ? t->text : L"";
    m_origJustify = t->justify;
    m_origFont = t->font;
    m_fields.text = m_origString;
    m_fields.vertical = t->justify & 32;
    const JustifyChoice choice = TextChoice(t->justify);
    // The sheet offers no unchanged state for a text, so a code without a row, such as 0, is shown
    // as Center.
    m_fields.choice = choice == JustifyChoice::Unchanged ? JustifyChoice::Center : choice;
    m_fields.font = t->font;
}

void TextEditSession::Edit(const TextEditFields& fields) {
    m_fields = fields;
    const std::wstring text = Trimmed(fields.text);
    // A text cannot be hidden here: Invisible becomes Center, as does Unchanged.
    const JustifyChoice choice =
        fields.choice == JustifyChoice::Unchanged || fields.choice == JustifyChoice::Invisible
            ? JustifyChoice::Center
            : fields.choice;
    const std::int32_t justify = TextCode(choice, fields.vertical, 16);
    if (sText* t = Edited()) {
        ReplaceString(t->text, text);
        t->justify = justify;
        t->font = fields.font;
        m_editor->RequestRedraw();
    } else {
        // For a new text the m_orig fields carry the result instead of the state to restore.
        m_origString = text;
        m_origJustify = justify;
        m_origFont = fields.font;
    }
}

int TextEditSession::Ok() {
    sText* t = Edited();
    // For a new text the result tells whether there is anything to place: 0 when the trimmed text
    // is empty.
    if (!t) return m_origString.empty() ? 0 : 1;
    if (t->justify == m_origJustify && t->font == m_origFont && SameText(t->text, m_origString)) return 1;
    // The same exchange as in the attribute editor: the edited string is set aside, the original
    // stands in for the snapshot, and is then freed when the edited one returns.
    wchar_t* editedText = t->text;
    const std::int32_t editedJustify = t->justify, editedFont = t->font;
    t->text = m_origHadString ? SafeWcsdup(m_origString.c_str()) : nullptr;
    t->justify = m_origJustify;
    t->font = m_origFont;
    m_editor->HistorySnapShot();
    t = Edited();
    std::free(t->text);
    t->text = editedText;
    t->justify = editedJustify;
    t->font = editedFont;
    return 1;
}

int TextEditSession::Cancel() {
    if (sText* t = Edited()) {
        std::free(t->text);
        t->text = m_origHadString ? SafeWcsdup(m_origString.c_str()) : nullptr;
        t->justify = m_origJustify;
        t->font = m_origFont;
        m_editor->RequestRedraw();
        // Must follow the restoring above, which still copies from this string.
        m_origString.clear();
    }
    return 0;
}

// ---- Line-style editor ----

std::int32_t* LineStyleSession::StyleField() const {
    // Gives the address of the style inside the item, so callers read and write the symbol
    // directly. Null for a kind without a style or an index past the end of its list.
    sSymbol* s = m_editor ? m_editor->Symbol() : nullptr;
    if (!s || m_index < 0) return nullptr;
    const auto i = static_cast<std::uint32_t>(m_index);
    switch (m_shape) {
    case SymbolItemKind::Line:
        return i < s->nLines ? &s->line[i].style : nullptr;
    case SymbolItemKind::Rect:
        return i < s->nRects ? &s->rect[i].style : nullptr;
    case SymbolItemKind::Circle:
        return i < s->nCircles ? &s->circle[i].style : nullptr;
    case SymbolItemKind::Arc:
        return i < s->nArcs ? &s->arc[i].style : nullptr;
    default:
        return nullptr;
    }
}

void LineStyleSession::Load(SymbolEditor& editor, SymbolItemKind shape, std::int32_t index) {
    m_editor = &editor;
    m_shape = shape;
    m_index = index;
    m_title.clear();
    const std::int32_t* style = StyleField();
    m_origLineType = style ? *style : 0;
    if (!style) return;
    // Only four kinds have a style, so whatever is not a line, circle or arc is a rectangle by
    // this point. An arc's title reads "Choose this Arc's Line Style".
    const wchar_t* name = shape == SymbolItemKind::Line     ? L"Line"
                          : shape == SymbolItemKind::Circle ? L"Circle"
                          : shape == SymbolItemKind::Arc    ? L"Arc"
                                                            : L"Rectangle";
    m_title = std::wstring(L"Choose this ") + name + L"'s Line Style";
}

std::int32_t LineStyleSession::Style() const {
    const std::int32_t* style = StyleField();
    // Shows the item's present style, including one chosen but not yet confirmed; without an item
    // it falls back on the style noted at Load.
    return style ? *style : m_origLineType;
}

void LineStyleSession::Choose(std::int32_t style) {
    std::int32_t* field = StyleField();
    // A negative style, as a list without a selection may give, leaves the item as it is.
    if (style < 0 || !field) return;
    *field = style;
    m_editor->RequestRedraw();
}

int LineStyleSession::Ok() {
    std::int32_t* field = StyleField();
    if (field && *field != m_origLineType) {
        // The original style is put back while the snapshot is taken, so undo returns to it and
        // not to the chosen one.
        const std::int32_t chosen = *field;
        *field = m_origLineType;
        m_editor->HistorySnapShot();
        *StyleField() = chosen;
        // A confirmed change also becomes the current drawing style; confirming without a change
        // leaves that style alone.
        CurrentDrawingLineStyle() = chosen;
    }
    return 1;
}

int LineStyleSession::Cancel() {
    if (std::int32_t* field = StyleField()) {
        *field = m_origLineType;
        m_editor->RequestRedraw();
    }
    return 0;
}

} // namespace tarvex
