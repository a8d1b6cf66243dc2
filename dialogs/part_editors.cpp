/*
 * Shows the property editors for passive parts and the database browsers they open. An editor
 * loads the component's attributes into its values, keeps a copy as the original, and on OK reads
 * the fields back and derives its code from the two. A browser loads a database, lists rows of it,
 * and on OK writes the selected row through m_owner into the editor's values. The editor then
 * shows these values and accepts itself, so picking a part also finishes the edit. The base
 * classes hold this sequence, and the derived classes supply columns, filters, sort order and
 * fields.
 */
#include "dialogs/part_editors.h"

#include "documents/data/component_table_rules.h"
#include "documents/data/part_attributes.h"
#include "frontend/base/numbers.h"
#include "frontend/base/start_up_state.h"
#include "platform/alerts.h"
#include "schematic/model/attribute_table.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QWidget>

#include <cmath>

namespace tarvex {

namespace {

QString PartText(const std::wstring& text) { return QString::fromStdWString(text); }
std::wstring PartFieldText(const QLineEdit* field) { return field->text().toStdWString(); }

QStringList ColumnTitles(ComponentKind kind) {
    QStringList titles;
    for (const ComponentColumn& column : ComponentColumns(kind)) titles << QString::fromWCharArray(column.title);
    return titles;
}

// A column outside the kind's list gives an empty cell instead of reading past its end.
QString ColumnCell(ComponentKind kind, const ComponentRow& row, int column) {
    const auto& columns = ComponentColumns(kind);
    return column >= 0 && static_cast<std::size_t>(column) < columns.size() ? PartText(row.text[columns[column].field])
                                                                            : QString();
}

// Shows the texts without letting each one re-check the identity on the way.
void SetFields(std::initializer_list<std::pair<QLineEdit*, const std::wstring*>> fields) {
    for (const auto& [field, text] : fields) {
        // QLineEdit raises textChanged for setText too, so an unblocked call would compare a
        // mixture of new and old fields. Editors that check an identity call CheckMfgPN themselves
        // once all the texts are in.
        const QSignalBlocker quiet(field);
        field->setText(PartText(*text));
    }
}

} // namespace

QTableWidget* NewPickTable(QWidget* parent, const QStringList& headers) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(QStringLiteral("partTable"));
    table->setHorizontalHeaderLabels(headers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->setMinimumSize(760, 320);
    return table;
}

// The current row alone is not enough: a table can keep a current cell whose selection has been
// cleared. The row must also be selected and lie within the caller's records, so the result can
// index them directly; otherwise it is -1.
int PickedRow(const QTableWidget* table, std::size_t rows) {
    const int row = table->currentRow();
    return row >= 0 && static_cast<std::size_t>(row) < rows && table->item(row, 0) &&
                   table->item(row, 0)->isSelected()
               ? row
               : -1;
}

// A row outside the table, such as -1 from a search without a match, leaves nothing selected.
void PickRow(QTableWidget* table, int row) {
    table->clearSelection();
    if (row < 0 || row >= table->rowCount()) return;
    table->selectRow(row);
    table->scrollToItem(table->item(row, 0));
}

// ---- PartBrowser ----

PartBrowser::PartBrowser(QWidget* parent, const char* objectName, const QStringList& headers, bool withListAll)
    : SmallSheet(parent, objectName) {
    setWindowTitle(QStringLiteral("Select a Part"));
    m_tableView = NewPickTable(this, headers);
    connect(m_tableView->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        OnHeaderClicked(column);
    });
    // A double click first makes its row the current selection, so OnOK takes that row.
    connect(m_tableView, &QTableWidget::cellDoubleClicked, this, [this] { OnOK(); });
    AddContent(m_tableView);
    if (withListAll) {
        m_listAll = new QCheckBox(QStringLiteral("List all parts in the database"), this);
        m_listAll->setObjectName(QStringLiteral("listAll"));
        connect(m_listAll, &QCheckBox::clicked, this, [this] { ClickedListAll(); });
        AddContent(m_listAll);
    }
    AddButton(QStringLiteral("Cancel"), "cancelButton", 0);
    m_OKbutton = AddOKButton([this] { OnOK(); });
    // finished follows done with any code, so the rows are released after OK and Cancel alike.
    // Whatever is needed from m_rows has to be taken before done is called.
    connect(this, &QDialog::finished, this, [this] { DestroyData(); });
}

