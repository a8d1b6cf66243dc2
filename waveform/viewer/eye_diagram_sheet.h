// The eye diagram's sheet, opened over the horizontal-limits sheet: the baud
// rate, the delay, the number of unit intervals shown side by side and the
// stretch of data folded. It edits the values the limits sheet holds; that
// sheet applies them to the pane with its own OK. Cancel puts back the values
// it found.
#pragma once

#include "waveform/viewer/plot_limit_sheets.h"

class QCheckBox;
class QLineEdit;

namespace tarvex {

class EyeDiagram : public PlotLimitSheet {
public:
    explicit EyeDiagram(QWidget* parent);

    void UpdateGUIfromData();
    void OnEnable();
    // Reads the fields into the owner and checks them; true (after the
    // message) when a check fails.
    bool ValuesCheckBad();
    void OnOK() override;
    void OnCancel() override;

    QLineEdit* BaudField() const { return m_baudField; }
    QLineEdit* DelayField() const { return m_delayField; }
    QLineEdit* EyesField() const { return m_NoEyesField; }
    QLineEdit* StartField() const { return m_TstartField; }
    QLineEdit* EndField() const { return m_TendField; }
    QCheckBox* EnabledBox() const { return m_enabled; }

    HorizontalPlotLimits* m_owner = nullptr;

private:
    void configureDialog() override {}
    void EnableFields();

    QLineEdit* m_baudField;
    QLineEdit* m_delayField;
    QLineEdit* m_NoEyesField;
    QLineEdit* m_TstartField;
    QLineEdit* m_TendField;
    QCheckBox* m_enabled;
    bool m_enabledOrig = false;
    double m_TeyeStartOrig = 0.0, m_TeyeEndOrig = 0.0, m_baudrateOrig = 0.0, m_delayOrig = 0.0;
    int m_NumberOfEyesOrig = 2;
};

} // namespace tarvex
