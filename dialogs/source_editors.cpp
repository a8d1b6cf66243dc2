/*
 * Edits an independent voltage or current source through three nested sheets that share one
 * SourceData. IndepSourceEditor parses the source's text and offers the DC value and series
 * resistance; AdvancedIndepSourceEditor edits the owner's data directly; AdditionalPWLpointsEditor
 * works on the parameter list inside that data through a pointer. Each nested sheet is a child of
 * the one that opens it, and reports back by its closing code. The outermost sheet compares the
 * result with the data it loaded, and builds new attributes only when something changed.
 */
#include "dialogs/source_editors.h"

#include "dialogs/grid_rows.h"
#include "documents/data/command_text.h"
#include "documents/data/file_name_quoting.h"
#include "platform/file_panels.h"
#include "platform/path_text.h"
#include "schematic/model/attribute_table.h"
#include "schematic/model/schematic_records.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace tarvex {

namespace {

QString Q(const std::wstring& text) { return QString::fromStdWString(text); }
std::wstring W(const QLineEdit* field) { return field->text().toStdWString(); }

} // namespace

// ---- IndepSourceEditor ----

IndepSourceEditor::IndepSourceEditor(QWidget* parent) : SmallSheet(parent, "IndepSourceEditor") {
    // Row 0 of the grid belongs to the heading, so the fields start at row 1. Labels that depend
    // on the kind of source stay empty until UpdateGUIfromData.
    auto* content = new QWidget(this);
    auto* grid = NewTitledGrid(content, title, 2);
    labelDCvalue = new QLabel(content);
    textDCvalue = NewField(content, "textDCvalue");
    grid->addWidget(labelDCvalue, 1, 0);
    grid->addWidget(textDCvalue, 1, 1);
    labelRser = new QLabel(QStringLiteral("Series Resistance[\u03a9]:"), content);
    textRser = NewField(content, "textRser");
    grid->addWidget(labelRser, 2, 0);
    grid->addWidget(textRser, 2, 1);
    AddContent(content);
    m_advancedButton = AddButton(QStringLiteral("Advanced"), "advancedButton", -1);
    connect(m_advancedButton, &QPushButton::clicked, this, [this] { OnAdvanced(); });
    AddButton(QStringLiteral("Cancel"), "cancelButton", 0);
    m_OKbutton = AddOKButton([this] { OnOK(true); });
    // Drops the parsed data however the sheet ends, and clears m_loaded so that a reused sheet
    // doesn't open its advanced sheet for the previous source. m_result and m_visible are not
    // touched here, so they outlast the sheet's end.
    connect(this, &QDialog::finished, this, [this] {
        m_loaded = false;
        m_data = SourceData();
        m_orig = SourceData();
    });
}

// Loads m_info into the controls and keeps a copy of the parsed data and visibility flags, against
// which OnOK decides whether anything changed.
void IndepSourceEditor::UpdateGUIfromData() {
    // A prefix starting with V, in either case, means a voltage source; anything else, including
    // no component or no prefix, is handled as a current source.
    const wchar_t* prefix = m_comp ? GetCompPrefix(m_comp) : L"";
    m_isVoltage = prefix && (prefix[0] == L'V' || prefix[0] == L'v');
    title->setText(QStringLiteral("Edit %1 Source %2")
                       .arg(m_isVoltage ? QStringLiteral("Voltage") : QStringLiteral("Current"),
                            InstanceNameText(m_comp)));
    labelDCvalue->setText(m_isVoltage ? QStringLiteral("DC value[V]") : QStringLiteral("DC value[A]:"));
    labelRser->setVisible(m_isVoltage);
    textRser->setVisible(m_isVoltage);
    m_data = ParseSourceText(m_info);
    m_orig = m_data;
    m_origVisible = m_visible;
    // The first parameter is a DC value only for the DC kind. For other kinds it belongs to the
    // chosen function, so the field is left blank.
    if (m_data.kind == kSourceDC) textDCvalue->setText(Q(m_data.parameters.Text(0)));
    else textDCvalue->clear();
    textRser->setText(Q(m_data.rser));
    m_loaded = true;
    m_advancedOpened = false;
    // A new sheet gets its data after it has begun, so its show event may have found m_loaded
    // false and done nothing; this call makes up for that. A reused sheet is loaded before it is
    // shown, and showEvent does the work.
    if (isVisible()) OpenAdvancedOnce();
}