int PartBrowser::SelectedRow() const {
    return PickedRow(m_tableView, m_rows.size());
}

void PartBrowser::DestroyData() {
    m_rows.clear();
    m_tableView->setRowCount(0);
}

// Puts m_rows on screen, or reports that there are none and ends the sheet with 0. A false result
// tells the caller to stop before it tries to select a row.
bool PartBrowser::ShowRows(const wchar_t* emptyMessage) {
    if (m_rows.empty()) {
        platform::ShowAlert(emptyMessage);
        // The closing is queued so that it runs from the event loop, after the caller that is
        // still filling the sheet has returned.
        QMetaObject::invokeMethod(this, [this] { done(0); }, Qt::QueuedConnection);
        return false;
    }
    // The box shows whether the list is the whole database, so a filter that happens to let every
    // record through ticks it too. setChecked does not raise clicked, so ClickedListAll is not run
    // from here.
    if (m_listAll) m_listAll->setChecked(m_rows.size() == m_records);
    Reload();
    LayOutColumns();
    return true;
}

// Rebuilds the table so that row r shows m_rows[r]. SelectedRow relies on this match, so any
// change to the order or content of m_rows needs a Reload, and sorting must be done on m_rows
// rather than by the table widget. The selection is lost and callers restore it.
void PartBrowser::Reload() {
    const QSignalBlocker quiet(m_tableView);
    m_tableView->clearSelection();
    m_tableView->setRowCount(static_cast<int>(m_rows.size()));
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r)
        for (int c = 0; c < m_tableView->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(Cell(m_rows[r], c));
            // The table takes ownership of the item and deletes the one it replaces.
            m_tableView->setItem(r, c, item);
        }
}

void PartBrowser::SelectRow(int row) {
    PickRow(m_tableView, row);
}

// Drops the old rows, loads the standard file into the given database and notes its full record
// count, which the list-all logic compares with the rows shown. The message is kept because
// ClickedListAll may need it later.
ComponentDatabase& PartBrowser::LoadDatabase(ComponentDatabase& database, std::size_t standardFile,
                                             const wchar_t* emptyMessage) {
    DestroyData();
    m_emptyMessage = emptyMessage;
    LoadComponentDatabase(database, g_standardFilePaths[standardFile].c_str());
    m_records = database.rows.size();
    return database;
}

// Returns a copy, because sorting or replacing m_rows would leave an index or reference pointing
// at another record. Without a selection the record is empty.
ComponentRow PartBrowser::SelectedRecord() const {
    const int selected = SelectedRow();
    return selected >= 0 ? m_rows[selected] : ComponentRow{};
}

// The selected record may move, say from row 2 to row 7, so it is remembered by content and looked
// up again after the rows have been sorted and shown.
void PartBrowser::OnHeaderClicked(int column) {
    const ComponentRow remembered = SelectedRecord();
    SortRows(column);
    Reload();
    Reselect(remembered);
}

void PartBrowser::ClickedListAll() {
    // The click has already flipped the box when this runs. If all records are listed, 40 of 40
    // for example, the box is ticked again and nothing is reloaded, so unticking does not bring
    // back the filtered list.
    if (m_rows.size() == m_records) {
        m_listAll->setChecked(true);
        return;
    }
    const ComponentRow remembered = SelectedRecord();
    m_rows = AllRows();
    if (!ShowRows(m_emptyMessage)) return;
    Reselect(remembered);
}

// With no row selected, OK ends with 0 just like Cancel and the owner is left alone. The row is
// handed over before done, since finished empties m_rows.
void PartBrowser::OnOK() {
    const int selected = SelectedRow();
    if (selected >= 0) TakeSelectedRow(m_rows[selected]);
    done(selected >= 0 ? 1 : 0);
}

