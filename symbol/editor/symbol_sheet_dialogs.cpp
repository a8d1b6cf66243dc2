/*
 * Builds the symbol window's dialogs and connects their controls to editing sessions of the symbol
 * model. OpenSymbolSheet picks the sheet for a request, and its constructor or its Load fills the
 * controls from the session. From then on, user changes go from the controls into the session. The
 * shared base classes turn OK and Cancel into the session's Ok and Cancel, redraw the view and end
 * the sheet with the returned code. Where the editor has to go on afterwards, a handler given to
 * platform::BeginSheet passes it that code and the session's results. Sheets delete themselves on
 * closing, so handlers must read them before that.
 */
#include "symbol/editor/symbol_sheet_dialogs.h"

#include "platform/platform_painting.h"
#include "platform/sheets.h"
#include "symbol/editor/symbol_view.h"
#include "symbol/model/symbol_sheets.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QString>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace tarvex {

namespace {

QString Q(const std::wstring& text) { return QString::fromStdWString(text); }

// The font-size choice, indexed by size index.
QComboBox* FontCombo(QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("fontSize"));
    // The position in this list is the font index the sessions store, so 0 is 0.625x and 2 is
    // 1.5x. Reordering or inserting an entry would change the meaning of indexes already stored.
    for (const char* size : {"0.625x", "1.0x", "1.5x (default)", "2.0x", "2.5x", "3.5x", "5.0x", "7.0x"})
        combo->addItem(QString::fromLatin1(size));
    return combo;
}

// The base of every sheet: a window-modal dialog deleted when it ends, with OK
// and Cancel at the bottom calling the rules' Ok and Cancel.
class SymbolSheetDialog : public QDialog {
public:
    // The view is the dialog's parent, so Qt deletes an open sheet along with its view and m_view
    // stays valid for the sheet's whole life. Derived constructors add their controls to m_layout.
    SymbolSheetDialog(SymbolView& view, const char* objectName, const char* title) : QDialog(&view), m_view(view) {
        setObjectName(QString::fromLatin1(objectName));
        setWindowTitle(QString::fromLatin1(title));
        setAttribute(Qt::WA_DeleteOnClose);
        m_layout = new QVBoxLayout(this);
    }

protected:
    // Call this after the other controls are in m_layout, since the row is appended at the end. It
    // also sets m_ok, without which showEvent leaves the pointer alone.
    void AddButtons() {
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        m_ok = buttons->button(QDialogButtonBox::Ok);
        m_ok->setObjectName(QStringLiteral("okButton"));
        buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
        // The session finishes first, so the redraw shows its final state and EndSheet gets the
        // code that Ok returned.
        connect(buttons, &QDialogButtonBox::accepted, this, [this] {
            const int code = OnOK();
            m_view.Redraw();
            platform::EndSheet(this, code);
        });
        // The Cancel button goes through the virtual reject(), the same function QDialog calls for
        // Escape and for its close button, so OnCancel handles all three.
        connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
        m_layout->addWidget(buttons);
    }
    // Closing the sheet any other way (Escape, its close button) is Cancel.
    void reject() override {
        // QDialog::reject is not called here: the sheet ends through EndSheet with the session's
        // own code instead of the standard Rejected result.
        const int code = OnCancel();
        m_view.Redraw();
        platform::EndSheet(this, code);
    }
    virtual int OnOK() = 0;
    virtual int OnCancel() = 0;
    // The view redraws, and the window's title follows the change mark.
    void Changed() { m_view.Redraw(); }
    // With the RoboMouse preference the pointer goes to OK, and back where it was when the sheet ends.
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        // A dialog can get more than one show event. The m_pointerMoved test keeps a later one
        // from recording the OK button's position as the place to return to.
        if (!m_ok || m_pointerMoved || !g_roboMouse) return;
        m_pointerMoved = true;
        m_pointerBefore = QCursor::pos();
        AutoWarpMouseToCentre(*m_ok);
        // The connection is made only after the pointer was really moved, so a sheet shown without
        // the preference never touches the pointer when it finishes.
        connect(this, &QDialog::finished, this, [this] { QCursor::setPos(m_pointerBefore); });
    }

    SymbolView& m_view;
    QVBoxLayout* m_layout;
    // Null until AddButtons has run.
    QPushButton* m_ok = nullptr;
    bool m_pointerMoved = false;
    QPoint m_pointerBefore;
};

