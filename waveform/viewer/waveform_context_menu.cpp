// The context menu of a waveform window's plot: the view commands, a submenu
// of the pane's display, the pane commands, the drawing of annotations and the
// editing of what is drawn. Its rules follow the pane the menu opens over: a
// menu over no pane keeps what the last pane showed of that pane's own state.
#include "waveform/data/raw_data_set.h"
#include "waveform/viewer/plot_view.h"
#include "waveform/viewer/step_selection_sheet.h"
#include "waveform/viewer/waveform_document.h"

#include <QMainWindow>
#include <QMenu>
#include <QPoint>

#include <optional>
#include <vector>

namespace tarvex {

namespace {

// The names refer to the rows of ContextCommandRows. A command needs both: its row says what it
// does, and this layout says where it stands in the menu.
const CommandLayout kPlotContextMenu = {
    "contextZoomFit",
    "contextAutorange",
    Submenu("View", {"contextGrid", "contextDataPoints", "contextSelectSteps", "contextFft"},
            "contextDisplayMenu"),
    "contextAddTrace",
    "contextAddPane",
    "contextDeletePane",
    "contextLockAxes",
    Submenu("Draw",
            {"contextDrawText", "contextDrawArrow", "contextDrawLine", "contextDrawRectangle",
             "contextDrawCircle", "contextDrawCursorPosition"},
            "contextDrawMenu"),
    Submenu("Edit",
            {"contextMove", "contextDrag", "contextDelete", "contextDuplicate", "contextUndo", "contextRedo"},
            "contextEditMenu"),
};

} // namespace

// The stored number is tested at each use because panes can be deleted after the menu was opened.
// The pointer leads into the model's vector, so it must not be kept across a change of the panes.
const sPane* WaveformDocument::MenuPane() const {
    const std::vector<sPane>& panes = m_model.Panes();
    return m_menuPane >= 0 && m_menuPane < static_cast<int>(panes.size())
               ? &panes[static_cast<std::size_t>(m_menuPane)]
               : nullptr;
}

// Built once with the window, while its rules and actions read the document when they are called.
// They must therefore not capture a pane or a data set, as either can be replaced later.
CommandTable WaveformDocument::ContextCommandRows() {
    const auto view = [this](void (PlotView::*command)()) {
        return [this, command] {
            // The view goes away with its window, which sets this pointer to null; the command
            // then does nothing.
            if (m_view) (m_view->*command)();
        };
    };
    // Of the pane the menu is over; none when it is over no pane.
    const auto ofPane = [this](bool (*rule)(const sPane&, const CRawSimDataSet*)) {
        // Has three answers: yes, no, and no value when there is no pane to ask. The last is what
        // lets the menu keep its former state.
        return [this, rule]() -> std::optional<bool> {
            if (const sPane* pane = MenuPane()) return rule(*pane, m_rawSimData.get());
            return std::nullopt;
        };
    };
    const auto grid = ofPane([](const sPane& pane, const CRawSimDataSet*) { return pane.m_gridStyle; });
    const auto points = ofPane([](const sPane& pane, const CRawSimDataSet*) { return pane.m_largePixels; });
    const auto stepped = ofPane([](const sPane&, const CRawSimDataSet* set) { return set && set->IsStepped(); });
    const auto anyData = ofPane([](const sPane&, const CRawSimDataSet* set) { return set != nullptr; });
    // A pane can be deleted only while there are at least two, so one is left.
    const auto panes = [this] { return m_model.Panes().size() >= 2; };
    const auto lockAxes = [this] { return m_model.m_lockHorzAxis; };
    // Unlike the rules made by ofPane, this one answers no when the menu is over no pane: a
    // drawing needs a pane that has at least one vertical axis to be placed on.
    const auto drawable = [this] {
        const sPane* pane = MenuPane();
        return pane && pane->m_nYaxes > 0;
    };
    // Puts a message in the status bar and leaves the data alone.
    const auto fft = [this] { SetStatusBar(L"The FFT of a waveform is not built yet."); };
    // The rule after the image decides whether a command is enabled, and the optional last entry
    // gives its check mark. Deleting a pane goes through the view, which knows where the press
    // was, while the step selection uses the active pane that the press has set.
    return {
        {"contextZoomFit", "Zoom to Fit", {}, kNoImage, kAlways, [this] { ZoomToFit(); }},
        {"contextAutorange", "Autorange Vertical", {}, kNoImage, kAlways, [this] { ZoomVerticalToFit(); }},
        {"contextGrid", "Grid", {}, kNoImage, kAlways, [this] { OnToggleGrid(); }, grid},
        {"contextDataPoints", "Mark Data Points", {}, kNoImage, kAlways, [this] { OnToggleDataPoints(); }, points},
        {"contextSelectSteps", "Select Steps...", {}, kNoImage, stepped, [this] { SelectSteps(); }},
        {"contextFft", "FFT...", {}, kNoImage, anyData, fft},
        {"contextAddTrace", "Add Trace(s)...", {}, kNoImage, kAlways, [this] { AddTraces(); }},
        {"contextAddPane", "Add Pane", {}, kNoImage, kAlways, [this] { m_model.AddPane(); }},
        {"contextDeletePane", "Delete Pane", {}, kNoImage, panes, view(&PlotView::OnDeletePane)},
        {"contextLockAxes", "Lock Horizontal Axes", {}, kNoImage, kAlways, [this] { LockAxesAndRedraw(); }, lockAxes},
        {"contextDrawText", "Text", {}, kNoImage, drawable, view(&PlotView::OnPlaceText)},
        {"contextDrawArrow", "Arrow", {}, kNoImage, drawable, view(&PlotView::OnDrawArrow)},
        {"contextDrawLine", "Line", {}, kNoImage, drawable, view(&PlotView::OnDrawLine)},
        {"contextDrawRectangle", "Rectangle", {}, kNoImage, drawable, view(&PlotView::OnDrawRectangle)},
        {"contextDrawCircle", "Circle", {}, kNoImage, drawable, view(&PlotView::OnDrawCircle)},
        {"contextDrawCursorPosition", "Cursor Position", {}, kNoImage, drawable, view(&PlotView::OnDrawCursorPosition)},
        {"contextMove", "Move", {}, kNoImage, kAlways, view(&PlotView::OnMoveStuff)},
        {"contextDrag", "Drag", {}, kNoImage, kAlways, view(&PlotView::OnDragStuff)},
        {"contextDelete", "Delete", {}, kNoImage, kAlways, view(&PlotView::OnDeleteStuff)},
        {"contextDuplicate", "Duplicate", {}, kNoImage, kAlways, view(&PlotView::OnCopyStuff)},
        {"contextUndo", "Undo", {}, kNoImage, kAlways, [this] { Undo(); }},
        {"contextRedo", "Redo", {}, kNoImage, kAlways, [this] { Redo(); }},
    };
}

// Needs the view and the rows of ContextCommandRows to be in place, since the menu is put together
// from commands looked up by name.
void WaveformDocument::InstallContextMenu(QMainWindow& window) {
    m_contextMenu = m_commands.MakeContextMenu(&window, "plotContextMenu", kPlotContextMenu);
    m_view->popUpContextMenu = [this](int pane, const QPoint& screen) {
        // Cleared when the window is destroyed, so a late call finds no menu to open.
        if (!m_contextMenu) return;
        // The rules are refreshed for this pane before the menu shows. QMenu::popup returns at
        // once, so the pane number has to stay stored while the menu is open.
        ConfigureMenu(pane);
        m_contextMenu->popup(screen);
    };
}

void WaveformDocument::ConfigureMenu(int pane) {
    if (!m_contextMenu) return;
    // Set before the refresh because the rules read the pane through MenuPane. In the other order
    // they would answer for the pane of the previous menu.
    m_menuPane = pane;
    m_commands.Refresh(*m_contextMenu);
}

} // namespace tarvex
