// The rules of the symbol sheets: live edits, Cancel restoring, one undo step
// per kept edit (the tables included), and the pin table's order reaching the file.
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_model_fixture.h"
#include "symbol/model/symbol_editor.h"
#include "symbol/model/symbol_file_writer.h"
#include "symbol/model/symbol_sheets.h"
#include "symbol_model_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvex {
namespace {

using test_support::FixedTextMeasure;
using test_support::RecordingHost;
using test_support::SchematicModelFixture;
using test_support::SymbolBuilder;

// Host and measure are members because each editor keeps working with the pointers it was given;
// as members they outlive the editors declared inside the tests.
class SymbolSheetsTest : public SchematicModelFixture {
protected:
    RecordingHost m_host;
    FixedTextMeasure m_measure;
};

TEST_F(SymbolSheetsTest, SortingThePinTableReordersThePinBlocks) {
    SymbolBuilder s;
    s->version = 4;
    // Order numbers follow the order of placing, not the names, so after sorting by name the file
    // shows whether whole pins moved or just their names.
    s.Pin({0, 0}, L"c", 1).Pin({16, 0}, L"A", 2).Pin({32, 0}, L"b", 3);
    SymbolEditor editor(&*s, &m_host, &m_measure);
    PinTableSession table;
    ASSERT_TRUE(table.Load(editor));
    table.SortByColumn(0);
    EXPECT_EQ(table.Cell(0, 0), L"A");
    // Row 2 is the sorted row, so the 7 goes to pin c, which was row 0 when the table was loaded.
    table.SetCell(2, 1, L"7");
    EXPECT_EQ(table.Ok(), 0);
    EXPECT_EQ(SymbolFileText(*s), L"Version 4\r\nSymbolType BLOCK\r\n"
                                  L"PIN 16 0 NONE 0\r\nPINATTR PinName A\r\nPINATTR SpiceOrder 2\r\n"
                                  L"PIN 32 0 NONE 0\r\nPINATTR PinName b\r\nPINATTR SpiceOrder 3\r\n"
                                  L"PIN 0 0 NONE 0\r\nPINATTR PinName c\r\nPINATTR SpiceOrder 7\r\n");
    EXPECT_TRUE(editor.IsModified());
    // A single step takes back both the sort and the typed order: c is first again, with order 1.
    editor.OnUndoStep();
    EXPECT_STREQ(s->pin[0].name, L"c");
    EXPECT_EQ(s->pin[0].spiceOrder, 1u);

    SymbolBuilder none;
    SymbolEditor empty(&*none, &m_host, &m_measure);
    // A symbol without pins has no table to show, and the session reports that by returning false.
    EXPECT_FALSE(table.Load(empty));
}

TEST_F(SymbolSheetsTest, PinEditorEditsLiveAndKeepsOneStep) {
    SymbolBuilder s;
    s.Pin({0, 0}, L"A", 1, 16, 8);
    SymbolEditor editor(&*s, &m_host, &m_measure);
    PinEditSession pin;
    pin.Load(editor, 0);
    EXPECT_EQ(pin.Fields().choice, JustifyChoice::Unchanged); // 16 selects no button
    // Closing with OK after no edit returns 1 but must not add an undo step, nor may it replace
    // justification 16, which the sheet cannot show, with the value of some button.
    EXPECT_EQ(pin.Ok(), 1);
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_EQ(s->pin[0].justify, 16);

    pin.Load(editor, 0);
    PinEditFields f = pin.Fields();
    // The name has 40 characters between its blanks and arrives in the record as 31. The edit is
    // visible there before OK, so Cancel() has to put the old name back.
    f.name = L"  a_very_long_pin_name_that_goes_on_and_on  ";
    pin.Edit(f);
    EXPECT_EQ(std::wstring(s->pin[0].name).size(), 31u);
    pin.Cancel();
    EXPECT_STREQ(s->pin[0].name, L"A");

    pin.Load(editor, 0);
    f = pin.Fields();
    f.choice = JustifyChoice::Invisible;
    // U+2212 is the typographic minus sign. It is accepted like a hyphen, and reading stops at the
    // x, which gives -3. The field is unsigned and holds 4294967293, hence the cast in the check
    // below.
    f.spiceOrder = L"\u22123x";
    pin.Edit(f);
    EXPECT_EQ(pin.Ok(), 1);
    EXPECT_EQ(s->pin[0].justify, 0);
    EXPECT_EQ(static_cast<std::int32_t>(s->pin[0].spiceOrder), -3);
    // Label and order were changed in one edit and are undone by one step.
    editor.OnUndoStep();
    EXPECT_EQ(s->pin[0].justify, 16);

    // A new pin on a symbol using orders 1, 2 and 4 starts as order 3, named 3.
    SymbolBuilder t;
    t.Pin({0, 0}, L"a", 1).Pin({16, 0}, L"b", 2).Pin({32, 0}, L"d", 4);
    SymbolEditor other(&*t, &m_host, &m_measure);
    other.OnPlacePin();
    // Index -1 stands for the pin being placed, which is not in the record yet. That is why
    // OnPlacePin() comes first and why the result is read from PinData() instead of the symbol.
    pin.Load(other, -1);
    EXPECT_EQ(pin.Fields().name, L"3");
    EXPECT_EQ(pin.Fields().spiceOrder, L"3");
    EXPECT_EQ(pin.Fields().offset, L"8");
    EXPECT_EQ(pin.Fields().choice, JustifyChoice::Invisible);
    EXPECT_EQ(pin.Ok(), 1);
    EXPECT_EQ(pin.PinData().spiceOrder, 3u);
}

TEST_F(SymbolSheetsTest, AttributeTableWritesRowsAndIsOneUndoStep) {
    SymbolBuilder s;
    // The table's rows do not follow the record's order or count. The rows used here are 0 for
    // Prefix, 2 for Value, 4 for SpiceLine and 6 for Description; column 0 holds the name and
    // column 2 the mark for a shown window.
    s.Attribute(kAttrPrefix, L"R").Attribute(kAttrValue, L"1k", 33, {8, 8}).Attribute(kAttrSpiceLine, L"x");
    SymbolEditor editor(&*s, &m_host, &m_measure);
    AttributeTableSession table;
    ASSERT_TRUE(table.Load(editor));
    EXPECT_EQ(table.Cell(2, 0), L"Value");
    EXPECT_EQ(table.Cell(2, 2), L"X");
    EXPECT_EQ(table.Description(6),
              L"You can give the symbol a description here that will be seen in the symbol browser.");
    table.SetValue(4, L""); // SpiceLine, never shown: removed
    table.SetValue(2, L""); // Value, shown: kept with no value
    EXPECT_EQ(GetSymbolAttribute(&*s, kAttrSpiceLine), nullptr);
    ASSERT_NE(GetSymbolWindow(&*s, kAttrValue), nullptr);
    table.ClickCell(2, 2);
    // The second click on the same cell is the one that toggles. Hiding negates the justification,
    // 33 to -33, so the alignment is kept for showing it again.
    EXPECT_EQ(table.ClickCell(2, 2), AttributeTableSession::Click::Toggled);
    EXPECT_EQ(GetSymbolWindow(&*s, kAttrValue)->justify, -33);
    // Without a prefix the symbol becomes a block, as the type check after Ok() shows.
    table.SetValue(0, L"");
    EXPECT_EQ(table.Ok(), 0);
    EXPECT_EQ(s->type, kSymbolBlock);
    EXPECT_TRUE(editor.IsModified());
    // One step restores the removed attribute as well as the hidden window, so the saved state has
    // to cover the whole attribute array and not just the values.
    editor.OnUndoStep();
    EXPECT_STREQ(GetSymbolAttribute(&*s, kAttrSpiceLine), L"x");
    EXPECT_EQ(GetSymbolWindow(&*s, kAttrValue)->justify, 33);

    // A window never placed asks first; a confirmation closes the table to place it.
    ASSERT_TRUE(table.Load(editor));
    table.ClickCell(6, 2);
    EXPECT_EQ(table.ClickCell(6, 2), AttributeTableSession::Click::AskConfirmation);
    EXPECT_EQ(table.Confirm(true), AttributeTableSession::Click::Place);
    // The table closes first and the editor then holds the window as a sprite. The mouse press
    // drops it at the pointer and clears kModeSpritesHeld, while the move mode stays on.
    editor.EndAttributeTable(1, table.SpriteAttributeId());
    EXPECT_EQ(editor.State(), kModeMove | kModeSpritesHeld);
    editor.MouseDown({{40, 40}, 0});
    EXPECT_EQ(GetSymbolWindow(&*s, kAttrDescription)->pnt.x, 40);
    EXPECT_EQ(editor.State(), kModeMove);
}

// Values typed for attributes the symbol does not have yet are added one after
// another (each may move the attribute array), and a Prefix makes the block a cell.
TEST_F(SymbolSheetsTest, AttributeTableAddsNewAttributes) {
    SymbolBuilder s;
    s.Attribute(kAttrValue, L"1k");
    SymbolEditor editor(&*s, &m_host, &m_measure);
    AttributeTableSession table;
    ASSERT_TRUE(table.Load(editor));
    // No prefix exists yet, so this first value already grows the array. The Value entry is never
    // edited and must come through all three additions intact.
    table.SetValue(0, L"X");
    table.SetValue(4, L"rpar=1");
    table.SetValue(6, L"a part of our own");
    EXPECT_EQ(table.Ok(), 0);
    EXPECT_EQ(s->type, kSymbolCell);
    EXPECT_STREQ(GetSymbolAttribute(&*s, kAttrPrefix), L"X");
    EXPECT_STREQ(GetSymbolAttribute(&*s, kAttrValue), L"1k");
    EXPECT_STREQ(GetSymbolAttribute(&*s, kAttrSpiceLine), L"rpar=1");
    EXPECT_STREQ(GetSymbolAttribute(&*s, kAttrDescription), L"a part of our own");
}

// A value typed for an attribute a new symbol lacks gives it no window: the file
// holds the value without a WINDOW line (no text at the origin on reload or on a
// sheet), and the window is the user's to place from the table.
TEST_F(SymbolSheetsTest, TypedValuesOfANewSymbolLeaveTheirWindowsUnplaced) {
    SymbolBuilder s;
    s->version = 4;
    SymbolEditor editor(&*s, &m_host, &m_measure);
    AttributeTableSession table;
    ASSERT_TRUE(table.Load(editor));
    table.SetValue(0, L"R");
    table.SetValue(2, L"1k");
    EXPECT_EQ(table.Cell(2, 2), L"");
    EXPECT_EQ(table.Ok(), 0);
    EXPECT_EQ(SymbolFileText(*s), L"Version 4\r\nSymbolType CELL\r\nSYMATTR Prefix R\r\nSYMATTR Value 1k\r\n");
    // The attribute does have a window record, but its justification is kWindowNotPlaced, and that
    // keeps the WINDOW line out of the file.
    ASSERT_NE(GetSymbolWindow(&*s, kAttrValue), nullptr);
    EXPECT_EQ(GetSymbolWindow(&*s, kAttrValue)->justify, kWindowNotPlaced);
    EXPECT_EQ(GetSymbolWindow(&*s, kAttrValue)->font, 2); // shown later on a sheet in the usual size

    // The pointer is set before the window is picked up, at the same point where the mouse press
    // then drops it, so the expected position is 24, -40.
    m_host.pointer = {24, -40};
    ASSERT_TRUE(table.Load(editor));
    table.ClickCell(2, 2);
    EXPECT_EQ(table.ClickCell(2, 2), AttributeTableSession::Click::AskConfirmation);
    EXPECT_EQ(table.Confirm(true), AttributeTableSession::Click::Place);
    editor.EndAttributeTable(1, table.SpriteAttributeId());
    editor.MouseDown({{24, -40}, 0});
    // A window placed for the first time is centred and keeps font 2 from the unplaced record.
    // Compared with the text before, the WINDOW line is the one difference.
    EXPECT_EQ(SymbolFileText(*s), L"Version 4\r\nSymbolType CELL\r\nWINDOW 3 24 -40 Center 2\r\n"
                                  L"SYMATTR Prefix R\r\nSYMATTR Value 1k\r\n");
}

TEST_F(SymbolSheetsTest, AttributeEditorShowsInstanceNamesAndRestoresOnCancel) {
    SymbolBuilder s;
    s.Attribute(kAttrPrefix, L"R")
        .Attribute(kAttrInstName, nullptr, 1, {0, 0})
        .Attribute(kAttrValue, L"1k", 2);
    SymbolEditor editor(&*s, &m_host, &m_measure);
    AttributeEditSession attr;
    // The index refers to the symbol's attribute array, so 1 is InstName and not a row of the
    // attribute table.
    attr.Load(editor, 1);
    EXPECT_EQ(attr.Fields().title, L"<InstName>");
    EXPECT_EQ(attr.Fields().value, L"Rnnn");
    EXPECT_FALSE(attr.Fields().editable);
    AttributeEditFields f = attr.Fields();
    f.choice = JustifyChoice::Top;
    f.vertical = true;
    // The instance name is shown but not editable, so this text has to be ignored while the
    // alignment from the same edit is applied.
    f.value = L"typed";
    attr.Edit(f);
    // Vertical adds 32 to a code, and a quarter turn changes which side reads as the top: vertical
    // Top is 32 + 1, the 1 being Left. Adding 32 to the plain Top code 4 would give 36, which is
    // VRight.
    EXPECT_EQ(s->attribute[1].window.justify, 33);
    EXPECT_EQ(s->attribute[1].value, nullptr);
    EXPECT_EQ(attr.Ok(), 1);
    editor.OnUndoStep();
    EXPECT_EQ(s->attribute[1].window.justify, 1);

    attr.Load(editor, 2);
    f = attr.Fields();
    // Blanks around the value are trimmed, and the edit is live, so Cancel() must restore the old
    // string and not merely drop the new one.
    f.value = L" 2k ";
    attr.Edit(f);
    EXPECT_STREQ(s->attribute[2].value, L"2k");
    EXPECT_EQ(attr.Cancel(), 0);
    EXPECT_STREQ(s->attribute[2].value, L"1k");
}

TEST_F(SymbolSheetsTest, TextAndLineStyleEditorsRestoreOnCancel) {
    SymbolBuilder s;
    s.Text({0, 0}, 48, 2, L"note").Line({0, 0}, {8, 8}, 1);
    SymbolEditor editor(&*s, &m_host, &m_measure);
    TextEditSession text;
    text.Load(editor, 0);
    // Justification 48 splits into 32 for vertical and 16 for centre.
    EXPECT_EQ(text.Fields().choice, JustifyChoice::Center);
    EXPECT_TRUE(text.Fields().vertical);
    TextEditFields f = text.Fields();
    f.font = 4;
    text.Edit(f);
    EXPECT_EQ(text.Ok(), 1);
    EXPECT_EQ(s->text[0].font, 4);
    editor.OnUndoStep();
    EXPECT_EQ(s->text[0].font, 2);
    text.Load(editor, -1);
    f = text.Fields();
    // Index -1 edits a text still to be placed. Blanks alone count as no text, so Ok() returns 0
    // where the edited text above returned 1.
    f.text = L"   ";
    text.Edit(f);
    EXPECT_EQ(text.Ok(), 0);

    LineStyleSession style;
    style.Load(editor, SymbolItemKind::Line, 0);
    EXPECT_EQ(style.Title(), L"Choose this Line's Line Style");
    style.Choose(3);
    EXPECT_EQ(s->line[0].style, 3);
    EXPECT_EQ(style.Cancel(), 0);
    EXPECT_EQ(s->line[0].style, 1);
    style.Load(editor, SymbolItemKind::Line, 0);
    // Accepting a style also makes it the current drawing style, beyond the one line that was
    // edited.
    style.Choose(4);
    EXPECT_EQ(style.Ok(), 1);
    EXPECT_EQ(CurrentDrawingLineStyle(), 4);
    // The current style is shared state reached through a reference and outlives this test, so it
    // is set to 2 again for tests that run later in the same process.
    CurrentDrawingLineStyle() = 2;
}

} // namespace
} // namespace tarvex
