// The small window beside a plot that shows its cursors: per cursor the trace,
// horizontal and vertical value (and, of a stepped run, the run it stands on),
// then their differences, the slope and the frequency of the horizontal
// difference. It holds no cursor data: every
// refresh reads the cursors afresh. Closing it removes every cursor.
#pragma once

#include "waveform/plot/plot_cursors.h"

#include <QWidget>

#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QPoint;
class QRect;
class QSize;

namespace tarvex {

// Where a readout window of frame size `size` opens beside a plot window's
// frame `window`, all in screen coordinates, so that it stands inside the
// screen's free area `free`: right of the window where it fits there, else left
// of it, else inside the free area at its right edge (over a window that fills
// the screen); its top level with the window's top, moved to stay inside.
QPoint ReadoutPosition(const QRect& window, const QSize& size, const QRect& free);
// Shows a readout, the first time at ReadoutPosition beside the window on the
// window's screen; later it stays where the user left it.
void ShowReadoutBesideWindow(QWidget& readout, const QWidget& window);

class RealCursorReadout : public QWidget {
public:
    explicit RealCursorReadout(QWidget* owner);
    void UpdateReadout(const RealReadoutTexts& texts);
    // The text of a field by its role name ("m_horz0", "m_dVert", "m_Freq" ...).
    std::wstring FieldText(const char* role) const;
    bool FieldEnabled(const char* role) const;
    bool FieldShown(const char* role) const;

    std::function<void()> windowWillClose;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* Field(const char* role) const;
};

// The readout of complex data: per cursor frequency, magnitude, phase and
// delay (or real and imaginary part) and the buttons that attach the cursor to
// magnitude, phase or group delay; then the ratio of the two cursors.
class CplxCursorReadout : public QWidget {
public:
    explicit CplxCursorReadout(QWidget* owner);
    void UpdateReadout(const CplxReadoutTexts& texts);
    std::wstring FieldText(const char* role) const;
    bool FieldEnabled(const char* role) const;
    bool FieldShown(const char* role) const;
    bool ButtonOn(const char* role) const;

    std::function<void()> windowWillClose;
    // A button pressed: (attachment code 1 magnitude, 3 phase, 2 group delay, cursor number).
    std::function<void(int, int)> setCursorAttachment;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* Part(const char* role) const;
};

} // namespace tarvex
