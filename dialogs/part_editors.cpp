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

QString ColumnCell(ComponentKind kind, const ComponentRow& row, int column) {
    const auto& columns = ComponentColumns(kind);
    return column >= 0 && static_cast<std::size_t>(column) < columns.size() ? PartText(row.text[columns[column].field])
                                                                            : QString();
}

// Shows the texts without letting each one re-check the identity on the way.
void SetFields(std::initializer_list<std::pair<QLineEdit*, const std::wstring*>> fields) {
    for (const auto& [field, text] : fields) {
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

// ---- PartBrowser ----

PartBrowser::PartBrowser(QWidget* parent, const char* objectName, const QStringList& headers, bool withListAll)
    : SmallSheet(parent, objectName) {
    setWindowTitle(QStringLiteral("Select a Part"));
    m_tableView = NewPickTable(this, headers);
    connect(m_tableView->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        OnHeaderClicked(column);
    });
    connect(m_tableView, &QTableWidget::cellDoubleClicked, this, [this] { OnOK(); });
    AddContent(m_tableView);
    if (withListAll) {
        m_listAll = new QCheckBox(QStringLiteral("List all parts in the database"), this);
        m_listAll->setObjectName(QStringLiteral("listAll"));
        connect(m_listAll, &QCheckBox::clicked, this, [this] { ClickedListAll(); });
        AddContent(m_listAll);
    }
    AddButton(QStringLiteral("Cancel"), "cancelButton", 0);
    m_OKbutton = AddButton(QStringLiteral("OK"), "okButton", -1);
    m_OKbutton->setDefault(true);
    connect(m_OKbutton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(this, &QDialog::finished, this, [this] { DestroyData(); });
}

int PartBrowser::SelectedRow() const {
    const int row = m_tableView->currentRow();
    return row >= 0 && static_cast<std::size_t>(row) < m_rows.size() && m_tableView->item(row, 0) &&
                   m_tableView->item(row, 0)->isSelected()
               ? row
               : -1;
}

void PartBrowser::DestroyData() {
    m_rows.clear();
    m_tableView->setRowCount(0);
}

bool PartBrowser::ShowRows(const wchar_t* emptyMessage) {
    if (m_rows.empty()) {
        platform::ShowAlert(emptyMessage);
        QMetaObject::invokeMethod(this, [this] { done(0); }, Qt::QueuedConnection);
        return false;
    }
    if (m_listAll) m_listAll->setChecked(m_rows.size() == m_records);
    Reload();
    LayOutColumns();
    return true;
}

void PartBrowser::Reload() {
    const QSignalBlocker quiet(m_tableView);
    m_tableView->clearSelection();
    m_tableView->setRowCount(static_cast<int>(m_rows.size()));
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r)
        for (int c = 0; c < m_tableView->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(Cell(m_rows[r], c));
            m_tableView->setItem(r, c, item);
        }
}

void PartBrowser::SelectRow(int row) {
    m_tableView->clearSelection();
    if (row < 0 || row >= m_tableView->rowCount()) return;
    m_tableView->selectRow(row);
    m_tableView->scrollToItem(m_tableView->item(row, 0));
}

void PartBrowser::ClickedListAll() {
    if (m_rows.size() == m_records) {
        m_listAll->setChecked(true);
        return;
    }
    const int selected = SelectedRow();
    const ComponentRow remembered = selected >= 0 ? m_rows[selected] : ComponentRow{};
    m_rows = AllRows();
    if (!ShowRows(m_emptyMessage)) return;
    Reselect(remembered);
}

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

void PartBrowser::LayOutColumns() {
    const int visible = m_tableView->viewport()->width();
    if (visible <= 0) return;
    // One column takes the whole width; several leave a small margin.
    const double width = m_shares.size() == 1 ? visible : visible - 9;
    for (std::size_t c = 0; c < m_shares.size() && static_cast<int>(c) < m_tableView->columnCount(); ++c)
        m_tableView->setColumnWidth(static_cast<int>(c), static_cast<int>(std::floor(width * m_shares[c])));
}

// ---- SelectInductor and SelectBead ----

SelectInductor::SelectInductor(QWidget* parent, const char* objectName)
    : PartBrowser(parent, objectName,
                  std::string(objectName) == "SelectBead"
                      ? QStringList{QStringLiteral("L [\u00B5H]"), QStringLiteral("Mfg"), QStringLiteral("Part No."),
                                    QStringLiteral("Rser [\u03A9]"), QStringLiteral("Ipk [A]"),
                                    QStringLiteral("Z@100MHz [\u03A9]"), QStringLiteral("Zmax [\u03A9]"),
                                    QStringLiteral("F@Zmax [MHz]")}
                      : ColumnTitles(ComponentKind::Inductor),
                  std::string(objectName) != "SelectBead") {
    m_shares = std::string(objectName) == "SelectBead" ? std::vector<double>{0.11, 0.20, 0.15, 0.10, 0.10, 0.10, 0.10, 0.14}
                                                       : std::vector<double>{0.13, 0.20, 0.21, 0.10, 0.12, 0.10, 0.14};
}

void SelectInductor::UpdateGUIfromData() {
    DestroyData();
    m_emptyMessage = L"No Inductors Found in Database!";
    ComponentDatabase& database = InductorDatabase();
    LoadComponentDatabase(database, g_standardFilePaths[kStandardInd].c_str());
    m_records = database.rows.size();
    m_rows = m_owner ? InductorBrowserRows(database, *m_owner) : ComponentRows{};
    if (!ShowRows(m_emptyMessage)) return;
    if (m_owner) SelectRow(FindPartRow(m_rows, kIndPN, kIndMfg, m_owner->pn, m_owner->mfg));
}

QString SelectInductor::Cell(const ComponentRow& row, int column) const {
    return ColumnCell(ComponentKind::Inductor, row, column);
}

void SelectInductor::OnHeaderClicked(int column) {
    const int selected = SelectedRow();
    const ComponentRow remembered = selected >= 0 ? m_rows[selected] : ComponentRow{};
    SortByColumn(ComponentKind::Inductor, m_rows, static_cast<std::size_t>(column));
    Reload();
    Reselect(remembered);
}

ComponentRows SelectInductor::AllRows() const { return FilterInductors(InductorDatabase(), 0, 0, 0, 0, 0, 0, 0); }

void SelectInductor::Reselect(const ComponentRow& remembered) {
    SelectRow(FindPartRow(m_rows, kIndPN, kIndMfg, remembered.text[kIndPN], remembered.text[kIndMfg]));
}

void SelectInductor::TakeSelectedRow(const ComponentRow& row) {
    if (m_owner) TakeInductorRow(row, *m_owner);
}

SelectBead::SelectBead(QWidget* parent) : SelectInductor(parent, "SelectBead") {}

void SelectBead::UpdateGUIfromData() {
    DestroyData();
    m_emptyMessage = L"No Ferrite Beads Found in Database!";
    ComponentDatabase& database = BeadDatabase();
    LoadComponentDatabase(database, g_standardFilePaths[kStandardBead].c_str());
    m_records = database.rows.size();
    m_rows = BeadBrowserRows(database);
    if (!ShowRows(m_emptyMessage)) return;
    if (m_owner) SelectRow(FindPartRow(m_rows, kIndPN, kIndMfg, m_owner->pn, m_owner->mfg));
}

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

void SelectBead::OnHeaderClicked(int column) {
    const int selected = SelectedRow();
    const ComponentRow remembered = selected >= 0 ? m_rows[selected] : ComponentRow{};
    PromoteBeadSortKey(column + 1);
    SortBeadRows(m_rows);
    Reload();
    Reselect(remembered);
}

// ---- SelectCapacitor ----

SelectCapacitor::SelectCapacitor(QWidget* parent)
    : PartBrowser(parent, "SelectCapacitor", ColumnTitles(ComponentKind::Capacitor), true) {
    m_shares = {0.12, 0.16, 0.16, 0.16, 0.10, 0.10, 0.10, 0.10};
}

void SelectCapacitor::UpdateGUIfromData() {
    DestroyData();
    m_emptyMessage = L"No Capacitors Found in Database!";
    ComponentDatabase& database = CapacitorDatabase();
    LoadComponentDatabase(database, g_standardFilePaths[kStandardCap].c_str());
    m_records = database.rows.size();
    m_rows = m_owner ? CapacitorBrowserRows(database, *m_owner) : ComponentRows{};
    if (!ShowRows(m_emptyMessage)) return;
    if (m_owner) SelectRow(FindPartRow(m_rows, kCapPN, kCapMfg, m_owner->pn, m_owner->mfg));
}

QString SelectCapacitor::Cell(const ComponentRow& row, int column) const {
    return ColumnCell(ComponentKind::Capacitor, row, column);
}

void SelectCapacitor::OnHeaderClicked(int column) {
    const int selected = SelectedRow();
    const ComponentRow remembered = selected >= 0 ? m_rows[selected] : ComponentRow{};
    SortByColumn(ComponentKind::Capacitor, m_rows, static_cast<std::size_t>(column));
    Reload();
    Reselect(remembered);
}

ComponentRows SelectCapacitor::AllRows() const { return FilterCapacitors(CapacitorDatabase(), 0, 0, 0, 0, 0, 0, 0); }

void SelectCapacitor::Reselect(const ComponentRow& remembered) {
    SelectRow(FindPartRow(m_rows, kCapPN, kCapMfg, remembered.text[kCapPN], remembered.text[kCapMfg]));
}

void SelectCapacitor::TakeSelectedRow(const ComponentRow& row) {
    if (m_owner) TakeCapacitorRow(row, *m_owner);
}

// ---- SelectResistor ----

SelectResistor::SelectResistor(QWidget* parent)
    : PartBrowser(parent, "SelectResistor", {QStringLiteral("R [\u03A9]")}, true) {
    m_shares = {1.0};
}

void SelectResistor::UpdateGUIfromData() {
    DestroyData();
    m_emptyMessage = L"No Resistors Found in Database!";
    ComponentDatabase& database = ResistorDatabase();
    LoadComponentDatabase(database, g_standardFilePaths[kStandardRes].c_str());
    m_records = database.rows.size();
    const std::wstring R = m_owner ? *m_owner : std::wstring();
    m_rows = ResistorBrowserRows(database, R);
    if (!ShowRows(m_emptyMessage)) return;
    SelectRow(FindResistanceRow(m_rows, ParseFieldNumber(R.c_str())));
}

QString SelectResistor::Cell(const ComponentRow& row, int) const { return PartText(row.text[kResR]); }

void SelectResistor::OnHeaderClicked(int) {
    const int selected = SelectedRow();
    const ComponentRow remembered = selected >= 0 ? m_rows[selected] : ComponentRow{};
    ResistorSortDirection() = -ResistorSortDirection();
    SortResistorRows(m_rows);
    Reload();
    Reselect(remembered);
}

ComponentRows SelectResistor::AllRows() const { return FilterResistors(ResistorDatabase(), 0, 0, 0, 0, 0); }

void SelectResistor::Reselect(const ComponentRow& remembered) {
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
    connect(cancel, &QPushButton::clicked, this, [this] {
        ClearFields();
        done(0);
    });
    m_OKbutton = AddButton(QStringLiteral("OK"), "okButton", -1);
    m_OKbutton->setDefault(true);
    connect(m_OKbutton, &QPushButton::clicked, this, [this] { OnOK(); });
}

QLineEdit* PartEditor::AddField(const QString& caption, const char* objectName, bool checksPart) {
    auto* field = new QLineEdit(this);
    field->setObjectName(QString::fromLatin1(objectName));
    m_lastCaption = new QLabel(caption, this);
    m_form->addRow(m_lastCaption, field);
    if (!m_valueField) m_valueField = field;
    if (checksPart) connect(field, &QLineEdit::textChanged, this, [this] { CheckMfgPN(); });
    return field;
}

QWidget* PartEditor::AutoPositionTarget() const {
    const wchar_t* value = m_comp ? GetCompAttribute(m_comp, kAttrValue) : nullptr;
    return PickIsLikeliest(value, PickLetter()) && m_PickNewButton->isEnabled() ? m_PickNewButton : m_OKbutton;
}

void PartEditor::ClearFields() {
    title->clear();
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        const QSignalBlocker quiet(field);
        field->clear();
    }
}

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
    textLabelRser = m_lastCaption;
    textRpar = AddField(QStringLiteral("Parallel Resistance[\u03A9]:"), "textRpar", true);
    textCpar = AddField(QStringLiteral("Parallel Capacitance[F]:"), "textCpar", true);
    textMfg = AddField(QStringLiteral("Manufacturer:"), "textMfg", false);
    textPN = AddField(QStringLiteral("Part Number:"), "textPN", false);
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
    m_orig = m_values;
    ShowValues();
    textLabelRser->setText(m_load.winding ? QStringLiteral("Series Resistance:[\u03A9]:")
                                          : QStringLiteral("Series Resistance\u00B9:[\u03A9]:"));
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
    CheckMfgPN();
}