// A sheet over one editing session of the rules: Cancel is the session's Cancel
// and OK its Ok, with what the sheet does just before and after that Ok.
template <class Session> class SessionSheet : public SymbolSheetDialog {
protected:
    using SymbolSheetDialog::SymbolSheetDialog;
    // Hook for sheets that copy their controls into the session once more before its Ok.
    virtual void BeforeOk() {}
    // Hook that runs after the session's Ok but before the sheet ends, while the controls and the
    // session still exist.
    virtual void AfterOk() {}
    int OnOK() override {
        BeforeOk();
        // The code is kept before AfterOk runs, so the hook cannot change what the sheet ends
        // with.
        const int code = m_session.Ok();
        AfterOk();
        return code;
    }
    int OnCancel() override { return m_session.Cancel(); }

    // Default-constructed and empty until the derived sheet calls its Load, which must come before
    // the controls are filled from it.
    Session m_session;
};

// ---- Pin editor ----

class PinEditorSheet : public SessionSheet<PinEditSession> {
public:
    // Edits one pin through its name, order, offset, side and text direction. A negative pin index
    // stands for a new pin, which OpenSymbolSheet hands to the editor when the sheet ends.
    PinEditorSheet(SymbolView& view, std::int32_t pin) : SessionSheet(view, "pinEditor", "Pin") {
        auto* form = new QFormLayout;
        m_name = Field(form, "pinName", "Pin name:");
        m_order = Field(form, "pinOrder", "SpiceOrder:");
        m_offset = Field(form, "pinOffset", "Name offset:");
        m_layout->addLayout(form);
        auto* sides = new QHBoxLayout;
        m_group = new QButtonGroup(this);
        for (const auto& [choice, name, title] : kChoices) {
            auto* button = new QRadioButton(QString::fromLatin1(title), this);
            button->setObjectName(QString::fromLatin1(name));
            // The button's id is the numeric value of its JustifyChoice, which lets Show find the
            // button for a choice and Write turn the checked id back into one.
            m_group->addButton(button, static_cast<int>(choice));
            sides->addWidget(button);
        }
        m_layout->addLayout(sides);
        m_vertical = new QCheckBox(QStringLiteral("Vertical text"), this);
        m_vertical->setObjectName(QStringLiteral("pinVertical"));
        m_layout->addWidget(m_vertical);
        AddButtons();
        m_session.Load(view.Editor(), pin);
        Show(m_session.Fields());
        // textEdited, idClicked and clicked are sent for user actions and not for setText or
        // setChecked, so filling the controls in Show never writes back to the session.
        for (QLineEdit* field : {m_name, m_order, m_offset}) connect(field, &QLineEdit::textEdited, this, [this] { Write(); });
        connect(m_group, &QButtonGroup::idClicked, this, [this] { Write(); });
        connect(m_vertical, &QCheckBox::clicked, this, [this] { Write(); });
    }
    const PinEditSession& Session() const { return m_session; }

private:
    // Each entry holds the choice, the button's object name and its visible title; the radio
    // buttons appear in this order.
    static constexpr std::array<std::tuple<JustifyChoice, const char*, const char*>, 5> kChoices = {{
        {JustifyChoice::Top, "pinTop", "Top"},
        {JustifyChoice::Bottom, "pinBottom", "Bottom"},
        {JustifyChoice::Left, "pinLeft", "Left"},
        {JustifyChoice::Right, "pinRight", "Right"},
        {JustifyChoice::Invisible, "pinInvisible", "Not shown"},
    }};

