#include "waveform/viewer/step_selection_sheet.h"

#include "platform/sheets.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/step_info.h"
#include "waveform/plot/plot_cursors.h"
#include "waveform/plot/plot_view_model.h"
#include "waveform/viewer/plot_view.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarvex {

namespace {

// One step column and nine parameter columns: enough for every sort key.
constexpr int kStepTableColumns = 10;
constexpr const wchar_t* kNoStepsSelected = L"No steps are selected.";

double StepValue(const sStepInfo& info, int param, std::uint32_t step) {
    return info.values[static_cast<std::size_t>(param) +
                       static_cast<std::size_t>(step) * static_cast<std::size_t>(info.nParams)];
}

bool HasValue(const sStepInfo& info, int param, std::uint32_t step) {
    return param < info.nParams && static_cast<std::size_t>(param) + static_cast<std::size_t>(step) *
                                                                           static_cast<std::size_t>(info.nParams) <
                                           info.values.size();
}

QString StepCellText(const sStepInfo& info, int column, std::uint32_t step) {
    char buf[64];
    if (column == 0) std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(step));
    else if (HasValue(info, column - 1, step)) std::snprintf(buf, sizeof buf, "%g", StepValue(info, column - 1, step));
    else buf[0] = '\0';
    return QString::fromLatin1(buf);
}

const sStepInfo* SteppedInfo(CRawSimDataSet* set) {
    if (!set || !set->IsStepped() || !set->m_stepInfo) return nullptr;
    const sStepInfo* info = set->m_stepInfo;
    return info->nParams >= 1 && info->nSteps >= 2 ? info : nullptr;
}

void GrowMaskToSteps(sPane& pane, const sStepInfo& info) {
    GrowStepMask(pane, static_cast<std::uint64_t>(info.nSteps));
}

} // namespace

StepSortKeyList& StepSortKeys() {
    static StepSortKeyList keys = [] {
        StepSortKeyList k{};
        ResetStepSortKeys(k);
        return k;
    }();
    return keys;
}

void ResetStepSortKeys(StepSortKeyList& keys) {
    for (std::size_t k = 0; k < keys.size(); ++k)
        keys[k] = static_cast<int>(k) + 1;
}

void PromoteStepSortKey(StepSortKeyList& keys, int key) {
    if (std::abs(keys[0]) == key) {
        keys[0] = -keys[0];
        return;
    }
    for (std::size_t q = 1; q < keys.size(); ++q)
        if (std::abs(keys[q]) == key) {
            std::move_backward(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(q),
                               keys.begin() + static_cast<std::ptrdiff_t>(q) + 1);
            keys[0] = key;
            return;
        }
    keys[0] = key;
}

int CompareStepRows(const StepSortKeyList& keys, const sStepInfo& info, std::uint32_t a, std::uint32_t b) {
    for (int key : keys) {
        const int k = std::abs(key);
        if (k == 1) {
            if (a != b) return key > 0 ? (a < b ? -1 : 1) : (a < b ? 1 : -1);
            continue;
        }
        const int param = k - 2;
        if (!HasValue(info, param, a) || !HasValue(info, param, b)) continue;
        const double d = StepValue(info, param, a) - StepValue(info, param, b);
        if (d < 0.0) return key > 0 ? -1 : 1;
        if (d > 0.0) return key > 0 ? 1 : -1;
    }
    return 0;
}