void InductorEditor::CheckMfgPN() {
    if (m_values.mfg.empty() && m_values.pn.empty()) return;
    const bool same = NumbersMatch({PartFieldText(textL), PartFieldText(textRser), PartFieldText(textRpar), PartFieldText(textCpar)},
                                   {m_values.L, m_values.Rser, m_values.Rpar, m_values.Cpar});
    textMfg->setText(PartText(IdentityShown(same, m_values.mfg)));
    textPN->setText(PartText(IdentityShown(same, m_values.pn)));
}

void InductorEditor::ReadFields() {
    m_values.L = PartFieldText(textL);
    m_values.Rser = PartFieldText(textRser);
    m_values.Rpar = PartFieldText(textRpar);
    m_values.Cpar = PartFieldText(textCpar);
    m_values.mfg = PartFieldText(textMfg);
    m_values.pn = PartFieldText(textPN);
}

void InductorEditor::OnOK() {
    ReadFields();
    if (showPhasing) m_isCoupled = showPhasing->isChecked();
    const int code = InductorEditCode(m_values, m_orig, m_isCoupled, m_origIsCoupled, !m_load.winding);
    ClearFields();
    done(code);
}

void InductorEditor::OnPickOne() {
    const bool isNew = !m_theSelectInductor;
    if (isNew) m_theSelectInductor = new SelectInductor(this);
    m_theSelectInductor->m_owner = &m_values;
    ShowBrowser(*m_theSelectInductor, isNew);
}

