/*
 * Shows the model a component uses and lets the user swap it for another from the kind's list. In
 * the browser a table row number doubles as an index into m_rows, so the two are filled, sorted
 * and emptied together. A pick is written straight into the owning editor before the browser ends;
 * the editor then reacts to the browser's code, ends itself and leaves the result in its members.
 */
#include "dialogs/semiconductor_editors.h"

#include "schematic/model/attribute_table.h"

#include <QGuiApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace tarvex {

namespace {

QString Text(const std::wstring& text) { return QString::fromStdWString(text); }

QStringList Headers(SemiconductorKind kind) {
    QStringList headers;
    for (const wchar_t* title : ModelColumnTitles(kind)) headers << QString::fromWCharArray(title);
    return headers;
}

} // namespace

// ---- ModelBrowser ----

ModelBrowser::ModelBrowser(SemiconductorKind kind, QWidget* parent)
    : SmallSheet(parent, SemiconductorBrowserName(kind)), m_kind(kind) {
    setWindowTitle(QStringLiteral("Select a Model"));
    m_tableView = NewPickTable(this, Headers(kind));
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    connect(m_tableView->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { OnHeaderClicked(column); });
    connect(m_tableView, &QTableWidget::cellDoubleClicked, this, [this] {
        if (SelectedRow() >= 0) OnOK();
    });
    AddContent(m_tableView);
    AddButton(QStringLiteral("Cancel"), "cancelButton", 0);
    m_OKbutton = AddOKButton([this] { OnOK(); });
    connect(this, &QDialog::finished, this, [this] { DestroyData(); });
}

// The sort keys are reset before the rows are fetched, so header clicks of an earlier showing
// don't carry over. Without an owner the polarity passed is 0 and no row is selected.
void ModelBrowser::UpdateGUIfromData() {
    ResetModelSortKeys(m_kind);
    DestroyData();
    m_rows = ModelBrowserRows(m_kind, m_owner ? m_owner->m_polarity : 0);
    Reload();
    UpdateSelection(m_owner ? m_owner->m_name : std::wstring());
}

void ModelBrowser::Reload() {
    const QSignalBlocker quiet(m_tableView);
    m_tableView->clearSelection();
    m_tableView->setRowCount(static_cast<int>(m_rows.size()));
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r)
        for (int c = 0; c < m_tableView->columnCount(); ++c)
            m_tableView->setItem(r, c, new QTableWidgetItem(Text(ModelCell(m_kind, m_rows[r], c))));
    m_tableView->resizeColumnsToContents();
}

void ModelBrowser::UpdateSelection(const std::wstring& name) {
    PickRow(m_tableView, FindModelRow(m_rows, name));
}

void ModelBrowser::DestroyData() {
    m_rows.clear();
    m_tableView->setRowCount(0);
}

int ModelBrowser::SelectedRow() const {
    return PickedRow(m_tableView, m_rows.size());
}

// Sorting moves the rows, so the selection is kept by name, not by row number. The name must be
// copied before SortModelRows; where several models share it, the first of them ends up selected.
void ModelBrowser::OnHeaderClicked(int column) {
    const int code = ModelColumnSortCode(m_kind, column);
    if (code == 0) return;
    const int selected = SelectedRow();
    const std::wstring remembered = selected >= 0 ? m_rows[selected].name : std::wstring();
    PromoteSortKey(ModelSortKeys(m_kind), code);
    SortModelRows(m_kind, m_rows);
    Reload();
    if (!remembered.empty()) UpdateSelection(remembered);
}

// The row's values are copied out before DestroyData, which clears m_rows. The code relies on the
// row number taken at the start, because SelectedRow would find nothing in an emptied table.
void ModelBrowser::OnOK() {
    const int selected = SelectedRow();
    if (selected >= 0 && m_owner) {
        m_owner->m_name = m_rows[selected].name;
        if (m_kind == SemiconductorKind::Diode) m_owner->m_type = m_rows[selected].type;
    }
    DestroyData();
    done(selected >= 0 ? 1 : 0);
}

QWidget* ModelBrowser::AutoPositionTarget() const { return m_OKbutton; }

// The copy key is used up even without a selected row; the clipboard then keeps what it had.
void ModelBrowser::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        const int selected = SelectedRow();
        if (selected >= 0 && !m_rows[selected].line.empty())
            QGuiApplication::clipboard()->setText(Text(m_rows[selected].line));
        return;
    }
    SmallSheet::keyPressEvent(event);
}

// ---- SemiconductorEditor ----

SemiconductorEditor::SemiconductorEditor(SemiconductorKind kind, QWidget* parent)
    : PartEditor(parent, SemiconductorEditorName(kind)), m_kind(kind) {
    textName = AddField(QStringLiteral("Model Name:"), "textName", false);
    for (const SemiconductorField& field : SemiconductorFields(kind)) {
        QLineEdit* shown = AddField(QString::fromUtf8(field.caption), field.objectName, false);
        shown->setReadOnly(true);
        m_dataFields.push_back(shown);
    }
    m_PickNewButton->setText(QStringLiteral("Pick New Model"));
}

// m_origName is set together with m_name and is what a later OK is measured against. The values go
// into m_dataFields by position, so they have to arrive in the order of SemiconductorFields; the
// loop stops at the shorter list.
void SemiconductorEditor::UpdateGUIfromData() {
    const SemiconductorEditorLoad load = LoadSemiconductorEditor(m_kind, m_comp);
    if (m_kind == SemiconductorKind::Diode) m_type.clear();
    m_polarity = load.polarity;
    m_name = m_origName = load.name;
    ClearFields();
    for (std::size_t i = 0; i < load.fields.size() && i < m_dataFields.size(); ++i)
        m_dataFields[i]->setText(Text(load.fields[i]));
    ShowValues();
    title->setText(Text(load.title));
}

void SemiconductorEditor::ShowValues() { textName->setText(Text(m_name)); }

void SemiconductorEditor::OnOK() {
    m_name = textName->text().toStdWString();
    ClearFields();
    done(m_name != m_origName ? 1 : 0);
}

// A code of 1 means the browser has already written m_name. ShowValues must copy it into textName
// first, since OnOK reads the name back from that field. With an original name of A, picking B
// ends the editor with 1 and picking A ends it with 0; for a diode m_type is set either way.
void SemiconductorEditor::OnPickOne() {
    const bool isNew = !m_theBrowser;
    if (isNew) m_theBrowser = new ModelBrowser(m_kind, this);
    m_theBrowser->m_owner = this;
    m_theBrowser->m_mouseAutoPositioned = false;
    ShowSmallSheet(*m_theBrowser, this, isNew, [this](int code) {
        if (code != 1) return;
        ShowValues();
        if (m_name == m_origName) {
            ClearFields();
            done(0);
        } else {
            OnOK();
        }
    });
}

QWidget* SemiconductorEditor::AutoPositionTarget() const {
    const wchar_t* value = m_comp ? GetCompAttribute(m_comp, kAttrValue) : nullptr;
    return ModelPickIsLikeliest(m_kind, value) ? m_PickNewButton : m_OKbutton;
}

} // namespace tarvex