    QLineEdit* Field(QFormLayout* form, const char* name, const char* label) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(name));
        form->addRow(QString::fromLatin1(label), field);
        return field;
    }
    void Show(const PinEditFields& f) {
        m_name->setText(Q(f.name));
        m_order->setText(Q(f.spiceOrder));
        m_offset->setText(Q(f.offset));
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while
        // all buttons are cleared. If the choice has no button, none stays checked.
        m_group->setExclusive(false);
        for (QAbstractButton* button : m_group->buttons()) button->setChecked(false);
        m_group->setExclusive(true);
        if (QAbstractButton* chosen = m_group->button(static_cast<int>(f.choice))) chosen->setChecked(true);
        m_vertical->setChecked(f.vertical);
    }
    // Sends all the controls to the session at once, whichever of them changed, so the session
    // receives a complete set of fields each time.
    void Write() {
        PinEditFields f;
        f.name = m_name->text().toStdWString();
        f.spiceOrder = m_order->text().toStdWString();
        f.offset = m_offset->text().toStdWString();
        // checkedId is -1 when no button is checked; that becomes Unchanged instead of being cast
        // to a choice.
        f.choice = m_group->checkedId() >= 0 ? static_cast<JustifyChoice>(m_group->checkedId()) : JustifyChoice::Unchanged;
        f.vertical = m_vertical->isChecked();
        m_session.Edit(f);
        Changed();
    }
    // OK writes the controls even if the user changed nothing, so the session's Ok works on
    // exactly what the sheet shows.
    void BeforeOk() override { Write(); }

    QLineEdit *m_name, *m_order, *m_offset;
    QButtonGroup* m_group;
    QCheckBox* m_vertical;
};

// ---- Pin table ----

class PinTableSheet : public SessionSheet<PinTableSession> {
public:
    // Lists the pins with their name and SpiceOrder. The constructor only builds the empty table;
    // Load must follow before the sheet is shown.
    explicit PinTableSheet(SymbolView& view) : SessionSheet(view, "pinTableEditor", "Pin Table") {
        m_table = new QTableWidget(this);
        m_table->setObjectName(QStringLiteral("pinTable"));
        m_table->setColumnCount(2);
        m_table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("SpiceOrder")});
        m_table->horizontalHeader()->setSectionsClickable(true);
        m_table->horizontalHeader()->setStretchLastSection(true);
        m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        m_layout->addWidget(m_table);
        AddButtons();
        resize(360, 420);
        // A header click sorts (always ascending) instead of selecting the column.
        disconnect(m_table->horizontalHeader(), &QHeaderView::sectionPressed, m_table, nullptr);
        connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
            // Sorting happens in the session, not in the widget, so table row n remains session
            // row n and SetCell can use the item's row directly.
            m_session.SortByColumn(column);
            m_table->horizontalHeader()->setSortIndicatorShown(true);
            m_table->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
            Reload();
        });
        connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
            // Filling the table with setItem sends itemChanged as well; without this test Reload
            // would write each cell back and call itself again.
            if (m_loading) return;
            m_session.SetCell(static_cast<std::size_t>(item->row()), item->column(), item->text().toStdWString());
            // The reload shows the text as the session holds it after the edit. It replaces every
            // item, including the one passed in, so item must not be used after this call.
            Reload();
        });
    }
    // Returns false when the session has nothing to load; Loaded then deletes the sheet before it
    // is ever shown.
    bool Load() {
        if (!m_session.Load(m_view.Editor())) return false;
        Reload();
        return true;
    }

private:
    // Rebuilds both columns from the session. setItem takes ownership of the new item and deletes
    // the one it replaces.
    void Reload() {
        m_loading = true;
        m_table->setRowCount(static_cast<int>(m_session.RowCount()));
        for (std::size_t row = 0; row < m_session.RowCount(); ++row)
            for (int column = 0; column < 2; ++column)
                m_table->setItem(static_cast<int>(row), column, new QTableWidgetItem(Q(m_session.Cell(row, column))));
        m_loading = false;
    }
    void AfterOk() override { Changed(); }

    QTableWidget* m_table;
    // True only while Reload fills the table, so that itemChanged can tell a user's edit from a
    // refill.
    bool m_loading = false;
};

