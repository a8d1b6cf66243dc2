// Which .step runs a pane draws: a sheet over the waveform window lists every
// step with its parameter values, sorts by any column and takes a multiple
// selection; OK stores the choice as the pane's step mask (and, when asked,
// every other pane's), which the trace plotter and the cursors honour.
#pragma once

#include <QDialog>
#include <QPointer>

#include <array>
#include <cstdint>
#include <vector>

class QCheckBox;
class QMessageBox;
class QTableWidget;

namespace tarvex {

class PlotView;
struct sPane;
struct sStepInfo;

// The sort keys every step sheet shares: key 1 is the step index, key k + 2
// parameter k; a negative key sorts descending. The first key decides first.
using StepSortKeyList = std::array<int, 10>;
StepSortKeyList& StepSortKeys();
void ResetStepSortKeys(StepSortKeyList& keys);
// A click on the column of `key`: a second click on the leading column
// reverses it, another column moves to the front, ascending.
void PromoteStepSortKey(StepSortKeyList& keys, int key);
// Negative when step a sorts before step b; never 0 for two different steps.
int CompareStepRows(const StepSortKeyList& keys, const sStepInfo& info, std::uint32_t a, std::uint32_t b);

class SelectSteps : public QDialog {
public:
    explicit SelectSteps(QWidget* parent = nullptr);

    // Points the sheet at pane `pane` of the view and fills it.
    void Prepare(PlotView& view, int pane);
    void UpdateGUIfromData();
    // A click on the header of table column `column`.
    void SortByColumn(int column);
    void OnSelectAll();
    void OnOK();
    void OnCancel();

    QTableWidget* Table() const { return m_tableView; }
    QCheckBox* ApplyAll() const { return m_applyAll; }
    // The "nothing selected" message while it is shown, else null.
    QMessageBox* ShownMessage() const;
    // The step shown in table row `row`.
    std::uint32_t StepOfRow(int row) const;

private:
    friend void EndSelectSteps(PlotView& view, SelectSteps& sheet, int code);

    // The step information the view's data set holds now (null without).
    const sStepInfo* CurrentInfo() const;
    // False (and the sheet cancelled) when a new run replaced the table.
    bool StillCurrent();
    void FillRows();
    void SelectRowsOfSteps(const std::vector<std::uint32_t>& steps);
    std::vector<std::uint32_t> SelectedSteps() const;

    QTableWidget* m_tableView;
    QCheckBox* m_applyAll;
    std::vector<std::uint32_t> m_sortOrder;
    std::uint32_t m_sortOrderSz = 0;
    std::uint32_t m_sortOrderDim = 0;
    const sStepInfo* m_infoOrig = nullptr;
    QMessageBox* m_theDismissibleAlert = nullptr;
    QPointer<PlotView> m_view;
    const sPane* m_pane = nullptr;
    int m_paneIdx = 0;
    int m_allPanes = -1;
    // The mask OK chose, one entry per step; the sheet's end stores it.
    std::vector<std::uint8_t> m_flag;
};

// Whether the view's data are stepped runs the sheet can choose among.
bool CanSelectSteps(PlotView& view);
// Opens the sheet over the view's window for pane `pane` (the active pane when
// out of range); nothing for data that are not stepped.
void ShowSelectSteps(PlotView& view, int pane);
// The sheet's end: with code 1 the chosen mask goes into the pane (and every
// other pane when asked), undoably, the cursors leave hidden runs and the view
// is drawn again.
void EndSelectSteps(PlotView& view, SelectSteps& sheet, int code);

} // namespace tarvex