QWidget* PartBrowser::AutoPositionTarget() const { return m_OKbutton; }

void PartBrowser::resizeEvent(QResizeEvent* event) {
    SmallSheet::resizeEvent(event);
    LayOutColumns();
}

// Spreads the visible width over the columns by the fractions in m_shares. It runs after the rows
// are shown and on each resize, and does nothing while the viewport has no width.
void PartBrowser::LayOutColumns() {
    const int visible = m_tableView->viewport()->width();
    if (visible <= 0) return;
    // One column takes the whole width; several leave a small margin.
    const double width = m_shares.size() == 1 ? visible : visible - 9;
    // The loop stops at the shorter of the shares and the columns. With several columns a viewport
    // 759 wide leaves 750, and a share of 0.13 gives 97.5, cut to 97; rounding down keeps the sum
    // within the width.
    for (std::size_t c = 0; c < m_shares.size() && static_cast<int>(c) < m_tableView->columnCount(); ++c)
        m_tableView->setColumnWidth(static_cast<int>(c), static_cast<int>(std::floor(width * m_shares[c])));
}

// ---- CatalogBrowser ----

CatalogBrowser::CatalogBrowser(QWidget* parent, const char* objectName, const QStringList& headers,
                               bool withListAll, ComponentKind kind, std::size_t pnField,
                               std::size_t mfgField)
    : PartBrowser(parent, objectName, headers, withListAll), m_kind(kind), m_pnField(pnField),
      m_mfgField(mfgField) {}

QString CatalogBrowser::Cell(const ComponentRow& row, int column) const {
    return ColumnCell(m_kind, row, column);
}

void CatalogBrowser::SortRows(int column) {
    SortByColumn(m_kind, m_rows, static_cast<std::size_t>(column));
}

// Part number and manufacturer identify the record again wherever the sort or the full list has
// put it.
void CatalogBrowser::Reselect(const ComponentRow& remembered) {
    SelectPart(remembered.text[m_pnField], remembered.text[m_mfgField]);
}

void CatalogBrowser::SelectPart(const std::wstring& pn, const std::wstring& mfg) {
    SelectRow(FindPartRow(m_rows, m_pnField, m_mfgField, pn, mfg));
}

// ---- SelectInductor and SelectBead ----

SelectInductor::SelectInductor(QWidget* parent, const char* objectName)
    : CatalogBrowser(parent, objectName,
                     std::string(objectName) == "SelectBead"
                         ? QStringList{QStringLiteral("L [\u00B5H]"), QStringLiteral("Mfg"),
                                       QStringLiteral("Part No."), QStringLiteral("Rser [\u03A9]"),
                                       QStringLiteral("Ipk [A]"), QStringLiteral("Z@100MHz [\u03A9]"),
                                       QStringLiteral("Zmax [\u03A9]"), QStringLiteral("F@Zmax [MHz]")}
                         : ColumnTitles(ComponentKind::Inductor),
                     std::string(objectName) != "SelectBead", ComponentKind::Inductor, kIndPN, kIndMfg) {
    // The object name tells the two browsers apart because a SelectBead is not yet built while
    // this constructor runs, so virtual calls could not reach it. The shares add up to 1 in both
    // sets; the bead set has eight entries to match its eight headers. A bead browser also has no
    // list-all box, which leaves m_listAll unset.
    m_shares = std::string(objectName) == "SelectBead" ? std::vector<double>{0.11, 0.20, 0.15, 0.10, 0.10, 0.10, 0.10, 0.14}
                                                       : std::vector<double>{0.13, 0.20, 0.21, 0.10, 0.12, 0.10, 0.14};
}

void SelectInductor::UpdateGUIfromData() {
    ComponentDatabase& database =
        LoadDatabase(InductorDatabase(), kStandardInd, L"No Inductors Found in Database!");
    // The owner's present values decide which records are listed. Without an owner the list is
    // empty and ShowRows ends the sheet.
    m_rows = m_owner ? InductorBrowserRows(database, *m_owner) : ComponentRows{};
    if (!ShowRows(m_emptyMessage)) return;
    // The part already in use is selected if it is among the listed rows.
    if (m_owner) SelectPart(m_owner->pn, m_owner->mfg);
}