// ---- Justification, vertical and font controls of the attribute and text editors ----

struct TextControls {
    QComboBox* justify = nullptr;
    QCheckBox* vertical = nullptr;
    QComboBox* font = nullptr;
    // Runs parallel to the rows of justify: choices[i] is what row i means. The sheets offer
    // different lists, so Bottom is row 5 in the attribute editor but row 4 in the text editor.
    std::vector<JustifyChoice> choices;

    // Call once per object: a second call would append to choices while the new combo box starts
    // empty, and rows and choices would no longer match.
    void Build(QWidget* parent, QLayout* layout, std::vector<std::pair<JustifyChoice, const char*>> items) {
        auto* row = new QHBoxLayout;
        justify = new QComboBox(parent);
        justify->setObjectName(QStringLiteral("justification"));
        for (const auto& [choice, title] : items) {
            choices.push_back(choice);
            justify->addItem(QString::fromLatin1(title));
        }
        vertical = new QCheckBox(QStringLiteral("Vertical text"), parent);
        vertical->setObjectName(QStringLiteral("verticalText"));
        font = FontCombo(parent);
        row->addWidget(new QLabel(QStringLiteral("Justification:"), parent));
        row->addWidget(justify);
        row->addWidget(vertical);
        row->addWidget(new QLabel(QStringLiteral("Font size:"), parent));
        row->addWidget(font);
        // The cast is unchecked, so the layout passed in must be a QBoxLayout, as the sheets'
        // QVBoxLayout is.
        static_cast<QBoxLayout*>(layout)->addLayout(row);
    }
    // A choice missing from the list, or a font index outside it, leaves the combo box on its
    // current row, which is the first one in a freshly built box.
    void Show(JustifyChoice choice, bool isVertical, std::int32_t fontIndex) {
        for (std::size_t i = 0; i < choices.size(); ++i)
            if (choices[i] == choice) justify->setCurrentIndex(static_cast<int>(i));
        vertical->setChecked(isVertical);
        if (fontIndex >= 0 && fontIndex < font->count()) font->setCurrentIndex(fontIndex);
    }
    // Turns the selected row back into its choice; with no row selected (index -1) the answer is
    // Unchanged.
    JustifyChoice Choice() const {
        const int i = justify->currentIndex();
        return i >= 0 && i < static_cast<int>(choices.size()) ? choices[static_cast<std::size_t>(i)] : JustifyChoice::Unchanged;
    }
    // Connects only signals sent for user actions, so Show can set the controls without running
    // the slot. The slot takes no arguments, and Qt drops the ones the signals carry.
    template <class Slot> void OnChange(QObject* owner, Slot slot) {
        QObject::connect(justify, &QComboBox::activated, owner, slot);
        QObject::connect(font, &QComboBox::activated, owner, slot);
        QObject::connect(vertical, &QCheckBox::clicked, owner, slot);
    }
};

// ---- Attribute editor ----