// True when the source has something this small sheet has no field for. The series resistance is
// not tested, because it has a field here.
bool IndepSourceEditor::NeedsAdvanced() const {
    return m_data.kind != kSourceDC || !m_data.acAmp.empty() || !m_data.acPhase.empty() || !m_data.cpar.empty() ||
           m_data.load;
}

void IndepSourceEditor::showEvent(QShowEvent* event) {
    SmallSheet::showEvent(event);
    OpenAdvancedOnce();
}

// Opens the advanced sheet without a click, at most once per load. The flag is set before the
// timer fires, so the two callers can't queue it twice.
void IndepSourceEditor::OpenAdvancedOnce() {
    if (!m_loaded || m_advancedOpened || !NeedsAdvanced()) return;
    m_advancedOpened = true;
    // After the sheet has settled on the screen, as a user's click would.
    QTimer::singleShot(0, this, [this] {
        // The sheet may have ended between queueing and running, so both conditions are checked
        // again.
        if (isVisible() && m_loaded) OnAdvanced();
    });
}

QWidget* IndepSourceEditor::AutoPositionTarget() const { return m_OKbutton; }

// Marks the advanced sheet as opened, so that a click by the user also rules out the automatic
// opening.
void IndepSourceEditor::OnAdvanced() {
    m_advancedOpened = true;
    // Carries over what was typed here first, since the advanced sheet fills its fields from
    // m_data. The DC value is stored only for the DC kind and only when there is an entry to hold
    // it.
    if (m_data.kind == kSourceDC && !m_data.parameters.entries.empty()) m_data.parameters.entries[0] = W(textDCvalue);
    m_data.rser = W(textRser);
    const bool isNew = !m_theAdvancedIndepSourceEditor;
    if (isNew) m_theAdvancedIndepSourceEditor = new AdvancedIndepSourceEditor(this);
    AdvancedIndepSourceEditor& advanced = *m_theAdvancedIndepSourceEditor;
    advanced.m_owner = this;
    advanced.m_mouseAutoPositioned = false;
    // The advanced sheet decides for both: its Cancel cancels this sheet too, and its OK finishes
    // this one at once.
    ShowSmallSheet(advanced, this, isNew, [this](int code) {
        if (code == 0) done(0);
        else OnOK(false);
    });
}

// `fromDialog` is true when this sheet's own OK was clicked. After the advanced sheet it is false,
// because m_data is then newer than the fields here, and reading them would overwrite the advanced
// edits.
void IndepSourceEditor::OnOK(bool fromDialog) {
    if (fromDialog) {
        if (m_data.parameters.count > 0 && m_data.kind == kSourceDC)
            m_data.parameters.entries[0] = TrimmedBoth(W(textDCvalue));
        m_data.rser = W(textRser);
    }
    // Trimming comes before both the comparison and the building, so the two work on the same
    // values.
    TrimSourceData(m_data);
    // Changing only a visibility flag counts as a change too. m_result is written only in that
    // case, so it is meaningful only with code 1.
    const bool changed = SourceDataChanged(m_data, m_orig) || m_visible != m_origVisible;
    if (changed) m_result = BuildSourceAttributes(m_data, m_isVoltage);
    done(changed ? 1 : 0);
}

// ---- AdvancedIndepSourceEditor ----