// The filter gets zero for each criterion. The box stays ticked afterwards only if the result has
// as many rows as the database.
ComponentRows SelectInductor::AllRows() const { return FilterInductors(InductorDatabase(), 0, 0, 0, 0, 0, 0, 0); }

void SelectInductor::TakeSelectedRow(const ComponentRow& row) {
    if (m_owner) TakeInductorRow(row, *m_owner);
}

SelectBead::SelectBead(QWidget* parent) : SelectInductor(parent, "SelectBead") {}

// Unlike the inductor list, this one does not depend on the owner, who only decides which row is
// selected at the start.
void SelectBead::UpdateGUIfromData() {
    ComponentDatabase& database =
        LoadDatabase(BeadDatabase(), kStandardBead, L"No Ferrite Beads Found in Database!");
    m_rows = BeadBrowserRows(database);
    if (!ShowRows(m_emptyMessage)) return;
    if (m_owner) SelectPart(m_owner->pn, m_owner->mfg);
}

// Bead records use the inductor field indexes, but four of the columns are worked out from the row
// rather than read from it. The cases must follow the header order given in the SelectInductor
// constructor.
QString SelectBead::Cell(const ComponentRow& row, int column) const {
    switch (column) {
    case 0: return PartText(row.text[kIndL]);
    case 1: return PartText(row.text[kIndMfg]);
    case 2: return PartText(row.text[kIndPN]);
    case 3: return PartText(BeadRowRser(row));
    case 4: return PartText(row.text[kIndIpk]);
    case 5: return PartText(BeadRowZ100(row));
    case 6: return PartText(BeadRowZmax(row));
    case 7: return PartText(BeadRowZmaxFrequency(row));
    default: return QStringLiteral("--");
    }
}

void SelectBead::SortRows(int column) {
    // Sort keys count from 1, so a click on the first header, column 0, promotes key 1.
    // SortBeadRows is not told the column, so the promotion has to come first.
    PromoteBeadSortKey(column + 1);
    SortBeadRows(m_rows);
}

// ---- SelectCapacitor ----

SelectCapacitor::SelectCapacitor(QWidget* parent)
    : CatalogBrowser(parent, "SelectCapacitor", ColumnTitles(ComponentKind::Capacitor), true,
                     ComponentKind::Capacitor, kCapPN, kCapMfg) {
    // Eight fractions that add up to 1, in the order of the capacitor columns.
    m_shares = {0.12, 0.16, 0.16, 0.16, 0.10, 0.10, 0.10, 0.10};
}

void SelectCapacitor::UpdateGUIfromData() {
    ComponentDatabase& database =
        LoadDatabase(CapacitorDatabase(), kStandardCap, L"No Capacitors Found in Database!");
    m_rows = m_owner ? CapacitorBrowserRows(database, *m_owner) : ComponentRows{};
    if (!ShowRows(m_emptyMessage)) return;
    if (m_owner) SelectPart(m_owner->pn, m_owner->mfg);
}

ComponentRows SelectCapacitor::AllRows() const { return FilterCapacitors(CapacitorDatabase(), 0, 0, 0, 0, 0, 0, 0); }

// Writes through m_owner, which is the editor's own values when the editor opened the browser.
void SelectCapacitor::TakeSelectedRow(const ComponentRow& row) {
    if (m_owner) TakeCapacitorRow(row, *m_owner);
}

// ---- SelectResistor ----

SelectResistor::SelectResistor(QWidget* parent)
    : PartBrowser(parent, "SelectResistor", {QStringLiteral("R [\u03A9]")}, true) {
    m_shares = {1.0};
}