SelectSteps::SelectSteps(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("selectStepsSheet"));
    setWindowTitle(QStringLiteral("Select Steps"));
    auto* layout = new QVBoxLayout(this);
    m_tableView = new QTableWidget(0, kStepTableColumns, this);
    m_tableView->setObjectName(QStringLiteral("stepTable"));
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->setSectionsClickable(true);
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("STEP")));
    layout->addWidget(m_tableView, 1);

    m_applyAll = new QCheckBox(QStringLiteral("Apply to all panes"), this);
    m_applyAll->setObjectName(QStringLiteral("stepApplyAll"));
    layout->addWidget(m_applyAll);

    auto* buttons = new QHBoxLayout;
    auto* selectAll = new QPushButton(QStringLiteral("Select All"), this);
    selectAll->setObjectName(QStringLiteral("stepSelectAll"));
    selectAll->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("stepCancel"));
    cancel->setAutoDefault(false);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("stepOK"));
    ok->setDefault(true);
    buttons->addWidget(selectAll);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    resize(460, 360);
    setMinimumSize(size());

    connect(m_tableView->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { SortByColumn(c); });
    connect(m_tableView, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (!StillCurrent()) return;
        if (row >= 0 && row < m_tableView->rowCount()) OnOK();
    });
    connect(selectAll, &QPushButton::clicked, this, [this] { OnSelectAll(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
}

const sStepInfo* SelectSteps::CurrentInfo() const {
    return m_view && m_view->Model().DataSet() ? m_view->Model().DataSet()->m_stepInfo : nullptr;
}

bool SelectSteps::StillCurrent() {
    if (CurrentInfo() == m_infoOrig) return true;
    OnCancel();
    return false;
}

QMessageBox* SelectSteps::ShownMessage() const {
    return m_theDismissibleAlert && m_theDismissibleAlert->isVisible() ? m_theDismissibleAlert : nullptr;
}

std::uint32_t SelectSteps::StepOfRow(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < m_sortOrder.size() ? m_sortOrder[static_cast<std::size_t>(row)]
                                                                          : static_cast<std::uint32_t>(row);
}

void SelectSteps::Prepare(PlotView& view, int pane) {
    m_view = &view;
    PlotViewModel& model = view.Model();
    const int count = static_cast<int>(model.Panes().size());
    m_paneIdx = pane >= 0 && pane < count ? pane : model.ActivePaneIndex();
    m_allPanes = count >= 2 ? 1 : -1;
    sPane& target = model.Panes()[static_cast<std::size_t>(m_paneIdx)];
    m_pane = &target;
    if (const sStepInfo* info = CurrentInfo()) GrowMaskToSteps(target, *info);
    m_flag = target.m_stepMask;
    UpdateGUIfromData();
}

void SelectSteps::UpdateGUIfromData() {
    m_applyAll->setVisible(m_allPanes >= 0);
    if (m_allPanes >= 0) m_applyAll->setChecked(m_allPanes == 1);
    const sStepInfo* info = CurrentInfo();
    if (!info) return;
    m_infoOrig = info;
    for (int j = 1; j < kStepTableColumns; ++j) {
        const bool has = j <= info->nParams;
        const std::size_t p = static_cast<std::size_t>(j - 1);
        const QString name = has && p < info->names.size() ? QString::fromStdWString(info->names[p]).toUpper()
                                                           : QString();
        m_tableView->setHorizontalHeaderItem(j, new QTableWidgetItem(name));
        m_tableView->setColumnHidden(j, !has);
    }
    const auto steps = static_cast<std::uint32_t>(std::max(info->nSteps, 0));
    const auto dim = static_cast<std::uint32_t>(std::max(info->nParams, 0));
    if (m_sortOrder.empty() || m_sortOrderSz != steps || m_sortOrderDim != dim) {
        ResetStepSortKeys(StepSortKeys());
        m_sortOrder.resize(steps);
        for (std::uint32_t r = 0; r < steps; ++r)
            m_sortOrder[r] = r;
        m_sortOrderSz = steps;
        m_sortOrderDim = dim;
    }
    FillRows();
    std::vector<std::uint32_t> shown;
    for (std::uint32_t s = 0; s < steps; ++s)
        if (m_flag.empty() || (s < m_flag.size() && m_flag[s] != 0)) shown.push_back(s);
    SelectRowsOfSteps(shown);
}

void SelectSteps::FillRows() {
    const sStepInfo& info = *m_infoOrig;
    const int rows = static_cast<int>(m_sortOrder.size());
    m_tableView->setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c <= std::min(info.nParams, kStepTableColumns - 1); ++c) {
            auto* item = new QTableWidgetItem(StepCellText(info, c, StepOfRow(r)));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_tableView->setItem(r, c, item);
        }
}

void SelectSteps::SelectRowsOfSteps(const std::vector<std::uint32_t>& steps) {
    std::vector<bool> wanted(m_sortOrder.size(), false);
    for (std::uint32_t s : steps)
        if (s < wanted.size()) wanted[s] = true;
    QItemSelection selection;
    const int last = m_tableView->columnCount() - 1;
    for (int r = 0; r < m_tableView->rowCount(); ++r) {
        if (!wanted[StepOfRow(r)]) continue;
        int end = r;
        while (end + 1 < m_tableView->rowCount() && wanted[StepOfRow(end + 1)])
            ++end;
        selection.select(m_tableView->model()->index(r, 0), m_tableView->model()->index(end, last));
        r = end;
    }
    m_tableView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

std::vector<std::uint32_t> SelectSteps::SelectedSteps() const {
    std::vector<std::uint32_t> steps;
    for (const QModelIndex& row : m_tableView->selectionModel()->selectedRows())
        steps.push_back(StepOfRow(row.row()));
    return steps;
}

void SelectSteps::SortByColumn(int column) {
    if (!StillCurrent() || !m_infoOrig) return;
    const int key = column >= 1 && column <= m_infoOrig->nParams ? column + 1 : 1;
    StepSortKeyList& keys = StepSortKeys();
    PromoteStepSortKey(keys, key);
    const std::vector<std::uint32_t> chosen = SelectedSteps();
    const sStepInfo& info = *m_infoOrig;
    std::sort(m_sortOrder.begin(), m_sortOrder.end(),
              [&](std::uint32_t a, std::uint32_t b) { return CompareStepRows(keys, info, a, b) < 0; });
    FillRows();
    SelectRowsOfSteps(chosen);
    m_tableView->horizontalHeader()->setSortIndicatorShown(true);
    const int leading = std::abs(keys[0]);
    m_tableView->horizontalHeader()->setSortIndicator(leading == 1 ? 0 : leading - 1,
                                                      keys[0] > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void SelectSteps::OnSelectAll() { m_tableView->selectAll(); }

void SelectSteps::OnOK() {
    if (!StillCurrent()) return;
    if (!m_applyAll->isHidden()) m_allPanes = m_applyAll->isChecked() ? 1 : 0;
    if (!m_flag.empty()) {
        const std::vector<std::uint32_t> chosen = SelectedSteps();
        if (chosen.empty()) {
            if (!m_theDismissibleAlert) {
                m_theDismissibleAlert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tarvex"), QString(),
                                                        QMessageBox::Ok, this);
                m_theDismissibleAlert->setObjectName(QStringLiteral("stepMessage"));
            }
            m_theDismissibleAlert->setText(QString::fromStdWString(kNoStepsSelected));
            platform::BeginSheet(m_theDismissibleAlert, this, nullptr);
            return;
        }
        // Runs beyond the table (a mask grown to more runs) keep their entries.
        const std::size_t steps = m_infoOrig ? static_cast<std::size_t>(std::max(m_infoOrig->nSteps, 0)) : 0;
        if (m_flag.size() < steps) m_flag.resize(steps, 1);
        std::fill_n(m_flag.begin(), steps, std::uint8_t{0});
        for (std::uint32_t s : chosen)
            if (s < m_flag.size()) m_flag[s] = 1;
    }
    platform::EndSheet(this, 1);
}

void SelectSteps::OnCancel() { platform::EndSheet(this, 0); }

bool CanSelectSteps(PlotView& view) { return SteppedInfo(view.Model().DataSet()) != nullptr; }

void ShowSelectSteps(PlotView& view, int pane) {
    if (!CanSelectSteps(view) || view.Model().Panes().empty()) return;
    QWidget* window = view.window();
    auto* sheet = window->findChild<SelectSteps*>(QStringLiteral("selectStepsSheet"), Qt::FindDirectChildrenOnly);
    if (!sheet) sheet = new SelectSteps(window);
    sheet->Prepare(view, pane);
    // The window may go while the sheet is up; its end then changes nothing.
    platform::BeginSheet(sheet, window, [owner = QPointer<PlotView>(&view), sheet](int code) {
        if (owner) EndSelectSteps(*owner, *sheet, code);
    });
}

void EndSelectSteps(PlotView& view, SelectSteps& sheet, int code) {
    sheet.hide();
    PlotViewModel& model = view.Model();
    const sStepInfo* info = SteppedInfo(model.DataSet());
    if (code != 1 || !info || info != sheet.m_infoOrig) return;
    std::vector<sPane>& panes = model.Panes();
    const bool samePane = sheet.m_paneIdx >= 0 && sheet.m_paneIdx < static_cast<int>(panes.size()) &&
                          &panes[static_cast<std::size_t>(sheet.m_paneIdx)] == sheet.m_pane;
    if (!samePane) return;
    model.HistorySnapShot();
    sPane& edited = panes[static_cast<std::size_t>(sheet.m_paneIdx)];
    if (!sheet.m_flag.empty()) edited.m_stepMask = sheet.m_flag;
    for (sPane& pane : panes) {
        if (&pane != &edited && sheet.m_allPanes == 1) {
            GrowMaskToSteps(pane, *info);
            std::copy_n(edited.m_stepMask.begin(), std::min(edited.m_stepMask.size(), pane.m_stepMask.size()),
                        pane.m_stepMask.begin());
        }
        // A cursor left on a run that is now hidden moves to a shown one.
        for (int c = 0; c < 2; ++c)
            EnsureCursorOnVisibleRun(pane, c, model.DataSet());
    }
    view.UpdateCursorReadout();
    view.Redraw();
}

} // namespace tarvex