AdvancedIndepSourceEditor::AdvancedIndepSourceEditor(QWidget* parent)
    : SmallSheet(parent, "AdvancedIndepSourceEditor") {
    auto* content = new QWidget(this);
    auto* grid = NewTitledGrid(content, title, 3);
    // `row` runs down the grid: the pop-up takes row 1, the eight parameters rows 2 to 9, the
    // points button row 10 and the file path row 11. Rows whose widgets are hidden take up no
    // widget space, so one layout serves each kind of source.
    int row = 1;
    style = new QComboBox(content);
    style->setObjectName(QStringLiteral("style"));
    grid->addWidget(style, row++, 0, 1, 3);
    for (int i = 0; i < 8; ++i) {
        labelParam[i] = new QLabel(content);
        // Object names count from 1 while the arrays count from 0: textParam[0] is named
        // "textParam1". NewField copies the name into a QString, so the temporary string may go
        // away after the call.
        textParam[i] = NewField(content, ("textParam" + std::to_string(i + 1)).c_str());
        grid->addWidget(labelParam[i], row, 0);
        grid->addWidget(textParam[i], row++, 1, 1, 2);
    }
    AddPWLpoints = new QPushButton(QStringLiteral("Additional PWL Points"), content);
    AddPWLpoints->setObjectName(QStringLiteral("AddPWLpoints"));
    AddPWLpoints->setAutoDefault(false);
    grid->addWidget(AddPWLpoints, row++, 1, 1, 2);
    labelPath = new QLabel(QStringLiteral("PWL File:"), content);
    path = NewField(content, "path");
    browse = new QPushButton(QStringLiteral("Browse"), content);
    browse->setObjectName(QStringLiteral("browse"));
    browse->setAutoDefault(false);
    grid->addWidget(labelPath, row, 0);
    grid->addWidget(path, row, 1);
    grid->addWidget(browse, row++, 2);
    auto* acBox = new QGroupBox(QStringLiteral("Small signal AC analysis (.AC)"), content);
    auto* acGrid = new QGridLayout(acBox);
    textACamp = NewField(acBox, "textACamp");
    textACphase = NewField(acBox, "textACphase");
    AddGridRows(acGrid, {{new QLabel(QStringLiteral("AC Amplitude:"), acBox), textACamp},
                         {new QLabel(QStringLiteral("AC Phase:"), acBox), textACphase}});
    makeACvalueSVis = new QCheckBox(QStringLiteral("Make this information visible on schematic"), acBox);
    makeACvalueSVis->setObjectName(QStringLiteral("makeACvalueSVis"));
    acGrid->addWidget(makeACvalueSVis, 2, 0, 1, 2);
    grid->addWidget(acBox, row++, 0, 1, 3);
    parasiticProperties = new QGroupBox(content);
    auto* pGrid = new QGridLayout(parasiticProperties);
    labelRser = new QLabel(QStringLiteral("Series Resistance[\u03a9]:"), parasiticProperties);
    textRser = NewField(parasiticProperties, "textRser");
    labelCpar = new QLabel(QStringLiteral("Parallel Capacitance[F]:"), parasiticProperties);
    textCpar = NewField(parasiticProperties, "textCpar");
    isActiveLoad = new QCheckBox(QStringLiteral("This is an active load"), parasiticProperties);
    isActiveLoad->setObjectName(QStringLiteral("isActiveLoad"));
    makeParasiticVis = new QCheckBox(QStringLiteral("Make this information visible on schematic"), parasiticProperties);
    makeParasiticVis->setObjectName(QStringLiteral("makeParasiticVis"));
    AddGridRows(pGrid, {{labelRser, textRser}, {labelCpar, textCpar}});
    pGrid->addWidget(isActiveLoad, 2, 0, 1, 2);
    pGrid->addWidget(makeParasiticVis, 3, 0, 1, 2);
    grid->addWidget(parasiticProperties, row++, 0, 1, 3);
    makeFunctionVis = new QCheckBox(QStringLiteral("Make this information visible on schematic"), content);
    makeFunctionVis->setObjectName(QStringLiteral("makeFunctionVis"));
    grid->addWidget(makeFunctionVis, row++, 0, 1, 3);
    AddContent(content);
    AddButton(QStringLiteral("Cancel"), "cancelButton", 0);
    // The fields are written to the owner's data before done(), because the owner's callback goes
    // on to use that data. OK gives 1 even without an edit; whether anything changed is decided in
    // the owner's OnOK.
    m_OKbutton = AddOKButton([this] {
        UpdateDataFromGUI();
        done(1);
    });
    // `activated` is emitted for a user's choice only, not for setCurrentIndex, so OnCombo can
    // correct the index without calling itself again.
    connect(style, qOverload<int>(&QComboBox::activated), this, [this](int) { OnCombo(); });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(AddPWLpoints, &QPushButton::clicked, this, [this] { OnAdditionalPWLpoints(); });
}