void SelectResistor::UpdateGUIfromData() {
    ComponentDatabase& database =
        LoadDatabase(ResistorDatabase(), kStandardRes, L"No Resistors Found in Database!");
    // The owner here is just the resistance text. A missing owner counts as an empty text and
    // still gives a list, whereas the inductor and capacitor browsers then show none.
    const std::wstring R = m_owner ? *m_owner : std::wstring();
    m_rows = ResistorBrowserRows(database, R);
    if (!ShowRows(m_emptyMessage)) return;
    // The row is looked up by numeric value, not by comparing texts.
    SelectRow(FindResistanceRow(m_rows, ParseFieldNumber(R.c_str())));
}

QString SelectResistor::Cell(const ComponentRow& row, int) const { return PartText(row.text[kResR]); }

void SelectResistor::SortRows(int) {
    // Each header click reverses the order: a direction of 1 becomes -1 and the next click
    // restores 1. The direction is kept outside this object, so it outlasts the sheet.
    ResistorSortDirection() = -ResistorSortDirection();
    SortResistorRows(m_rows);
}

ComponentRows SelectResistor::AllRows() const { return FilterResistors(ResistorDatabase(), 0, 0, 0, 0, 0); }

void SelectResistor::Reselect(const ComponentRow& remembered) {
    // An empty text means nothing was selected before, and the table stays without a selection
    // after Reload.
    if (!remembered.text[kResR].empty())
        SelectRow(FindResistanceRow(m_rows, ParseFieldNumber(remembered.text[kResR].c_str())));
}

void SelectResistor::TakeSelectedRow(const ComponentRow& row) {
    if (m_owner) *m_owner = TakeResistorRow(row);
}

// ---- PartEditor ----

PartEditor::PartEditor(QWidget* parent, const char* objectName) : SmallSheet(parent, objectName) {
    title = AddText(QString(), "title");
    auto* fields = new QWidget(this);
    m_form = new QFormLayout(fields);
    AddContent(fields);
    m_PickNewButton = AddButton(QStringLiteral("Select Part"), "pickButton", -1);
    connect(m_PickNewButton, &QPushButton::clicked, this, [this] { OnPickOne(); });
    QPushButton* cancel = AddButton(QStringLiteral("Cancel"), "cancelButton", -1);
    // Cancel has its own handler because the fields are to be emptied before the sheet ends.
    connect(cancel, &QPushButton::clicked, this, [this] {
        ClearFields();
        done(0);
    });
    m_OKbutton = AddOKButton([this] { OnOK(); });
}

// Adds one row to the form. The first field added becomes m_valueField, and m_lastCaption lets the
// caller keep the label just made. checksPart is for fields whose numbers define the part;
// manufacturer and part number pass false because CheckMfgPN writes to them and would otherwise be
// called from within itself.
QLineEdit* PartEditor::AddField(const QString& caption, const char* objectName, bool checksPart) {
    QLineEdit* field = NewField(this, objectName);
    m_lastCaption = new QLabel(caption, this);
    m_form->addRow(m_lastCaption, field);
    if (!m_valueField) m_valueField = field;
    if (checksPart) connect(field, &QLineEdit::textChanged, this, [this] { CheckMfgPN(); });
    return field;
}

// The target is Select Part when the stored value suggests that picking is likeliest and the
// button is enabled, and OK otherwise. A coupled winding, for instance, has the button disabled.
QWidget* PartEditor::AutoPositionTarget() const {
    const wchar_t* value = m_comp ? GetCompAttribute(m_comp, kAttrValue) : nullptr;
    return PickIsLikeliest(value, PickLetter()) && m_PickNewButton->isEnabled() ? m_PickNewButton : m_OKbutton;
}

// Empties what is shown but not the stored values, so callers must read the fields first. Signals
// are blocked because each cleared field would otherwise start an identity check on half-empty
// numbers.
void PartEditor::ClearFields() {
    title->clear();
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        const QSignalBlocker quiet(field);
        field->clear();
    }
}

// On code 1 the browser has already written the chosen part into this editor's values. ShowValues
// must come before OnOK, which reads the fields back and would otherwise overwrite the choice with
// the old texts. Any other code leaves the editor open as it was.
void PartEditor::ShowBrowser(PartBrowser& browser, bool isNew) {
    browser.m_mouseAutoPositioned = false;
    ShowSmallSheet(browser, this, isNew, [this](int code) {
        if (code != 1) return;
        ShowValues();
        OnOK();
    });
}

