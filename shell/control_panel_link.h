// What a waveform window lends the Control Panel opened on it: its data export
// sheet and the conversion of its file to the fast-access layout. The window
// registers its link here; the panel (in app/, above every window) looks it up
// by the window it is opened on.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace tarvex {

class ControlPanelWaveformLink {
public:
    virtual ~ControlPanelWaveformLink();

    // The window shows a data set.
    virtual bool HasData() const = 0;
    // The data set is real, not yet in the fast-access layout, and has at least
    // 2 points and 3 variables.
    virtual bool QualifiesForFastAccess() const = 0;
    // Shows the data export sheet on `window`; `done` gets its code.
    virtual void OpenDataExport(QWidget* window, std::function<void(int code)> done) = 0;

    struct ConversionState {
        bool running = false;
        bool succeeded = false;
        std::wstring text; // progress while running; the failure after it
    };
    // Starts converting the window's file on a thread of its own; false when
    // none starts (no data, or a conversion already runs). The window reads its
    // converted file again when the conversion succeeded.
    virtual bool StartFastAccessConversion() = 0;
    virtual ConversionState FastAccessConversion() const = 0;
};

// The link of a window (null when the window gave none); the registration ends
// with the window.
void SetControlPanelWaveformLink(QWidget* window, ControlPanelWaveformLink* link);
ControlPanelWaveformLink* ControlPanelWaveformLinkOf(QWidget* window);

} // namespace tarvex
