#include "shell/control_panel_link.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <utility>

namespace tarvex {

ControlPanelWaveformLink::~ControlPanelWaveformLink() = default;

namespace {

// The links by window; a window that went away leaves a null pointer behind,
// swept at the next registration.
std::map<QWidget*, std::pair<QPointer<QWidget>, ControlPanelWaveformLink*>>& PanelLinks() {
    static std::map<QWidget*, std::pair<QPointer<QWidget>, ControlPanelWaveformLink*>> links;
    return links;
}

} // namespace

void SetControlPanelWaveformLink(QWidget* window, ControlPanelWaveformLink* link) {
    auto& links = PanelLinks();
    std::erase_if(links, [](const auto& entry) { return entry.second.first.isNull(); });
    if (!window) return;
    if (link)
        links[window] = {QPointer<QWidget>(window), link};
    else
        links.erase(window);
}

ControlPanelWaveformLink* ControlPanelWaveformLinkOf(QWidget* window) {
    auto& links = PanelLinks();
    const auto found = links.find(window);
    if (found == links.end() || found->second.first.isNull()) return nullptr;
    return found->second.second;
}

} // namespace tarvex