class AttributeEditorSheet : public SessionSheet<AttributeEditSession> {
public:
    // Edits one attribute's value and the way its text is shown. The value is read-only when the
    // session says it is not editable, while justification, direction and font can still be
    // changed.
    AttributeEditorSheet(SymbolView& view, std::int32_t attribute)
        : SessionSheet(view, "attributeEditor", "Attribute") {
        m_title = new QLabel(this);
        m_title->setObjectName(QStringLiteral("attributeName"));
        m_value = new QLineEdit(this);
        m_value->setObjectName(QStringLiteral("attributeValue"));
        m_layout->addWidget(m_title);
        m_layout->addWidget(m_value);
        m_controls.Build(this, m_layout, {{JustifyChoice::Invisible, "Invisible"}, {JustifyChoice::Left, "Left"},
                                          {JustifyChoice::Right, "Right"}, {JustifyChoice::Center, "Center"},
                                          {JustifyChoice::Top, "Top"}, {JustifyChoice::Bottom, "Bottom"}});
        AddButtons();
        m_session.Load(view.Editor(), attribute);
        const AttributeEditFields& f = m_session.Fields();
        m_title->setText(Q(f.title));
        m_value->setText(Q(f.value));
        m_value->setReadOnly(!f.editable);
        m_controls.Show(f.choice, f.vertical, f.font);
        connect(m_value, &QLineEdit::textEdited, this, [this] { Write(); });
        m_controls.OnChange(this, [this] { Write(); });
    }

private:
    void Write() {
        // Starts from the session's current fields so that the parts without a control here, such
        // as the title, go back unchanged.
        AttributeEditFields f = m_session.Fields();
        // A read-only value is left as the session has it and is not read back from the line edit.
        if (f.editable) f.value = m_value->text().toStdWString();
        f.choice = m_controls.Choice();
        f.vertical = m_controls.vertical->isChecked();
        f.font = m_controls.font->currentIndex();
        m_session.Edit(f);
        Changed();
    }

    QLabel* m_title;
    QLineEdit* m_value;
    TextControls m_controls;
};

// ---- Attribute table ----

class AttributeTableSheet : public SessionSheet<AttributeTableSession> {
public:
    // Shows a fixed number of attribute rows, of which only the Value column is edited in place.
    // Clicks go to the session, which answers with the action the sheet has to carry out.
    explicit AttributeTableSheet(SymbolView& view)
        : SessionSheet(view, "attributeTable", "Symbol Attributes") {
        m_table = new QTableWidget(kSymbolAttributeRows, 3, this);
        m_table->setObjectName(QStringLiteral("attributeRows"));
        m_table->setHorizontalHeaderLabels({QStringLiteral("Attribute"), QStringLiteral("Value"), QStringLiteral("Shown")});
        m_table->horizontalHeader()->setStretchLastSection(false);
        m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_table->setSelectionMode(QAbstractItemView::SingleSelection);
        m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        m_description = new QLabel(this);
        m_description->setObjectName(QStringLiteral("attributeDescription"));
        m_description->setWordWrap(true);
        m_layout->addWidget(m_table);
        m_layout->addWidget(m_description);
        AddButtons();
        resize(560, 380);
        connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
            // Only the Value column holds user text; changes in the other columns, and those made
            // by Reload, are ignored.
            if (m_loading || item->column() != 1) return;
            m_session.SetValue(item->row(), item->text().toStdWString());
            Changed();
        });
        connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int column) { Clicked(row, column); });
        // The row is -1 when the table has no current cell, and the description is then cleared.
        connect(m_table, &QTableWidget::currentCellChanged, this,
                [this](int row) { m_description->setText(row >= 0 ? Q(m_session.Description(row)) : QString()); });
    }
    bool Load() {
        if (!m_session.Load(m_view.Editor())) return false;
        Reload();
        return true;
    }
    std::int32_t SpriteAttributeId() const { return m_session.SpriteAttributeId(); }