// ---- BeadEditor ----

BeadEditor::BeadEditor(QWidget* parent) : InductorEditor(parent, "BeadEditor") {
    setWindowTitle(QStringLiteral("Ferrite Bead"));
    textLabelRser->setText(QStringLiteral("Series Resistance[\u03A9]:"));
    Z100Mhz = AddField(QStringLiteral("Impedance at 100MHz[\u03A9]:"), "Z100Mhz", false);
    Zmax = AddField(QStringLiteral("Zmax[\u03A9]:"), "Zmax", false);
    FreqZmax = AddField(QStringLiteral("Frequency of Zmax[MHz]:"), "FreqZmax", false);
    FreqLabel = m_lastCaption;
    for (QLineEdit* computed : {Z100Mhz, Zmax, FreqZmax}) computed->setReadOnly(true);
}

void BeadEditor::UpdateGUIfromData() {
    m_load = InductorEditorLoad{};
    const wchar_t* name = m_comp ? GetCompInstName(m_comp) : nullptr;
    title->setText(QStringLiteral("Edit Bead ") + QString::fromWCharArray(name ? name : L""));
    GetInductorAttributes(m_comp, m_values);
    m_orig = m_values;
    m_isCoupled = m_origIsCoupled = false;
    ShowValues();
}

void BeadEditor::CheckMfgPN() {
    InductorEditor::CheckMfgPN();
    const BeadFigures figures =
        ComputeBeadFigures(PartFieldText(textL), PartFieldText(textRser), PartFieldText(textRpar), PartFieldText(textCpar));
    Z100Mhz->setText(PartText(figures.z100));
    Zmax->setText(PartText(figures.zmax));
    FreqZmax->setText(PartText(figures.frequency));
    if (!figures.frequencyCaption.empty()) FreqLabel->setText(PartText(figures.frequencyCaption));
}