// ---- InductorEditor ----

InductorEditor::InductorEditor(QWidget* parent, const char* objectName) : PartEditor(parent, objectName) {
    setWindowTitle(QStringLiteral("Inductor"));
    textL = AddField(QStringLiteral("Inductance[H]:"), "textL", true);
    textRser = AddField(QStringLiteral("Series Resistance\u00B9:[\u03A9]:"), "textRser", true);
    // Kept so that UpdateGUIfromData can drop the footnote mark from this caption.
    textLabelRser = m_lastCaption;
    textRpar = AddField(QStringLiteral("Parallel Resistance[\u03A9]:"), "textRpar", true);
    textCpar = AddField(QStringLiteral("Parallel Capacitance[F]:"), "textCpar", true);
    textMfg = AddField(QStringLiteral("Manufacturer:"), "textMfg", false);
    textPN = AddField(QStringLiteral("Part Number:"), "textPN", false);
    // The bead editor stops here and gets neither the phase box nor the footnote. For this reason
    // OnOK tests showPhasing, and BeadEditor fills itself without calling the inductor's
    // UpdateGUIfromData.
    if (std::string(objectName) != "InductorEditor") return;
    showPhasing = new QCheckBox(QStringLiteral("Show Phase Dot"), this);
    showPhasing->setObjectName(QStringLiteral("showPhasing"));
    m_form->addRow(showPhasing);
    textDefaultRser = new QLabel(QStringLiteral("\u00B9A series resistance of 1m\u03A9 is used when none is given."), this);
    textDefaultRser->setObjectName(QStringLiteral("textDefaultRser"));
    m_form->addRow(textDefaultRser);
}

void InductorEditor::UpdateGUIfromData() {
    m_load = LoadInductorEditor(m_sch, m_comp);
    title->setText(PartText(m_load.title));
    GetInductorAttributes(m_comp, m_values);
    // The copy is what OnOK compares with, so it is taken before anything can change m_values.
    m_orig = m_values;
    ShowValues();
    textLabelRser->setText(m_load.winding ? QStringLiteral("Series Resistance:[\u03A9]:")
                                          : QStringLiteral("Series Resistance\u00B9:[\u03A9]:"));
    // For a winding the default resistance note does not apply, so both the note and its mark in
    // the caption go. Its identity fields and the part picker are disabled as well.
    textDefaultRser->setVisible(!m_load.winding);
    textMfg->setEnabled(!m_load.winding);
    textPN->setEnabled(!m_load.winding);
    m_PickNewButton->setEnabled(!m_load.winding);
    m_isCoupled = m_origIsCoupled = m_load.coupled;
    showPhasing->setChecked(m_isCoupled);
    showPhasing->setVisible(m_load.showPhaseDot);
    showPhasing->setEnabled(m_load.enablePhaseDot);
}

void InductorEditor::ShowValues() {
    SetFields({{textL, &m_values.L}, {textRser, &m_values.Rser}, {textRpar, &m_values.Rpar},
               {textCpar, &m_values.Cpar}, {textMfg, &m_values.mfg}, {textPN, &m_values.pn}});
    // SetFields keeps the fields silent, so the check is run once here, on a complete set of
    // numbers.
    CheckMfgPN();
}

// m_values keeps the loaded or picked numbers while the user types, so each change is compared
// with that part, and typing its numbers again makes them match again. Without a stored identity
// the check returns at once and leaves a manufacturer or part number typed by hand alone; with
// one, such typing is replaced at the next change of a number.
void InductorEditor::CheckMfgPN() {
    if (m_values.mfg.empty() && m_values.pn.empty()) return;
    const bool same = NumbersMatch({PartFieldText(textL), PartFieldText(textRser), PartFieldText(textRpar), PartFieldText(textCpar)},
                                   {m_values.L, m_values.Rser, m_values.Rpar, m_values.Cpar});
    textMfg->setText(PartText(IdentityShown(same, m_values.mfg)));
    textPN->setText(PartText(IdentityShown(same, m_values.pn)));
}

