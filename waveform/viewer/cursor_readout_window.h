// The small window beside a plot that shows its cursors: per cursor the trace,
// horizontal and vertical value, then their differences, the slope and the
// frequency of the horizontal difference. It holds no cursor data: every
// refresh reads the cursors afresh. Closing it removes every cursor.
#pragma once

#include "waveform/plot/plot_cursors.h"

#include <QWidget>

#include <functional>
#include <string>

class QLabel;

namespace tarvex {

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

} // namespace tarvex
