/*
 * Keeps one process-wide list of redraw callbacks, each tied to its window by a QPointer that
 * turns null when the window is destroyed. RedrawEvery first drops the dead entries, then runs the
 * callbacks of one kind in the order they were registered. The list has no lock, so registering
 * and redrawing belong on one thread.
 */
#include "shell/window_redraw.h"

#include <QObject>
#include <QPointer>

#include <utility>
#include <vector>

namespace tarvex {

namespace {

struct RedrawEntry {
    RedrawKind kind;
    QPointer<QObject> window;
    std::function<void()> redraw;
};

std::vector<RedrawEntry>& RedrawEntries() {
    static std::vector<RedrawEntry> entries;
    return entries;
}

void RedrawEvery(RedrawKind kind) {
    std::vector<RedrawEntry>& entries = RedrawEntries();
    std::erase_if(entries, [](const RedrawEntry& e) { return e.window.isNull(); });
    // A redraw may register or close windows: walk a copy.
    const std::vector<RedrawEntry> walk = entries;
    // The copied QPointers still follow their windows, so one destroyed by an earlier callback is
    // skipped.
    for (const RedrawEntry& e : walk)
        if (e.kind == kind && !e.window.isNull() && e.redraw) e.redraw();
}

} // namespace

void RegisterWindowRedraw(RedrawKind kind, QObject* window, std::function<void()> redraw) {
    if (!window) return;
    RedrawEntries().push_back({kind, QPointer<QObject>(window), std::move(redraw)});
}

void RedrawAllSchematics() { RedrawEvery(RedrawKind::Schematic); }
void RedrawAllWaveforms() { RedrawEvery(RedrawKind::Waveform); }
void UpdateNetlistEditorColors() { RedrawEvery(RedrawKind::NetlistEditor); }

} // namespace tarvex