// After this m_values holds the user's texts and no longer the reference for CheckMfgPN, so it is
// called only when the sheet is about to end.
void InductorEditor::ReadFields() {
    m_values.L = PartFieldText(textL);
    m_values.Rser = PartFieldText(textRser);
    m_values.Rpar = PartFieldText(textRpar);
    m_values.Cpar = PartFieldText(textCpar);
    m_values.mfg = PartFieldText(textMfg);
    m_values.pn = PartFieldText(textPN);
}

// The fields are read before they are cleared, and done comes last because the opener acts on the
// code. For a bead the coupling flags both stay false and cannot count as a change.
void InductorEditor::OnOK() {
    ReadFields();
    if (showPhasing) m_isCoupled = showPhasing->isChecked();
    const int code = InductorEditCode(m_values, m_orig, m_isCoupled, m_origIsCoupled, !m_load.winding);
    ClearFields();
    done(code);
}

void InductorEditor::OnPickOne() {
    // The browser writes straight into m_values while m_orig keeps the old part, so a picked part
    // is seen as a change in OnOK.
    ShowBrowserFor(m_theSelectInductor, &m_values);
}

// ---- BeadEditor ----

BeadEditor::BeadEditor(QWidget* parent) : InductorEditor(parent, "BeadEditor") {
    setWindowTitle(QStringLiteral("Ferrite Bead"));
    textLabelRser->setText(QStringLiteral("Series Resistance[\u03A9]:"));
    Z100Mhz = AddField(QStringLiteral("Impedance at 100MHz[\u03A9]:"), "Z100Mhz", false);
    Zmax = AddField(QStringLiteral("Zmax[\u03A9]:"), "Zmax", false);
    FreqZmax = AddField(QStringLiteral("Frequency of Zmax[MHz]:"), "FreqZmax", false);
    // FreqZmax was the last field added, so this is its caption, which CheckMfgPN may reword.
    FreqLabel = m_lastCaption;
    for (QLineEdit* computed : {Z100Mhz, Zmax, FreqZmax}) computed->setReadOnly(true);
}

void BeadEditor::UpdateGUIfromData() {
    // The inherited OnOK reads m_load.winding, so the load is reset to its defaults rather than
    // left unset or stale.
    m_load = InductorEditorLoad{};
    title->setText(QStringLiteral("Edit Bead ") + InstanceNameText(m_comp));
    GetInductorAttributes(m_comp, m_values);
    m_orig = m_values;
    m_isCoupled = m_origIsCoupled = false;
    ShowValues();
}

// Reached through the base class's ShowValues and the textChanged connections. The base check may
// return early for a part without identity, but the figures are still computed, from the texts in
// the fields, so they follow the typing.
void BeadEditor::CheckMfgPN() {
    InductorEditor::CheckMfgPN();
    const BeadFigures figures =
        ComputeBeadFigures(PartFieldText(textL), PartFieldText(textRser), PartFieldText(textRpar), PartFieldText(textCpar));
    Z100Mhz->setText(PartText(figures.z100));
    Zmax->setText(PartText(figures.zmax));
    FreqZmax->setText(PartText(figures.frequency));
    // An empty caption leaves the label as it was.
    if (!figures.frequencyCaption.empty()) FreqLabel->setText(PartText(figures.frequencyCaption));
}

void BeadEditor::OnPickOne() {
    ShowBrowserFor(m_theSelectBead, &m_values);
}

// ---- CapacitorEditor ----

