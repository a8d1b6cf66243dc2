// The context menu of a waveform window's plot: the view commands, a
// submenu of the pane's display, the pane commands, the drawing of
// annotations and the editing of what is drawn. Its entries are known by
// their positions, which the menu's preparation for a pane relies on.
#include "shell/document_menus.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/viewer/plot_view.h"
#include "waveform/viewer/step_selection_sheet.h"
#include "waveform/viewer/waveform_document.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QString>

namespace tarvex {

namespace {

enum ContextItem { kZoomFit, kAutorange, kDisplay, kAddTrace, kAddPane, kDeletePane, kLockAxes, kDraw, kEdit };

QAction* Item(QMenu* menu, int position) { return menu->actions().value(position); }

} // namespace

void WaveformDocument::InstallContextMenu(QMainWindow& window) {
    m_contextMenu = new QMenu(&window);
    m_contextMenu->setObjectName(QStringLiteral("plotContextMenu"));
    QMenu* menu = m_contextMenu;
    const QKeySequence none;
    const auto notYet = [this](const wchar_t* text) {
        return [this, text] { SetStatusBar(text); };
    };
    AddMenuAction(menu, QStringLiteral("Zoom to Fit"), QStringLiteral("contextZoomFit"), none, [this] { ZoomToFit(); });
    AddMenuAction(menu, QStringLiteral("Autorange Vertical"), QStringLiteral("contextAutorange"), none,
                  [this] { ZoomVerticalToFit(); });
    QMenu* display = menu->addMenu(QStringLiteral("View"));
    display->setObjectName(QStringLiteral("contextDisplayMenu"));
    AddMenuAction(display, QStringLiteral("Grid"), QStringLiteral("contextGrid"), none, [this] { OnToggleGrid(); })
        ->setCheckable(true);
    AddMenuAction(display, QStringLiteral("Mark Data Points"), QStringLiteral("contextDataPoints"), none,
                  [this] { OnToggleDataPoints(); })
        ->setCheckable(true);
    AddMenuAction(display, QStringLiteral("Select Steps..."), QStringLiteral("contextSelectSteps"), none, [this] {
        if (m_view) ShowSelectSteps(*m_view, m_model.ActivePaneIndex());
    });
    AddMenuAction(display, QStringLiteral("FFT..."), QStringLiteral("contextFft"), none,
                  notYet(L"The FFT of a waveform is not built yet."));
    AddMenuAction(menu, QStringLiteral("Add Trace(s)..."), QStringLiteral("contextAddTrace"), none,
                  [this] { AddTraces(); });
    AddMenuAction(menu, QStringLiteral("Add Pane"), QStringLiteral("contextAddPane"), none, [this] { m_model.AddPane(); });
    AddMenuAction(menu, QStringLiteral("Delete Pane"), QStringLiteral("contextDeletePane"), none, [this] {
        if (m_view) m_view->OnDeletePane();
    });
    AddMenuAction(menu, QStringLiteral("Lock Horizontal Axes"), QStringLiteral("contextLockAxes"), none, [this] {
        OnLockHorzPaneAxes();
        Redraw();
    })->setCheckable(true);
    QMenu* draw = menu->addMenu(QStringLiteral("Draw"));
    draw->setObjectName(QStringLiteral("contextDrawMenu"));
    const auto viewCommand = [this](void (PlotView::*command)()) {
        return [this, command] {
            if (m_view) (m_view->*command)();
        };
    };
    AddMenuAction(draw, QStringLiteral("Text"), QStringLiteral("contextDrawText"), none,
                  viewCommand(&PlotView::OnPlaceText));
    AddMenuAction(draw, QStringLiteral("Arrow"), QStringLiteral("contextDrawArrow"), none,
                  viewCommand(&PlotView::OnDrawArrow));
    AddMenuAction(draw, QStringLiteral("Line"), QStringLiteral("contextDrawLine"), none,
                  viewCommand(&PlotView::OnDrawLine));
    AddMenuAction(draw, QStringLiteral("Rectangle"), QStringLiteral("contextDrawRectangle"), none,
                  viewCommand(&PlotView::OnDrawRectangle));
    AddMenuAction(draw, QStringLiteral("Circle"), QStringLiteral("contextDrawCircle"), none,
                  viewCommand(&PlotView::OnDrawCircle));
    AddMenuAction(draw, QStringLiteral("Cursor Position"), QStringLiteral("contextDrawCursorPosition"), none,
                  viewCommand(&PlotView::OnDrawCursorPosition));
    QMenu* edit = menu->addMenu(QStringLiteral("Edit"));
    edit->setObjectName(QStringLiteral("contextEditMenu"));
    AddMenuAction(edit, QStringLiteral("Move"), QString(), none, viewCommand(&PlotView::OnMoveStuff));
    AddMenuAction(edit, QStringLiteral("Drag"), QString(), none, viewCommand(&PlotView::OnDragStuff));
    AddMenuAction(edit, QStringLiteral("Delete"), QString(), none, viewCommand(&PlotView::OnDeleteStuff));
    AddMenuAction(edit, QStringLiteral("Duplicate"), QString(), none, viewCommand(&PlotView::OnCopyStuff));
    AddMenuAction(edit, QStringLiteral("Undo"), QString(), none, [this] { Undo(); });
    AddMenuAction(edit, QStringLiteral("Redo"), QString(), none, [this] { Redo(); });
    m_view->popUpContextMenu = [this](int pane, const QPoint& screen) {
        if (!m_contextMenu) return;
        ConfigureMenu(pane);
        m_contextMenu->popup(screen);
    };
}

void WaveformDocument::ConfigureMenu(int pane) {
    QMenu* menu = m_contextMenu;
    if (!menu) return;
    const std::vector<sPane>& panes = m_model.Panes();
    const sPane* P = pane >= 0 && pane < static_cast<int>(panes.size()) ? &panes[static_cast<std::size_t>(pane)] : nullptr;
    CRawSimDataSet* set = m_rawSimData.get();
    Item(menu, kDeletePane)->setEnabled(panes.size() >= 2);
    if (P) {
        QMenu* display = Item(menu, kDisplay)->menu();
        Item(display, 0)->setChecked(P->m_gridStyle);
        Item(display, 1)->setChecked(P->m_largePixels);
        Item(display, 2)->setEnabled(set && set->IsStepped());
        Item(display, 3)->setEnabled(set != nullptr);
    }
    Item(menu, kLockAxes)->setChecked(m_model.m_lockHorzAxis);
    const bool drawable = P && P->m_nYaxes > 0;
    for (QAction* action : Item(menu, kDraw)->menu()->actions())
        action->setEnabled(drawable);
}

} // namespace tarvex
