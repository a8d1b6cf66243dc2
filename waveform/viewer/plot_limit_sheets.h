// The sheets a right click on an axis of a real-data pane opens: the limits
// and tick spacing of the horizontal axis (with the quantity plotted along it
// and the eye diagram's values) and of one vertical axis. Each checks what was
// typed and leaves the applying to the view's end handler: code 0 changes
// nothing, 1 applies, 2 (vertical only) autoranges the axis.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;

namespace tarvex {

class CRawSimDataSet;
class EyeDiagram;

// What both sheets share: the rows of limit fields, the alert shown on top of
// the sheet for a refused value, the pointer placed once on OK per showing,
// and "ohm" typed into a field shown as the ohm sign.
class PlotLimitSheet : public QDialog {
public:
    // The alert while it is shown, else null.
    QMessageBox* Alert() const;
    QPushButton* OkButton() const { return m_OKbutton; }

    std::wstring m_alertMsg;
    bool m_mouseAutoPositioned = false;

protected:
    PlotLimitSheet(QWidget* parent, const QString& name);
    QLineEdit* AddField(QFormLayout* form, const QString& label, const QString& name);
    // The "Logarithmic" check box under the fields; a click runs `onClick`.
    QCheckBox* AddLogButton(QFormLayout* form, std::function<void()> onClick);
    // OK, Cancel and any further buttons, in a row under the fields.
    void AddButtons(QPushButton* extra = nullptr);
    // The row with a further button `title` named `name` (a click runs `onClick`) before Cancel and OK.
    QPushButton* AddButtons(const QString& title, const QString& name, std::function<void()> onClick);
    void DismissibleAlert();
    void showEvent(QShowEvent* event) override;
    virtual void configureDialog() = 0;
    virtual void OnOK() = 0;
    virtual void OnCancel() { done(0); }

    QPushButton* m_OKbutton = nullptr;
    QMessageBox* m_theDismissibleAlert = nullptr;
};

class HorizontalPlotLimits : public PlotLimitSheet {
public:
    explicit HorizontalPlotLimits(QWidget* parent);

    void UpdateGUIfromData();
    bool ValuesCheckBad();
    void OnLogarithmic();
    void OnEyeDiagram();
    void OnOK() override;

    QLabel* Title() const { return m_title; }
    QLineEdit* QuantityField() const { return m_quantityField; }
    QLineEdit* LeftField() const { return m_leftField; }
    QLineEdit* TickField() const { return m_tickField; }
    QLineEdit* RightField() const { return m_rightField; }
    QCheckBox* LogButton() const { return m_logButton; }
    QPushButton* EyeButton() const { return m_eyeButton; }
    // The eye diagram's sheet, null until its first use.
    EyeDiagram* EyeDiagramSheet() const { return m_theEyeDiagram; }

    // Filled by the opener; the check reads the fields back into them.
    int m_pane = -1;
    CRawSimDataSet* m_rawSimData = nullptr;
    std::wstring m_horzMin, m_horzMax, m_horzTick;
    std::wstring m_horzMinOrig, m_horzTickOrig, m_horzMaxOrig;
    std::wstring m_expression, m_naturalOrdinate, m_lastOrdinate;
    double m_start = 0.0, m_end = 0.0;
    // The smallest positive value of the data range (+inf: none), where a
    // logarithmic axis starts when the range starts at 0.
    double m_positiveStart = 0.0;
    int m_horzForward = 0;
    bool m_editablelimits = true;
    bool m_log = false;
    bool m_isComplex = false;
    int m_Representation = 0;
    bool m_parametricAllowed = false;
    bool m_parametricModified = false, m_eyeEnabledModified = false;
    bool m_isEyeDiagram = false, m_eyeEnabledOrig = false;
    int m_NumberOfEyes = 2;
    double m_baudrate = 0.0, m_delay = 0.0, m_TeyeStart = 0.0, m_TeyeEnd = 0.0;
    double m_TeyeStartMin = 0.0, m_TeyeEndMax = 0.0;

private:
    void configureDialog() override;
    void QuantityEdited();

    QLabel* m_title;
    QLineEdit* m_quantityField;
    QLineEdit* m_leftField;
    QLineEdit* m_tickField;
    QLineEdit* m_rightField;
    QCheckBox* m_logButton;
    QPushButton* m_eyeButton;
    EyeDiagram* m_theEyeDiagram = nullptr;
};

class VerticalPlotLimits : public PlotLimitSheet {
public:
    explicit VerticalPlotLimits(QWidget* parent);

    void UpdateGUIfromData();
    bool ValuesCheckBad();
    void OnLog();
    void OnAuto() { done(2); }
    void OnOK() override;

    QLineEdit* TopField() const { return m_topField; }
    QLineEdit* TickField() const { return m_tickField; }
    QLineEdit* BotField() const { return m_botField; }
    QCheckBox* LogButton() const { return m_logButton; }

    int m_pane = -1;
    int m_axis = 0;
    std::wstring m_vertMin, m_vertMax, m_vertTick;
    std::wstring m_vertMinOrig, m_vertTickOrig, m_vertMaxOrig;
    double m_bot = 0.0, m_top = 0.0;
    // The smallest positive value the axis's traces show (+inf: none), where a
    // logarithmic axis starts when its lower limit is not positive.
    double m_positiveLow = 0.0;
    bool m_log = false, m_logOrig = false;

private:
    void configureDialog() override;

    QLineEdit* m_topField;
    QLineEdit* m_tickField;
    QLineEdit* m_botField;
    QCheckBox* m_logButton;
};

} // namespace tarvex