private:
    void Reload() {
        m_loading = true;
        for (int row = 0; row < kSymbolAttributeRows; ++row)
            for (int column = 0; column < 3; ++column) {
                auto* item = new QTableWidgetItem(Q(m_session.Cell(row, column)));
                // Columns 0 and 2 lose the editable flag, so a double click or the edit key opens
                // a cell editor only in the Value column.
                if (column != 1) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                m_table->setItem(row, column, item);
            }
        m_loading = false;
    }
    void Clicked(int row, int column) {
        Act(m_session.ClickCell(row, column), row);
    }
    // Carries out the session's answer to a click or to the confirmation. With AskConfirmation the
    // path is Clicked, Act, Ask and, after the reply, Act again with what Confirm returned.
    void Act(AttributeTableSession::Click what, int row) {
        switch (what) {
        // The editor opens in the Value column whichever column of the row was clicked.
        case AttributeTableSession::Click::EditValue: m_table->editItem(m_table->item(row, 1)); break;
        case AttributeTableSession::Click::Toggled: Reload(); Changed(); break;
        case AttributeTableSession::Click::AskConfirmation: Ask(row); break;
        // Ends the sheet with code 1 directly, without going through OnOK. OpenSymbolSheet's
        // handler then passes that code and the attribute id to the editor's EndAttributeTable.
        case AttributeTableSession::Click::Place: platform::EndSheet(this, 1); break;
        case AttributeTableSession::Click::Nothing: break;
        }
    }
    // The table closes so that the window can be placed: the edits made so far stay.
    void Ask(int row) {
        auto* question = new QMessageBox(QMessageBox::Question, QStringLiteral("Tarvex"),
                                         QStringLiteral("Close the attribute table, keeping its edits, and place this "
                                                        "attribute's text on the symbol?"),
                                         QMessageBox::Yes | QMessageBox::No, this);
        question->setObjectName(QStringLiteral("confirmEditsSheet"));
        question->setAttribute(Qt::WA_DeleteOnClose);
        platform::BeginSheet(question, this, [this, question, row](int) {
            // Anything other than the Yes button counts as a refusal. The box deletes itself on
            // closing, so its clicked button has to be read in this handler. The row is captured
            // because the reply arrives after Ask has returned.
            Act(m_session.Confirm(question->clickedButton() == question->button(QMessageBox::Yes)), row);
        });
    }
    void AfterOk() override { Changed(); }

    QTableWidget* m_table;
    QLabel* m_description;
    bool m_loading = false;
};

// ---- Text editor ----

class TextEditorSheet : public SessionSheet<TextEditSession> {
public:
    // Edits one text of the symbol. A negative index means a new text, which the editor places
    // only after the sheet has ended.
    TextEditorSheet(SymbolView& view, std::int32_t text) : SessionSheet(view, "symbolTextEditor", "Text") {
        m_text = new QLineEdit(this);
        m_text->setObjectName(QStringLiteral("textString"));
        m_layout->addWidget(m_text);
        m_controls.Build(this, m_layout, {{JustifyChoice::Left, "Left"}, {JustifyChoice::Right, "Right"},
                                          {JustifyChoice::Center, "Center"}, {JustifyChoice::Top, "Top"},
                                          {JustifyChoice::Bottom, "Bottom"}});
        AddButtons();
        m_session.Load(view.Editor(), text);
        const TextEditFields& f = m_session.Fields();
        m_text->setText(Q(f.text));
        m_controls.Show(f.choice, f.vertical, f.font);
        // The text field takes the focus so that the user can type at once.
        m_text->setFocus();
        connect(m_text, &QLineEdit::textEdited, this, [this] { Write(); });
        m_controls.OnChange(this, [this] { Write(); });
    }
    const TextEditSession& Session() const { return m_session; }

private:
    // Builds the fields afresh from the controls, so text, justification, direction and font
    // always reach the session together.
    void Write() {
        TextEditFields f;
        f.text = m_text->text().toStdWString();
        f.choice = m_controls.Choice();
        f.vertical = m_controls.vertical->isChecked();
        f.font = m_controls.font->currentIndex();
        m_session.Edit(f);
        Changed();
    }
    void BeforeOk() override { Write(); }

    QLineEdit* m_text;
    TextControls m_controls;
};

// ---- Line-style editor ----