// Stores the fields first, so that the table starts from the points just typed. The table then
// edits the owner's parameter list in place, and the fields are refreshed from it only when the
// table reports a change.
void AdvancedIndepSourceEditor::OnAdditionalPWLpoints() {
    if (!m_owner) return;
    UpdateDataFromGUI();
    const bool isNew = !m_theAdditionalPWLpointsEditor;
    if (isNew) m_theAdditionalPWLpointsEditor = new AdditionalPWLpointsEditor(this);
    AdditionalPWLpointsEditor& table = *m_theAdditionalPWLpointsEditor;
    // Has to be set before ShowSmallSheet, whose UpdateGUIfromData call copies the list for Cancel
    // and builds the rows from it.
    table.m_list = &m_owner->m_data.parameters;
    table.m_isVoltage = m_owner->m_isVoltage;
    ShowSmallSheet(table, this, isNew, [this](int code) {
        if (code != 0) FromCoeffToFields();
    });
}

// ---- PWLtableView ----

PWLtableView::PWLtableView(QWidget* parent) : QTableWidget(0, 2, parent) {
    setObjectName(QStringLiteral("pwlTable"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Double clicks are not among Qt's edit triggers here; the connection below sends them through
    // EditCell, which checks the cell first.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    horizontalHeader()->setStretchLastSection(true);
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) { EditCell(row, column); });
}

// Gives -1 with nothing selected. Selection is by single rows, so any selected item names the row.
int PWLtableView::SelectedRow() const {
    const QList<QTableWidgetItem*> items = selectedItems();
    return items.empty() ? -1 : items.front()->row();
}

// Ignores a cell outside the table or without an item, so callers may pass a row without checking
// it.
void PWLtableView::EditCell(int row, int column) {
    if (row < 0 || row >= rowCount() || column < 0 || column > 1 || !item(row, column)) return;
    setCurrentCell(row, column);
    editItem(item(row, column));
}

