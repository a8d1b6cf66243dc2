// The rules of the symbol editor's sheets without their widgets: the pin editor
// and pin table, the attribute editor and attribute table, the text editor and
// the line-style editor. A window drives one session per showing: Load fills the
// fields it shows, Edit writes what the user changed (live, into the symbol, the
// view redrawing), Ok and Cancel give the sheet's return code. Every edit that
// an OK keeps takes one undo snapshot of the state before the sheet and marks
// the symbol modified; Cancel puts the loaded state back.
#pragma once

#include "schematic/model/schematic_records.h"
#include "symbol/model/symbol_view_state.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarvex {

class SymbolEditor;

// The justification choices of the sheets.
enum class JustifyChoice { Unchanged, Invisible, Left, Right, Center, Top, Bottom };

// ---- Pin editor ----
struct PinEditFields {
    std::wstring name;
    std::wstring spiceOrder;
    std::wstring offset;
    JustifyChoice choice = JustifyChoice::Unchanged; // Unchanged: no button selected
    bool vertical = false;
};

class PinEditSession {
public:
    // pinIndex -1 prepares a new pin on the editor's NewPinData.
    void Load(SymbolEditor& editor, std::int32_t pinIndex);
    const PinEditFields& Fields() const { return m_fields; }
    void Edit(const PinEditFields& fields);
    int Ok();
    int Cancel();
    // The loaded pin, or a new pin's working data (what EndPlacePin takes).
    const sPin& PinData() const { return m_orig; }
    bool IsNewPin() const { return m_pin < 0; }

private:
    sPin* EditedPin() const;
    void ShowPin(sPin& pin);

    SymbolEditor* m_editor = nullptr;
    std::int32_t m_pin = -1;
    sPin m_orig{};
    PinEditFields m_fields;
};

// ---- Pin table ----
class PinTableSession {
public:
    // False when the symbol has no pins: the sheet ends at once.
    bool Load(SymbolEditor& editor);
    std::size_t RowCount() const { return m_pins.size(); }
    // Column 0 the name, 1 the SpiceOrder ("%d").
    std::wstring Cell(std::size_t row, int column) const;
    void SetCell(std::size_t row, int column, const std::wstring& text);
    // Column 0: by name ignoring case, then SpiceOrder; any other: by SpiceOrder, then name.
    void SortByColumn(int column);
    // Writes the rows over the symbol's pins in table order (one undo step when
    // they differ) and ends with 0.
    int Ok();
    int Cancel();

private:
    SymbolEditor* m_editor = nullptr;
    std::vector<sPin> m_pins;
};

// ---- Attribute editor ----
struct AttributeEditFields {
    std::wstring title; // "<Name>"
    std::wstring value;
    bool editable = true; // false for InstName, which shows its display text
    JustifyChoice choice = JustifyChoice::Unchanged;
    bool vertical = false;
    std::int32_t font = 0;
};

class AttributeEditSession {
public:
    void Load(SymbolEditor& editor, std::int32_t attributeIndex);
    const AttributeEditFields& Fields() const { return m_fields; }
    void Edit(const AttributeEditFields& fields);
    int Ok();
    int Cancel();

private:
    sAttribute* Edited() const;

    SymbolEditor* m_editor = nullptr;
    std::int32_t m_attr = -1;
    std::wstring m_origValue;
    bool m_origHadValue = false;
    sTextWindow m_origWindow{};
    AttributeEditFields m_fields;
};

// The explanation shown for an attribute in the attribute table; "" for others.
const wchar_t* SymbolAttributeHelpText(std::int32_t id);

// ---- Attribute table ----
inline constexpr int kSymbolAttributeRows = 8;

class AttributeTableSession {
public:
    AttributeTableSession() = default;
    ~AttributeTableSession();
    AttributeTableSession(const AttributeTableSession&) = delete;
    AttributeTableSession& operator=(const AttributeTableSession&) = delete;

    // False without a symbol: the sheet ends at once.
    bool Load(SymbolEditor& editor);
    std::int32_t RowId(int row) const;
    // Column 0 the name, 1 the value, 2 "X" when the window is shown.
    std::wstring Cell(int row, int column) const;
    void SetValue(int row, const std::wstring& text);
    std::wstring Description(int row) const;

    enum class Click { Nothing, EditValue, Toggled, AskConfirmation, Place };
    // A click on a cell (OnTableView: a second click on the selected row acts).
    Click ClickCell(int row, int column);
    // The answer of the confirmation sheet: Place when confirmed, else Nothing.
    Click Confirm(bool yes);
    // The attribute id whose window the view is to place (after Place: end with 1).
    std::int32_t SpriteAttributeId() const { return m_spriteAttrID; }

    int Ok();
    int Cancel();

private:
    Click SpriteUpAttribute(int row);
    void WriteAttributesToSymbol();
    void DestroyData();

    struct Row {
        std::int32_t id = 0;
        bool hasValue = false;
        std::wstring value;
        sTextWindow window{};
    };
    SymbolEditor* m_editor = nullptr;
    sSymbol* m_before = nullptr; // the symbol as loaded, for the undo step and Cancel
    Row m_rows[kSymbolAttributeRows];
    int m_lastRowClicked = -1;
    int m_pendingRow = -1;
    bool m_modsConfirmed = false;
    std::int32_t m_spriteAttrID = -1;
};

// ---- Text editor ----
struct TextEditFields {
    std::wstring text;
    JustifyChoice choice = JustifyChoice::Center; // Left, Right, Center, Top or Bottom
    bool vertical = false;
    std::int32_t font = 2;
};

class TextEditSession {
public:
    // textIndex -1 collects a new text.
    void Load(SymbolEditor& editor, std::int32_t textIndex);
    const TextEditFields& Fields() const { return m_fields; }
    void Edit(const TextEditFields& fields);
    int Ok();
    int Cancel();
    // A new text's values (EndPlaceText takes them).
    const std::wstring& NewText() const { return m_origString; }
    std::int32_t NewJustify() const { return m_origJustify; }
    std::int32_t NewFont() const { return m_origFont; }

private:
    sText* Edited() const;

    SymbolEditor* m_editor = nullptr;
    std::int32_t m_text = -1;
    std::wstring m_origString;
    bool m_origHadString = false;
    std::int32_t m_origJustify = 16;
    std::int32_t m_origFont = 2;
    TextEditFields m_fields;
};

// ---- Line-style editor ----
class LineStyleSession {
public:
    void Load(SymbolEditor& editor, SymbolItemKind shape, std::int32_t index);
    // "Choose this Line's Line Style" and the like; empty without a shape.
    const std::wstring& Title() const { return m_title; }
    std::int32_t Style() const;
    void Choose(std::int32_t style);
    int Ok();
    int Cancel();

private:
    std::int32_t* StyleField() const;

    SymbolEditor* m_editor = nullptr;
    SymbolItemKind m_shape = SymbolItemKind::Line;
    std::int32_t m_index = -1;
    std::int32_t m_origLineType = 0;
    std::wstring m_title;
};

} // namespace tarvex