class LineStyleSheet : public SessionSheet<LineStyleSession> {
public:
    // Chooses the line style of one shape, named by its kind and its index within that kind.
    LineStyleSheet(SymbolView& view, SymbolItemKind shape, std::int32_t index)
        : SessionSheet(view, "lineStyleEditor", "Line Style") {
        m_title = new QLabel(QStringLiteral("Choose the Line Style"), this);
        m_title->setObjectName(QStringLiteral("lineStyleTitle"));
        m_combo = new QComboBox(this);
        m_combo->setObjectName(QStringLiteral("lineStyle"));
        // The row number is the style number given to the session: 0 is Solid, 3 is Dash Dot. The
        // order must therefore not change.
        for (const char* style : {"Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot"})
            m_combo->addItem(QString::fromLatin1(style));
        m_layout->addWidget(m_title);
        m_layout->addWidget(m_combo);
        AddButtons();
        m_session.Load(view.Editor(), shape, index);
        // The default title stays when the session supplies none.
        if (!m_session.Title().empty()) m_title->setText(Q(m_session.Title()));
        // A style outside the list is shown as Solid. This only sets the combo box; the session's
        // style changes when the user picks a row.
        m_combo->setCurrentIndex(m_session.Style() >= 0 && m_session.Style() < m_combo->count() ? m_session.Style() : 0);
        connect(m_combo, &QComboBox::activated, this, [this](int index) {
            if (index < 0) return;
            m_session.Choose(index);
            Changed();
        });
    }

private:
    QLabel* m_title;
    QComboBox* m_combo;
};

// A table sheet its Load filled; null, the sheet gone, when there is nothing to show (no pins, no symbol).
template <class Sheet> Sheet* Loaded(Sheet* sheet) {
    // On failure the sheet is deleted directly, which is fine because it has not been shown yet;
    // its destructor also removes it from the view's children.
    if (sheet->Load()) return sheet;
    delete sheet;
    return nullptr;
}

} // namespace

QDialog* OpenSymbolSheet(SymbolView& view, const SymbolSheetRequest& request) {
    QWidget* window = view.window();
    SymbolEditor& editor = view.Editor();
    switch (request.sheet) {
    case SymbolSheet::PinEditor: {
        auto* sheet = new PinEditorSheet(view, request.item);
        // Kept by value for the handler, because request is a reference that need not outlive this
        // call while the sheet ends much later.
        const bool newPin = request.item < 0;
        platform::BeginSheet(sheet, window, [&editor, sheet, newPin](int code) {
            // Only a new pin goes on to placement; edits to an existing pin are already in the
            // session. The code goes along so that the editor can tell how the sheet ended.
            if (newPin) editor.EndPlacePin(code, sheet->Session().PinData());
        });
        return sheet;
    }
    case SymbolSheet::PinTable: {
        auto* sheet = Loaded(new PinTableSheet(view));
        if (!sheet) return nullptr;
        platform::BeginSheet(sheet, window, nullptr);
        return sheet;
    }
    case SymbolSheet::AttributeEditor: {
        auto* sheet = new AttributeEditorSheet(view, request.item);
        platform::BeginSheet(sheet, window, nullptr);
        return sheet;
    }
    case SymbolSheet::AttributeTable: {
        auto* sheet = Loaded(new AttributeTableSheet(view));
        if (!sheet) return nullptr;
        platform::BeginSheet(sheet, window, [&editor, sheet](int code) {
            // The sheet is still read here, so the handler has to run before the sheet deletes
            // itself.
            editor.EndAttributeTable(code, sheet->SpriteAttributeId());
        });
        return sheet;
    }
    case SymbolSheet::TextEditor: {
        auto* sheet = new TextEditorSheet(view, request.item);
        const bool newText = request.item < 0;
        platform::BeginSheet(sheet, window, [&editor, sheet, newText](int code) {
            const TextEditSession& s = sheet->Session();
            if (newText) editor.EndPlaceText(code, s.NewText(), s.NewJustify(), s.NewFont());
        });
        return sheet;
    }
    case SymbolSheet::LineStyleEditor: {
        auto* sheet = new LineStyleSheet(view, request.shape, request.item);
        platform::BeginSheet(sheet, window, nullptr);
        return sheet;
    }
    }
    // Reached only for a request value that matches none of the cases.
    return nullptr;
}

} // namespace tarvex
