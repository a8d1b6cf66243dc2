// The limit sheets of the two vertical axes of a complex-data pane. The left
// sheet sets the first axis (magnitude or real part), the representation of the
// pane (Bode, Nyquist, Cartesian) and the magnitude scale (linear, logarithmic,
// decibel); the right sheet sets the second axis (phase, group delay or the
// imaginary part) and whether the phase is unwrapped. Either sheet can hide its
// quantity or ask for an autorange. The view keeps one sheet of each kind and
// refills it at every opening; the pane changes only when the sheet ends.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QVBoxLayout;

namespace tarvex {

class CRawSimDataSet;
class PlotView;

// How both sheets end.
inline constexpr int kCplxLimitsNothing = 0;
inline constexpr int kCplxLimitsApply = 1;
inline constexpr int kCplxLimitsAuto = 2;
inline constexpr int kCplxLimitsDoNotPlot = 3;

// What the two sheets share: the three limit fields, the buttons, the texts at
// opening and the checks of the limits' order.
class CplxLimitSheet : public QDialog {
public:
    void OnAuto();
    void OnDoNotPlot();
    void OnCancel();

    QLineEdit* m_topField = nullptr;
    QLineEdit* m_tickField = nullptr;
    QLineEdit* m_botField = nullptr;
    QPushButton* m_OKbutton = nullptr;
    QPushButton* m_doNotPlot = nullptr;
    QPushButton* m_autoButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

    std::wstring m_vertMax, m_vertTick, m_vertMin;
    std::wstring m_vertMaxOrig, m_vertTickOrig, m_vertMinOrig;
    PlotView* m_view = nullptr;
    int m_paneIndex = 0;
    int m_Representation = 0;
    // The other side's quantity is shown, so this one may be hidden.
    bool m_OKnotToPlot = false;
    // The pointer was put on OK during this opening.
    bool m_mouseAutoPositioned = false;

protected:
    CplxLimitSheet(QWidget* parent, const QString& objectName, const QString& title);
    virtual void configureDialog() = 0;
    void showEvent(QShowEvent* event) override;

    // Where a sheet puts its own choices, above the fields.
    QVBoxLayout* m_choices = nullptr;

    void CopyTextsToOrig();
    void ShowTexts(bool tickNotApplicable);
    void ReadTexts();
    // The first two checks of both sheets (limits in order and apart); true
    // (the alert shown) when they fail.
    bool LimitsOutOfOrder(double bottom, double top);
    // A negative tick is taken as its size, which the tick field then shows.
    void TakeTickSize(double tick);
    // Whether a limit or the tick now differs in value from its text at opening.
    bool LimitsDiffer() const;
    void Alert(const std::wstring& message);

private:
    void FieldEdited(QLineEdit* field);
};

class LeftCplxPlotLimits : public CplxLimitSheet {
public:
    // The texts the first axis starts from: limits, tick and scale row.
    struct AxisTexts {
        std::wstring min, tick, max;
        int scale = 0;
    };

    explicit LeftCplxPlotLimits(QWidget* parent);

    void UpdateGUIfromData();
    void configureDialog() override;
    void OnPopUp();
    void OnRadio(bool fromSender);
    bool ValuesCheckBad();
    void OnOK();

    QComboBox* m_combo = nullptr;
    QButtonGroup* m_radioButtons = nullptr;
    QGroupBox* m_scaleBox = nullptr;

    double m_top = 0.0, m_bot = 0.0;
    int m_magScale = 0, m_magScaleOrig = 0;
    int m_RepresentationOrig = 0;
    bool m_wasNotPlotted = false;
    // Where the fields start when another representation is chosen: its first
    // axis holds another quantity (the imaginary or real part, or the
    // magnitude), so the limits at opening say nothing of it; the opener gives
    // the limits the pane takes in that representation, which OK ranges the
    // pane to anyway. Choosing the representation of the opening brings back
    // the texts of the opening.
    std::function<AxisTexts(int representation)> m_textsOfRepresentation;

private:
    void StartFrom(const AxisTexts& texts);

    AxisTexts m_opened;
};

class RightCplxPlotLimits : public CplxLimitSheet {
public:
    explicit RightCplxPlotLimits(QWidget* parent);

    void UpdateGUIfromData();
    void configureDialog() override;
    bool ValuesCheckBad();
    void OnOK();

    QGroupBox* m_representationBox = nullptr;
    QButtonGroup* m_radioButtons = nullptr;
    QCheckBox* m_unravel = nullptr;

    bool m_isCartesian = false;
    bool m_horzIsFreq = true;
    bool m_pltDel = false, m_pltDelOrig = false;
    bool m_pltPhiOrig = false;
    bool m_DonNotUnWrapPhase = false, m_DonNotUnWrapPhaseOrig = false;
    CRawSimDataSet* m_rawSimData = nullptr;
};

// Opens the left (rightAxis false) or right limit sheet of the pane over the
// view's window, filled from the pane; nothing for a pane that does not exist
// or a view without complex data.
void ShowComplexPlotLimits(PlotView& view, int pane, bool rightAxis);
// The sheets of the view, null until first opened.
LeftCplxPlotLimits* LeftCplxPlotLimitsOf(PlotView& view);
RightCplxPlotLimits* RightCplxPlotLimitsOf(PlotView& view);
// What the pane takes from each sheet when it ends with that code.
void EndLeftCplxPlotLimits(PlotView& view, int code);
void EndRightCplxPlotLimits(PlotView& view, int code);

} // namespace tarvex