CapacitorEditor::CapacitorEditor(QWidget* parent) : PartEditor(parent, "CapacitorEditor") {
    setWindowTitle(QStringLiteral("Capacitor"));
    textC = AddField(QStringLiteral("Capacitance[F]:"), "textC", true);
    textRser = AddField(QStringLiteral("Equiv. Series Resistance[\u03A9]:"), "textRser", true);
    textLser = AddField(QStringLiteral("Equiv. Series Inductance[H]:"), "textLser", true);
    textRpar = AddField(QStringLiteral("Equiv. Parallel Resistance[\u03A9]:"), "textRpar", true);
    textCpar = AddField(QStringLiteral("Equiv. Parallel Capacitance[F]:"), "textCpar", true);
    textMfg = AddField(QStringLiteral("Manufacturer:"), "textMfg", false);
    textPN = AddField(QStringLiteral("Part Number:"), "textPN", false);
    textType = AddField(QStringLiteral("Type:"), "textType", false);
}

void CapacitorEditor::UpdateGUIfromData() {
    title->setText(QStringLiteral("Edit Capacitor ") + InstanceNameText(m_comp));
    GetCapacitorAttributes(m_comp, m_values);
    m_orig = m_values;
    ShowValues();
}

void CapacitorEditor::ShowValues() {
    SetFields({{textC, &m_values.C}, {textRser, &m_values.Rser}, {textLser, &m_values.Lser},
               {textRpar, &m_values.Rpar}, {textCpar, &m_values.Cpar}, {textMfg, &m_values.mfg},
               {textPN, &m_values.pn}, {textType, &m_values.type}});
    // All eight texts are in place by now, so the five numbers are compared as one set.
    CheckMfgPN();
}

void CapacitorEditor::CheckMfgPN() {
    // The type alone does not start the check: a capacitor with a type but neither manufacturer
    // nor part number keeps the type as typed.
    if (m_values.mfg.empty() && m_values.pn.empty()) return;
    const bool same = NumbersMatch(
        {PartFieldText(textC), PartFieldText(textRser), PartFieldText(textLser), PartFieldText(textRpar), PartFieldText(textCpar)},
        {m_values.C, m_values.Rser, m_values.Lser, m_values.Rpar, m_values.Cpar});
    textMfg->setText(PartText(IdentityShown(same, m_values.mfg)));
    textPN->setText(PartText(IdentityShown(same, m_values.pn)));
    textType->setText(PartText(IdentityShown(same, m_values.type)));
}

// Follows the same order as the inductor editor: read the fields, work out the code against
// m_orig, clear, then end the sheet.
void CapacitorEditor::OnOK() {
    m_values.C = PartFieldText(textC);
    m_values.Rser = PartFieldText(textRser);
    m_values.Lser = PartFieldText(textLser);
    m_values.Rpar = PartFieldText(textRpar);
    m_values.Cpar = PartFieldText(textCpar);
    m_values.mfg = PartFieldText(textMfg);
    m_values.pn = PartFieldText(textPN);
    m_values.type = PartFieldText(textType);
    const int code = CapacitorEditCode(m_values, m_orig);
    ClearFields();
    done(code);
}

void CapacitorEditor::OnPickOne() {
    ShowBrowserFor(m_theSelectCapacitor, &m_values);
}

// ---- ResistorEditor ----

ResistorEditor::ResistorEditor(QWidget* parent) : PartEditor(parent, "ResistorEditor") {
    setWindowTitle(QStringLiteral("Resistor"));
    // A resistor is only a value with no manufacturer or part number, so there is no identity to
    // check.
    textR = AddField(QStringLiteral("Resistance[\u03A9]:"), "textR", false);
}

void ResistorEditor::UpdateGUIfromData() {
    title->setText(QStringLiteral("Edit Resistor ") + InstanceNameText(m_comp));
    GetResistorAttributes(m_comp, m_R);
    m_origR = m_R;
    ShowValues();
}

void ResistorEditor::ShowValues() { SetFields({{textR, &m_R}}); }

void ResistorEditor::OnOK() {
    m_R = PartFieldText(textR);
    // The edited text is compared with the one loaded in UpdateGUIfromData, which a pick from the
    // browser does not alter.
    const int code = TextEditCode(m_R, m_origR);
    ClearFields();
    done(code);
}

void ResistorEditor::OnPickOne() {
    // The browser replaces the text in m_R, and ShowBrowser then shows it and accepts the editor.
    ShowBrowserFor(m_theSelectResistor, &m_R);
}

} // namespace tarvex