// Text in an open cell editor is not yet in the table. Committing it raises cellChanged, which
// stores it in the point list, so OK has to call this before it compares the lists.
void PWLtableView::CommitEdit() {
    if (!IsEditing()) return;
    QWidget* editor = focusWidget();
    // focusWidget() can return the table itself or something outside it; only a widget inside the
    // table is taken as the cell editor.
    if (!editor || editor == this || !isAncestorOf(editor)) return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// Tab goes to the time cell of the next row and Backtab to the value cell of the row above. Both
// keys are accepted even at the ends of the table, so the focus does not leave it.
void PWLtableView::keyPressEvent(QKeyEvent* event) {
    const int row = SelectedRow();
    if (event->key() == Qt::Key_Backtab) {
        if (row > 0) {
            clearSelection();
            selectRow(row - 1);
            EditCell(row - 1, 1);
        }
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Tab) {
        // With no row selected the first row is next.
        if (row + 1 < rowCount()) {
            clearSelection();
            selectRow(row + 1);
            EditCell(row + 1, 0);
        }
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

// The base class handles the press first, so the selection is up to date when m_onClick runs. A
// press below the last row reports row -1.
void PWLtableView::mousePressEvent(QMouseEvent* event) {
    QTableWidget::mousePressEvent(event);
    if (m_onClick) m_onClick(indexAt(event->position().toPoint()).row());
}

// ---- AdditionalPWLpointsEditor ----

AdditionalPWLpointsEditor::AdditionalPWLpointsEditor(QWidget* parent)
    : SmallSheet(parent, "AdditionalPWLpointsEditor") {
    m_tableView = new PWLtableView(this);
    AddContent(m_tableView);
    insertButton = AddButton(QStringLiteral("Insert"), "insertButton", -1);
    deleteButton = AddButton(QStringLiteral("Delete"), "deleteButton", -1);
    // Cancel is made with code -1 because its click has to put the list back before the sheet
    // ends; a connection by AddButton would end it first.
    AddButton(QStringLiteral("Cancel"), "cancelButton", -1)->setObjectName(QStringLiteral("cancelButton"));
    m_OKbutton = AddButton(QStringLiteral("OK"), "okButton", -1);
    auto* cancel = findChild<QPushButton*>(QStringLiteral("cancelButton"));
    // Edits go straight into the shared list as they are made, so cancelling means writing back
    // the copy taken at showing.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_list) *m_list = m_saved;
        done(0);
    });
    connect(m_OKbutton, &QPushButton::clicked, this, [this] {
        m_tableView->CommitEdit();
        const bool changed = m_list && PointListChanged(*m_list, m_saved);
        done(changed ? 1 : 0);
    });
    connect(insertButton, &QPushButton::clicked, this, [this] {
        if (m_list) InsertPoint(*m_list, m_row);
        Reload();
    });
    connect(deleteButton, &QPushButton::clicked, this, [this] {
        if (m_list) DeletePoint(*m_list, m_row);
        Reload();
    });
    // m_row is the row last clicked, and Insert and Delete act on it. A click outside the rows
    // makes it -1, which disables both buttons.
    m_tableView->m_onClick = [this](int row) {
        m_row = row;
        RefreshButtons();
    };
    connect(m_tableView, &QTableWidget::cellChanged, this, [this](int row, int column) {
        // Reload puts new items into the table, which raises cellChanged as well. Without this
        // test each refill would be taken for an edit and start another Reload.
        if (m_reloading || !m_list) return;
        SetPointCell(*m_list, static_cast<std::size_t>(row), column, m_tableView->item(row, column)->text().toStdWString());
        Reload();
    });
}

// Takes the copy that Cancel restores, so it has to run before the first edit of a showing.
void AdditionalPWLpointsEditor::UpdateGUIfromData() {
    if (m_list) m_saved = *m_list;
    m_tableView->setHorizontalHeaderLabels(
        {QStringLiteral("Time[s]"), m_isVoltage ? QStringLiteral("Value[V]") : QStringLiteral("Value[A]")});
    Reload();
}

// Rebuilds the rows from the list, which is the real data; the table only mirrors it. Called after
// each insertion, deletion or cell edit.
void AdditionalPWLpointsEditor::Reload() {
    if (!m_list) return;
    m_reloading = true;
    const std::size_t rows = PointTableRows(*m_list);
    m_tableView->setRowCount(static_cast<int>(rows));
    for (std::size_t r = 0; r < rows; ++r)
        for (int c = 0; c < 2; ++c) {
            // The list holds time and value in turn, so row 3, column 1 is slot 7. With a count of
            // 5, slot 4 shows its text and slot 5 comes out as an empty cell.
            const std::size_t slot = 2 * r + c;
            const QString text = slot < m_list->count ? Q(m_list->Text(slot)) : QString();
            // The table takes ownership of each new item and deletes the one it replaces.
            m_tableView->setItem(static_cast<int>(r), c, new QTableWidgetItem(text));
        }
    m_reloading = false;
    RefreshButtons();
}

void AdditionalPWLpointsEditor::RefreshButtons() {
    insertButton->setEnabled(m_row >= 0);
    // A point takes two entries, so Delete needs a count above 2: with 2 entries the only point
    // stays, with 4 one of the two can go.
    deleteButton->setEnabled(m_row >= 0 && m_list && m_list->count > 2);
}

QWidget* AdvancedIndepSourceEditor::AutoPositionTarget() const { return m_OKbutton; }

// The pop-up's index is itself the kind. It is clamped to the range valid for the source, so a
// current source never yields the PWL file kind, and an empty pop-up's index of -1 becomes 0.
// Without an owner the voltage range applies.
int AdvancedIndepSourceEditor::KindShown() const {
    const int top = m_owner && !m_owner->m_isVoltage ? kSourceTable : kSourcePwlFile;
    return std::clamp(style->currentIndex(), 0, top);
}

void AdvancedIndepSourceEditor::UpdateGUIfromData() {
    if (!m_owner) return;
    const IndepSourceEditor& o = *m_owner;
    const SourceData& d = o.m_data;
    title->setText(o.title->text());
    labelRser->setVisible(o.m_isVoltage);
    textRser->setVisible(o.m_isVoltage);
    labelCpar->setVisible(o.m_isVoltage);
    textCpar->setVisible(o.m_isVoltage);
    isActiveLoad->setVisible(!o.m_isVoltage);
    parasiticProperties->setTitle(o.m_isVoltage ? QStringLiteral("Parasitic Impedances")
                                                : QStringLiteral("Parasitic Property"));
    // The choices differ between voltage and current sources, so the pop-up is rebuilt at each
    // showing. Selecting the index in code doesn't emit `activated`, hence the direct call to
    // OnCombo.
    style->clear();
    for (const std::wstring& item : SourceKindItems(o.m_isVoltage)) style->addItem(Q(item));
    style->setCurrentIndex(d.kind);
    OnCombo();
    FromCoeffToFields();
    textRser->setText(Q(d.rser));
    textCpar->setText(Q(d.cpar));
    textACamp->setText(Q(d.acAmp));
    textACphase->setText(Q(d.acPhase));
    path->setText(Q(d.pwlFile));
    isActiveLoad->setChecked(d.load);
    // The flags are in the order function, AC, parasitic; UpdateDataFromGUI writes them back in
    // the same order.
    makeFunctionVis->setChecked(o.m_visible[0]);
    makeACvalueSVis->setChecked(o.m_visible[1]);
    makeParasiticVis->setChecked(o.m_visible[2]);
}

// Fits the sheet to the chosen kind. The number of labels decides how many parameter fields
// appear: with three labels, fields 1 to 3 show and 4 to 8 are hidden. Hidden fields keep their
// text, so switching back brings it up again.
void AdvancedIndepSourceEditor::OnCombo() {
    const int kind = KindShown();
    if (style->currentIndex() != kind) style->setCurrentIndex(kind);
    const std::vector<std::wstring> labels = SourceParameterLabels(kind, !m_owner || m_owner->m_isVoltage);
    for (std::size_t i = 0; i < 8; ++i) {
        const bool shown = i < labels.size();
        labelParam[i]->setText(shown ? Q(labels[i]) : QString());
        labelParam[i]->setVisible(shown);
        textParam[i]->setVisible(shown);
    }
    AddPWLpoints->setVisible(kind == kSourcePwl);
    const bool file = kind == kSourcePwlFile;
    labelPath->setVisible(file);
    path->setVisible(file);
    browse->setVisible(file);
}

void AdvancedIndepSourceEditor::FromCoeffToFields() {
    if (!m_owner) return;
    for (std::size_t i = 0; i < 8; ++i) textParam[i]->setText(Q(m_owner->m_data.parameters.Text(i)));
}

// Copies the controls into the owner's data without closing anything, so it also serves the points
// table, which needs the current fields while this sheet stays open.
void AdvancedIndepSourceEditor::UpdateDataFromGUI() {
    if (!m_owner) return;
    IndepSourceEditor& o = *m_owner;
    SourceData& d = o.m_data;
    d.rser = W(textRser);
    d.cpar = W(textCpar);
    d.acAmp = W(textACamp);
    d.acPhase = W(textACphase);
    d.pwlFile = W(path);
    d.load = isActiveLoad->isChecked();
    d.kind = KindShown();
    std::vector<std::wstring> shown;
    for (std::size_t i = 0; i < 8; ++i)
        if (!textParam[i]->isHidden()) shown.push_back(W(textParam[i]));
    TakeSourceFields(d.parameters, d.kind, shown, o.m_orig.kind);
    o.m_visible = {makeFunctionVis->isChecked(), makeACvalueSVis->isChecked(), makeParasiticVis->isChecked()};
}

void AdvancedIndepSourceEditor::OnBrowse() {
    std::filesystem::path folder = m_owner ? std::filesystem::path(m_owner->m_topHierarchyDir) : std::filesystem::path();
    // The panel offers the file the field names, by its name alone.
    std::wstring current = W(path);
    // The field may hold a quoted path. The quotes go first and then the folders, so "my
    // data/ramp.txt" in quotes becomes ramp.txt; a name without a slash is kept whole.
    current.erase(std::remove(current.begin(), current.end(), L'"'), current.end());
    const std::size_t slash = current.find_last_of(L'/');
    if (slash != std::wstring::npos) current.erase(0, slash + 1);
    platform::BeginOpenPanel(this, L"Specifiy File containing PWL points", {}, [this](const std::filesystem::path& p) {
        // A path with a blank is quoted, so that the netlist reads it whole.
        const std::wstring name = QuoteFileName(platform::PathText(p));
        path->setText(Q(name));
        // The chosen name is stored in the owner's data as well as in the field, so the two agree
        // before OK is clicked.
        if (m_owner) m_owner->m_data.pwlFile = name;
    }, folder, TrimmedBoth(current));
}

} // namespace tarvex