void BeadEditor::OnPickOne() {
    const bool isNew = !m_theSelectBead;
    if (isNew) m_theSelectBead = new SelectBead(this);
    m_theSelectBead->m_owner = &m_values;
    ShowBrowser(*m_theSelectBead, isNew);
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
    const wchar_t* name = m_comp ? GetCompInstName(m_comp) : nullptr;
    title->setText(QStringLiteral("Edit Capacitor ") + QString::fromWCharArray(name ? name : L""));
    GetCapacitorAttributes(m_comp, m_values);
    m_orig = m_values;
    ShowValues();
}

void CapacitorEditor::ShowValues() {
    SetFields({{textC, &m_values.C}, {textRser, &m_values.Rser}, {textLser, &m_values.Lser},
               {textRpar, &m_values.Rpar}, {textCpar, &m_values.Cpar}, {textMfg, &m_values.mfg},
               {textPN, &m_values.pn}, {textType, &m_values.type}});
    CheckMfgPN();
}

void CapacitorEditor::CheckMfgPN() {
    if (m_values.mfg.empty() && m_values.pn.empty()) return;
    const bool same = NumbersMatch(
        {PartFieldText(textC), PartFieldText(textRser), PartFieldText(textLser), PartFieldText(textRpar), PartFieldText(textCpar)},
        {m_values.C, m_values.Rser, m_values.Lser, m_values.Rpar, m_values.Cpar});
    textMfg->setText(PartText(IdentityShown(same, m_values.mfg)));
    textPN->setText(PartText(IdentityShown(same, m_values.pn)));
    textType->setText(PartText(IdentityShown(same, m_values.type)));
}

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
    const bool isNew = !m_theSelectCapacitor;
    if (isNew) m_theSelectCapacitor = new SelectCapacitor(this);
    m_theSelectCapacitor->m_owner = &m_values;
    ShowBrowser(*m_theSelectCapacitor, isNew);
}

// ---- ResistorEditor ----

ResistorEditor::ResistorEditor(QWidget* parent) : PartEditor(parent, "ResistorEditor") {
    setWindowTitle(QStringLiteral("Resistor"));
    textR = AddField(QStringLiteral("Resistance[\u03A9]:"), "textR", false);
}

void ResistorEditor::UpdateGUIfromData() {
    const wchar_t* name = m_comp ? GetCompInstName(m_comp) : nullptr;
    title->setText(QStringLiteral("Edit Resistor ") + QString::fromWCharArray(name ? name : L""));
    GetResistorAttributes(m_comp, m_R);
    m_origR = m_R;
    ShowValues();
}

void ResistorEditor::ShowValues() { SetFields({{textR, &m_R}}); }

void ResistorEditor::OnOK() {
    m_R = PartFieldText(textR);
    const int code = TextEditCode(m_R, m_origR);
    ClearFields();
    done(code);
}

void ResistorEditor::OnPickOne() {
    const bool isNew = !m_theSelectResistor;
    if (isNew) m_theSelectResistor = new SelectResistor(this);
    m_theSelectResistor->m_owner = &m_R;
    ShowBrowser(*m_theSelectResistor, isNew);
}

} // namespace tarvex
