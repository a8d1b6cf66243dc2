/*
 * Fills the two vertical-axis sheets of a complex-data pane, checks what is typed in them and
 * writes the result back to the pane. The opener copies the pane's state into the sheet's public
 * fields, calls UpdateGUIfromData, which records the opening values, and only then begins the
 * sheet. While it is open, edits touch the sheet alone. A button ends it with a code, and the end
 * handler looks up the sheet and the pane again and applies the sheet's fields. Limits of a
 * decibel axis are kept in the pane as plain magnitudes, so they are converted on the way to the
 * fields and back.
 */
#include "waveform/viewer/complex_plot_limits.h"

#include "engine/core/string_utils.h"
#include "frontend/base/numbers.h"
#include "platform/alerts.h"
#include "platform/platform_painting.h"
#include "platform/sheets.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/wave_number_format.h"
#include "waveform/plot/plot_axis_assignment.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/plot/plot_cursors.h"
#include "waveform/plot/plot_limit_fields.h"
#include "waveform/plot/plot_pane_autorange.h"
#include "waveform/plot/plot_view_model.h"
#include "waveform/viewer/plot_view.h"
#include "waveform/viewer/sheet_fields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QString>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>

namespace tarvex {

namespace {

// These object names are the keys by which SheetOf finds an existing sheet, so constructor and
// lookup must use the same constant.
const QString kLeftSheetName = QStringLiteral("leftCplxPlotLimits");
const QString kRightSheetName = QStringLiteral("rightCplxPlotLimits");

double Number(const std::wstring& text) {
    return ParseSINumberPlot(text.c_str());
}

bool IsNotApplicable(const std::wstring& text) {
    return EqualsNoCaseSV(text, kNotApplicable);
}


// Keeps six significant digits, so a converted limit of 0.0012345678 becomes 0.00123457. The sheet
// later parses this text again, so the rounding carries into the applied value.
std::wstring PlainNumber(double value) {
    wchar_t out[64];
    std::swprintf(out, 64, L"%g", value);
    return out;
}

// A tick of about a tenth of the span between the two limits.
double LinearTick(double bottom, double top) {
    double tick = 0.0;
    ChooseTickSpacing(bottom, top, tick);
    return tick;
}

// With auto-default off, a focused button does not take over the Enter key, which stays with the
// default button, OK.
QPushButton* Button(const QString& title, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

// Button ids are the row numbers from 0, and callers use them directly as stored values: the scale
// code on the left sheet, phase or group delay on the right one. Row 0 starts checked so that
// checkedId() gives a valid row, not -1, before a sheet is filled.
QButtonGroup* RadioRows(QGroupBox* box, std::initializer_list<const char*> titles) {
    auto* group = new QButtonGroup(box);
    auto* column = new QVBoxLayout(box);
    int row = 0;
    for (const char* title : titles) {
        auto* radio = new QRadioButton(QString::fromLatin1(title), box);
        radio->setObjectName(QStringLiteral("row%1").arg(row));
        group->addButton(radio, row++);
        column->addWidget(radio);
    }
    group->button(0)->setChecked(true);
    return group;
}

// The sheet made for the view; it lives on the view's window once begun.
template <class Sheet> Sheet* SheetOf(PlotView& view, const QString& name) {
    // Both owners are searched because a new sheet is created as a child of the view. The m_view
    // test is needed because one window may hold several views, whose sheets share the same object
    // name.
    for (QWidget* owner : {static_cast<QWidget*>(&view), view.window()})
        for (Sheet* sheet : owner->findChildren<Sheet*>(name))
            if (sheet->m_view == &view) return sheet;
    return nullptr;
}

// The result points into the model's vector, so it must not be kept across anything that may add
// or remove panes. The negative test comes before the cast, which would turn -1 into a huge index.
sPane* PaneOf(PlotView& view, int index) {
    std::vector<sPane>& panes = view.Model().Panes();
    if (index < 0 || static_cast<std::size_t>(index) >= panes.size()) return nullptr;
    return &panes[static_cast<std::size_t>(index)];
}

// The pane's axes for its representation, then its ranges measured anew (the
// horizontal one too when the real parts replace the frequency there, or back).
void AutorangeCplxPane(sPane& pane, CRawSimDataSet* set, bool horizontal) {
    // The axes are assigned first, because the ranging works on the quantities each axis then
    // carries.
    AssignTracesToAxes(pane, set);
    RangePane(pane, set, horizontal ? kRangeHorizontal : 0);
}

// The pane in representation `rep`, as the left sheet's OK leaves it before its
// limits apply: the quantities of the representation shown, and the horizontal
// axis of its kind (the real part on a linear axis for Nyquist, the frequency
// in its sweep's scale coming back from Nyquist; a scale the user chose for the
// frequency otherwise stays). True when the horizontal axis changed its kind.
bool ShowRepresentation(sPane& pane, const CRawSimDataSet& set, int rep) {
    // The old representation is read before it is overwritten, since both the flags below and the
    // return value depend on the transition. From Bode (0) to Cartesian (2) the result is false,
    // as both have the same horizontal axis; from Nyquist (1) to either it is true.
    const int before = pane.m_representation;
    pane.m_pltMag = true;
    pane.m_representation = rep;
    // Only a real change brings the second quantity back. Reapplying the same representation
    // leaves a phase or imaginary part hidden if the user had hidden it.
    if (rep != before) {
        if (rep == 2) pane.m_pltImag = true;
        if (rep == 0) pane.m_pltPhase = true;
    }
    if (rep == 1) {
        pane.m_xLog = false;
        return before != 1;
    }
    // Nyquist cleared m_xLog, so the scale must come from the data set's flag here. Coming from
    // Bode or Cartesian the line is skipped and the pane's own choice survives.
    if (before == 1) pane.m_xLog = (set.m_flags & kRawFlagLog) != 0;
    if (rep == 2) {
        pane.m_pltReal = true;
        if (before != 2) pane.m_pltImag = true;
    }
    return before == 1;
}

// The first axis's limits and tick as the left sheet shows them (decibels for
// a decibel axis), with its scale.
LeftCplxPlotLimits::AxisTexts FirstAxisTexts(const sPane& pane, const CRawSimDataSet* set) {
    LeftCplxPlotLimits::AxisTexts texts;
    texts.tick = EngText(set, pane.m_yUnits[0], pane.m_yGrid[0]);
    FormatAxisLimitFields(PlotSettingsOf(set), pane.m_yLog[0], pane.m_yUnits[0], texts.min, texts.max,
                          pane.m_yLow[0], pane.m_yHigh[0]);
    // A stored code outside 0 to 2 has no radio row, so it is shown as linear.
    texts.scale = pane.m_yLog[0] >= 0 && pane.m_yLog[0] <= 2 ? pane.m_yLog[0] : 0;
    return texts;
}

// The texts the pane's first axis takes in another representation: the pane
// shown in it (a decibel magnitude for Bode, as a new pane has) and ranged, on
// a copy.
LeftCplxPlotLimits::AxisTexts RangedFirstAxisTexts(const sPane& pane, CRawSimDataSet* set, int rep) {
    // The sheet asks for these texts while it is still open, so the work is done on a copy and the
    // real pane stays as it is until the sheet ends.
    sPane trial = pane;
    const bool horizontal = ShowRepresentation(trial, *set, rep);
    // The scale must be set before ranging and formatting, because FirstAxisTexts picks decibel or
    // plain texts from it.
    trial.m_yLog[0] = rep == 0 ? 2 : 0;
    AutorangeCplxPane(trial, set, horizontal);
    return FirstAxisTexts(trial, set);
}

} // namespace

// Builds the part common to both sheets. The OK button is left unconnected here, because each
// derived sheet has its own OnOK with its own checks and connects it itself.
CplxLimitSheet::CplxLimitSheet(QWidget* parent, const QString& objectName, const QString& title)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    m_choices = new QVBoxLayout;
    layout->addLayout(m_choices);
    auto* fields = new QFormLayout;
    m_topField = new QLineEdit(this);
    m_topField->setObjectName(QStringLiteral("top"));
    m_tickField = new QLineEdit(this);
    m_tickField->setObjectName(QStringLiteral("tick"));
    m_botField = new QLineEdit(this);
    m_botField->setObjectName(QStringLiteral("bottom"));
    fields->addRow(QStringLiteral("Top:"), m_topField);
    fields->addRow(QStringLiteral("Tick:"), m_tickField);
    fields->addRow(QStringLiteral("Bottom:"), m_botField);
    layout->addLayout(fields);
    m_doNotPlot = Button(QString(), QStringLiteral("doNotPlot"), this);
    layout->addWidget(m_doNotPlot);
    auto* buttons = new QHBoxLayout;
    m_autoButton = Button(QStringLiteral("Auto"), QStringLiteral("auto"), this);
    m_cancelButton = Button(QStringLiteral("Cancel"), QStringLiteral("cancel"), this);
    m_OKbutton = Button(QStringLiteral("OK"), QStringLiteral("ok"), this);
    m_OKbutton->setDefault(true);
    buttons->addWidget(m_autoButton);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_OKbutton);
    layout->addLayout(buttons);

    // textEdited fires for the user's typing but not for setText, so FieldEdited can rewrite the
    // field without calling itself again.
    for (QLineEdit* field : {m_topField, m_tickField, m_botField})
        connect(field, &QLineEdit::textEdited, this, [this, field] { FieldEdited(field); });
    connect(m_autoButton, &QPushButton::clicked, this, [this] { OnAuto(); });
    connect(m_doNotPlot, &QPushButton::clicked, this, [this] { OnDoNotPlot(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

void CplxLimitSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A sheet can be shown more than once during one opening, for instance after being hidden. The
    // flag keeps the pointer from jumping again, and the opener clears it for the next opening.
    if (m_mouseAutoPositioned) return;
    AutoWarpMouseToCentre(*m_OKbutton);
    m_mouseAutoPositioned = true;
}

void CplxLimitSheet::OnAuto() {
    platform::EndSheet(this, kCplxLimitsAuto);
}
void CplxLimitSheet::OnDoNotPlot() {
    platform::EndSheet(this, kCplxLimitsDoNotPlot);
}
void CplxLimitSheet::OnCancel() {
    platform::EndSheet(this, kCplxLimitsNothing);
}

// Runs after each keystroke. A text containing "ohm" in whatever case is set again through
// SetFieldTextWithOhm; anything shorter than three characters cannot contain it and skips the
// search.
void CplxLimitSheet::FieldEdited(QLineEdit* field) {
    const std::wstring text = field->text().toStdWString();
    if (text.size() >= 3) {
        std::wstring lower = text;
        for (wchar_t& c : lower)
            c = static_cast<wchar_t>(std::towlower(c));
        if (lower.find(L"ohm") != std::wstring::npos) SetFieldTextWithOhm(field, text);
    }
    configureDialog();
}

void CplxLimitSheet::CopyTextsToOrig() {
    m_vertMinOrig = m_vertMin;
    m_vertTickOrig = m_vertTick;
    m_vertMaxOrig = m_vertMax;
}

// The not-applicable mark goes only into the field. m_vertTick keeps its last real value, so
// switching back to a scale with a tick can still show it.
void CplxLimitSheet::ShowTexts(bool tickNotApplicable) {
    SetFieldTextWithOhm(m_topField, m_vertMax);
    SetFieldTextWithOhm(m_tickField, tickNotApplicable ? std::wstring(kNotApplicable) : m_vertTick);
    SetFieldTextWithOhm(m_botField, m_vertMin);
}

void CplxLimitSheet::ReadTexts() {
    m_vertMax = OhmFieldText(m_topField);
    m_vertTick = OhmFieldText(m_tickField);
    m_vertMin = OhmFieldText(m_botField);
}

void CplxLimitSheet::Alert(const std::wstring& message) {
    platform::ShowAlert(message);
}

// Equal limits are refused as well as reversed ones, since they leave the axis no span. The
// message is plain ASCII, which is why widening it character by character is enough.
bool CplxLimitSheet::LimitsOutOfOrder(double bottom, double top) {
    char text[160];
    if (bottom > top) {
        std::snprintf(text, sizeof text, "Bottom limit, %g, specified greater than top limit, %g", bottom,
                      top);
    } else if (bottom == top) {
        std::snprintf(text, sizeof text, "Bottom limit, %g, specified same as than top.", bottom);
    } else {
        return false;
    }
    Alert(std::wstring(text, text + std::char_traits<char>::length(text)));
    return true;
}

// Zero and positive ticks return early and keep the text exactly as typed. A tick of -5 is
// replaced by its size, 5, in both m_vertTick and the field, so that the end handler reads the
// positive value.
void CplxLimitSheet::TakeTickSize(double tick) {
    if (tick >= 0.0) return;
    wchar_t out[64];
    m_vertTick = FormatEngNumber(nullptr, L" ", out, 0, -1, std::fabs(tick));
    SetFieldTextWithOhm(m_tickField, m_vertTick);
}

// Compares parsed values, not texts, so retyping 1 as 1.0 is no change. ReadTexts must have run
// before, or the fields' latest contents are not in the members.
bool CplxLimitSheet::LimitsDiffer() const {
    return Number(m_vertMax) != Number(m_vertMaxOrig) || Number(m_vertTick) != Number(m_vertTickOrig) ||
           Number(m_vertMin) != Number(m_vertMinOrig);
}

LeftCplxPlotLimits::LeftCplxPlotLimits(QWidget* parent)
    : CplxLimitSheet(parent, kLeftSheetName, QStringLiteral("Left Vertical Axis")) {
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("representation"));
    m_combo->addItems({QStringLiteral("Bode"), QStringLiteral("Nyquist"), QStringLiteral("Cartesian")});
    auto* row = new QFormLayout;
    row->addRow(QStringLiteral("Representation:"), m_combo);
    m_choices->addLayout(row);
    m_scaleBox = new QGroupBox(QStringLiteral("Magnitude scale"), this);
    m_radioButtons = RadioRows(m_scaleBox, {"Linear", "Logarithmic", "Decibel"});
    m_choices->addWidget(m_scaleBox);
    // activated and idClicked report the user's choices only. Code that calls setCurrentIndex or
    // setChecked must therefore call OnRadio or configureDialog itself, as the methods below do.
    connect(m_combo, &QComboBox::activated, this, [this] { OnPopUp(); });
    connect(m_radioButtons, &QButtonGroup::idClicked, this, [this] { OnRadio(true); });
    connect(m_OKbutton, &QPushButton::clicked, this, [this] { OnOK(); });
}

void LeftCplxPlotLimits::UpdateGUIfromData() {
    m_doNotPlot->setEnabled(m_OKnotToPlot);
    // The combo box and the radio row must be set before configureDialog, which reads
    // m_Representation and m_magScale back from the widgets and would otherwise overwrite the
    // opener's values.
    m_combo->setCurrentIndex(m_Representation);
    m_RepresentationOrig = m_Representation;
    m_opened = {m_vertMin, m_vertTick, m_vertMax, m_magScale};
    StartFrom(m_opened);
    configureDialog();
}

// Sets a new starting point: texts, scale and the numbers m_bot and m_top, which stay in the units
// of that scale, so they are decibels when it is 2. OnRadio converts from these numbers, and OK
// compares against the texts recorded here.
void LeftCplxPlotLimits::StartFrom(const AxisTexts& texts) {
    m_vertMin = texts.min;
    m_vertTick = texts.tick;
    m_vertMax = texts.max;
    m_magScale = texts.scale;
    if (QAbstractButton* radio = m_radioButtons->button(m_magScale)) radio->setChecked(true);
    m_bot = Number(m_vertMin);
    m_top = Number(m_vertMax);
    CopyTextsToOrig();
    m_magScaleOrig = m_magScale;
    ShowTexts(m_magScale == 1);
}

void LeftCplxPlotLimits::configureDialog() {
    m_Representation = m_combo->currentIndex();
    m_magScale = m_radioButtons->checkedId();
    if (m_Representation == 0) {
        m_doNotPlot->setText(QStringLiteral("Don't Plot Magnitude"));
        m_doNotPlot->setEnabled(m_OKnotToPlot);
        m_scaleBox->setEnabled(true);
    } else {
        if (m_Representation == 2) {
            m_doNotPlot->setText(QStringLiteral("Don't Plot Real Component"));
            m_doNotPlot->setEnabled(m_OKnotToPlot);
        } else {
            m_doNotPlot->setEnabled(false);
        }
        // Real and imaginary parts take any sign: only a linear scale shows them.
        // The limits are converted once, when the scale is forced; later edits stay.
        m_scaleBox->setEnabled(false);
        // OnRadio(false) converts the limits without calling back into this method. On the next
        // pass the scale is already 0 and this block is skipped, so later edits are not
        // overwritten.
        if (m_magScale != 0) {
            m_magScale = 0;
            m_radioButtons->button(0)->setChecked(true);
            OnRadio(false);
        }
    }
    if (m_magScale == 1) {
        m_tickField->setText(QString::fromWCharArray(kNotApplicable));
        m_tickField->setEnabled(false);
        return;
    }
    // The mark remains in the field when a logarithmic scale has just been left. A tick is then
    // worked out from the limits now shown, so that OK does not read the mark as a number.
    if (IsNotApplicable(OhmFieldText(m_tickField))) {
        const double tick = LinearTick(Number(OhmFieldText(m_botField)), Number(OhmFieldText(m_topField)));
        wchar_t out[64];
        SetFieldTextWithOhm(m_tickField, FormatEngNumber(nullptr, L" ", out, 0, -1, tick));
    }
    m_tickField->setEnabled(true);
}

// Replaces the starting texts first, because edits made for the old quantity do not suit the new
// one. Bode then goes to the decibel row: if the starting scale was already decibel, OnRadio just
// shows those texts again, otherwise it converts them. configureDialog comes last to set the
// labels and enabled state.
void LeftCplxPlotLimits::OnPopUp() {
    m_Representation = m_combo->currentIndex();
    if (m_Representation == m_RepresentationOrig || !m_textsOfRepresentation)
        StartFrom(m_opened);
    else
        StartFrom(m_textsOfRepresentation(m_Representation));
    if (m_Representation == 0) {
        m_radioButtons->button(2)->setChecked(true);
        OnRadio(false);
    }
    configureDialog();
}

// Converts from the starting numbers, not from the fields, so switching back and forth adds no
// rounding, but limits typed since the start are replaced. Returning to the starting scale
// restores its texts exactly.
void LeftCplxPlotLimits::OnRadio(bool fromSender) {
    m_magScale = m_radioButtons->checkedId();
    if (m_magScale == m_magScaleOrig) {
        m_vertMin = m_vertMinOrig;
        m_vertTick = m_vertTickOrig;
        m_vertMax = m_vertMaxOrig;
        ShowTexts(m_magScale == 1);
    } else {
        double top = m_top, bottom = m_bot, tick = 0.0;
        // Brings decibel starting limits to magnitudes first: 20 dB becomes 10 and -40 dB becomes
        // 0.01. The linear and logarithmic cases below then work on magnitudes.
        if (m_magScaleOrig == 2) {
            top = std::pow(10.0, top * 0.05);
            bottom = std::pow(10.0, bottom * 0.05);
        }
        switch (m_magScale) {
        case 0:
            ChooseTickSpacing(bottom, top, tick);
            break;
        case 1:
            // Widens the limits to whole decades: 0.03 to 50 becomes 0.01 to 100. A bottom of 0
            // stays 0, since its logarithm is minus infinity, and the logarithmic check on OK
            // refuses it.
            top = std::pow(10.0, std::ceil(std::log10(top)));
            bottom = std::pow(10.0, std::floor(std::log10(bottom)));
            break;
        default:
            // This case is reached only when the starting scale was not decibel, so m_top and
            // m_bot are magnitudes here. A bottom of zero or less has no decibel value and is
            // replaced by a millionth of the top, 120 dB below it: a top of 10 gives 1e-5.
            top = ToDecibel(m_top);
            bottom = ToDecibel(m_bot > 0.0 ? m_bot : m_top * 1e-6);
            ChooseTickSpacing(bottom, top, tick);
            break;
        }
        m_vertMin = PlainNumber(bottom);
        if (m_magScale != 1) m_vertTick = PlainNumber(tick);
        m_vertMax = PlainNumber(top);
        ShowTexts(m_magScale == 1);
    }
    // Callers passing false are either inside configureDialog or about to call it, so calling it
    // here would recurse or repeat the work.
    if (fromSender) configureDialog();
}

// Refreshes the representation and scale from the widgets before reading the texts, as the checks
// depend on both. At most one alert is shown, and true means the sheet must stay open.
bool LeftCplxPlotLimits::ValuesCheckBad() {
    configureDialog();
    ReadTexts();
    const double top = Number(m_vertMax), tick = Number(m_vertTick), bottom = Number(m_vertMin);
    if (LimitsOutOfOrder(bottom, top)) return true;
    const wchar_t* message = nullptr;
    // Limits must be above zero on a logarithmic scale. A linear Bode magnitude may start at 0 but
    // not below, so -1 to 1 is refused there yet accepted for Cartesian. Decibel limits may have
    // either sign and pass without a sign check.
    if (m_magScale == 1 && top <= 0.0)
        message = L"Logarithmic limits must be positive definate.";
    else if (m_magScale == 1 && bottom <= 0.0)
        message = L"Bottom logarithmic limit must be positive definate.";
    else if (m_magScale == 0 && m_Representation == 0 && top <= 0.0)
        message =
            L"In Bode representation, the magnitude is ploted, and the limits must be positive definate.";
    else if (m_magScale == 0 && m_Representation == 0 && bottom < 0.0)
        message =
            L"In Bode representation, the magnitude is ploted, and the bottom limit must not be negative.";
    if (message) {
        Alert(message);
        return true;
    }
    TakeTickSize(tick);
    return false;
}

void LeftCplxPlotLimits::OnOK() {
    if (ValuesCheckBad()) return;
    // m_wasNotPlotted counts as a change, so pressing OK without editing still brings a hidden
    // quantity back. Without a change the sheet ends with the code that leaves the pane alone.
    const bool changed = m_wasNotPlotted || m_magScale != m_magScaleOrig ||
                         m_Representation != m_RepresentationOrig || LimitsDiffer();
    platform::EndSheet(this, changed ? kCplxLimitsApply : kCplxLimitsNothing);
}

RightCplxPlotLimits::RightCplxPlotLimits(QWidget* parent)
    : CplxLimitSheet(parent, kRightSheetName, QStringLiteral("Right Vertical Axis")) {
    m_representationBox = new QGroupBox(QStringLiteral("Quantity"), this);
    m_radioButtons = RadioRows(m_representationBox, {"Phase", "Group Delay"});
    m_unravel = new QCheckBox(QStringLiteral("Unwrap phase"), m_representationBox);
    m_unravel->setObjectName(QStringLiteral("unwrap"));
    m_representationBox->layout()->addWidget(m_unravel);
    m_choices->addWidget(m_representationBox);
    connect(m_radioButtons, &QButtonGroup::idClicked, this, [this] { configureDialog(); });
    connect(m_OKbutton, &QPushButton::clicked, this, [this] { OnOK(); });
}

void RightCplxPlotLimits::UpdateGUIfromData() {
    m_doNotPlot->setEnabled(m_OKnotToPlot);
    m_unravel->setChecked(!m_DonNotUnWrapPhase);
    m_radioButtons->button(m_pltDel ? 1 : 0)->setChecked(true);
    // The opening values are recorded before the choice of quantity may be withdrawn below. If the
    // pane showed a group delay that is no longer available, m_pltDel then differs from
    // m_pltDelOrig and OK counts as a change.
    CopyTextsToOrig();
    m_pltDelOrig = m_pltDel;
    m_DonNotUnWrapPhaseOrig = m_DonNotUnWrapPhase;
    ShowTexts(false);
    // A group delay needs a frequency axis and two points.
    const bool single = m_rawSimData && m_rawSimData->m_nPoints == 1;
    const bool choice = !m_isCartesian && m_horzIsFreq && !single;
    m_representationBox->setVisible(choice);
    // The hidden box still holds the radio buttons that configureDialog and ValuesCheckBad read,
    // so row 0 is checked too; resetting m_pltDel alone would be undone.
    if (!choice) {
        m_pltDel = false;
        m_radioButtons->button(0)->setChecked(true);
    }
    configureDialog();
}

void RightCplxPlotLimits::configureDialog() {
    m_pltDel = m_radioButtons->checkedId() == 1;
    m_unravel->setEnabled(!m_pltDel);
    if (m_isCartesian)
        m_doNotPlot->setText(QStringLiteral("Don't Plot the Imaginary Part"));
    else
        m_doNotPlot->setText(m_pltDel ? QStringLiteral("Don't Plot the Group Delay")
                                      : QStringLiteral("Don't Plot the Phase"));
}

// The check box says "Unwrap" while the stored flag means the opposite, hence the negation. There
// is no sign check, since phase, delay and imaginary part can all be negative.
bool RightCplxPlotLimits::ValuesCheckBad() {
    m_DonNotUnWrapPhase = !m_unravel->isChecked();
    m_pltDel = m_radioButtons->checkedId() == 1;
    ReadTexts();
    const double top = Number(m_vertMax), tick = Number(m_vertTick), bottom = Number(m_vertMin);
    if (LimitsOutOfOrder(bottom, top)) return true;
    TakeTickSize(tick);
    return false;
}

void RightCplxPlotLimits::OnOK() {
    if (ValuesCheckBad()) return;
    // m_pltPhiOrig false means the phase or imaginary part was hidden at opening, so an unedited
    // OK must still apply in order to show it.
    const bool changed = !m_pltPhiOrig || m_pltDel != m_pltDelOrig ||
                         m_DonNotUnWrapPhase != m_DonNotUnWrapPhaseOrig || LimitsDiffer();
    platform::EndSheet(this, changed ? kCplxLimitsApply : kCplxLimitsNothing);
}

LeftCplxPlotLimits* LeftCplxPlotLimitsOf(PlotView& view) {
    return SheetOf<LeftCplxPlotLimits>(view, kLeftSheetName);
}

RightCplxPlotLimits* RightCplxPlotLimitsOf(PlotView& view) {
    return SheetOf<RightCplxPlotLimits>(view, kRightSheetName);
}

void ShowComplexPlotLimits(PlotView& view, int pane, bool rightAxis) {
    CRawSimDataSet* set = view.Model().DataSet();
    sPane* A = PaneOf(view, pane);
    if (!set || !set->IsComplex() || !A) return;
    const int rep = A->m_representation;
    // A sheet already open is not begun again: it would end twice.
    if (!rightAxis) {
        LeftCplxPlotLimits* sheet = LeftCplxPlotLimitsOf(view);
        if (sheet && sheet->isVisible()) return;
        if (!sheet) sheet = new LeftCplxPlotLimits(&view);
        sheet->m_view = &view;
        sheet->m_mouseAutoPositioned = false;
        // Cartesian keeps its real part under a flag of its own; the other representations use
        // m_pltMag. The end handler and ShowRepresentation make the same distinction.
        sheet->m_wasNotPlotted = !(rep == 2 ? A->m_pltReal : A->m_pltMag);
        sheet->m_paneIndex = pane;
        sheet->m_Representation = rep;
        sheet->m_OKnotToPlot = rep == 2 ? A->m_pltImag : A->m_pltPhase || A->m_pltGroupDelay;
        const LeftCplxPlotLimits::AxisTexts texts = FirstAxisTexts(*A, set);
        sheet->m_vertTick = texts.tick;
        sheet->m_vertMin = texts.min;
        sheet->m_vertMax = texts.max;
        if (A->m_yLog[0] >= 0 && A->m_yLog[0] <= 2) sheet->m_magScale = A->m_yLog[0];
        // Captures the pane's index, not its address, and looks up pane and data at each call,
        // since either may change while the sheet is open. If one is gone, empty texts come back.
        sheet->m_textsOfRepresentation = [&view, pane](int representation) {
            const sPane* now = PaneOf(view, pane);
            CRawSimDataSet* data = view.Model().DataSet();
            if (!now || !data) return LeftCplxPlotLimits::AxisTexts{};
            return RangedFirstAxisTexts(*now, data, representation);
        };
        // Must follow the assignments above, because it takes the current members as the opening
        // values. The sheet begins last, when its widgets are filled.
        sheet->UpdateGUIfromData();
        platform::BeginSheet(sheet, view.window(), [&view](int code) { EndLeftCplxPlotLimits(view, code); });
        return;
    }
    RightCplxPlotLimits* sheet = RightCplxPlotLimitsOf(view);
    if (sheet && sheet->isVisible()) return;
    if (!sheet) sheet = new RightCplxPlotLimits(&view);
    sheet->m_view = &view;
    sheet->m_mouseAutoPositioned = false;
    sheet->m_Representation = rep;
    sheet->m_horzIsFreq = HorizontalIsFrequency(*A, set);
    sheet->m_isCartesian = rep == 2;
    sheet->m_DonNotUnWrapPhase = A->m_pltPhaseAlt;
    sheet->m_paneIndex = pane;
    // What OK shows again when it was hidden: the imaginary part of a Cartesian pane.
    sheet->m_pltPhiOrig = rep == 2 ? A->m_pltImag : A->m_pltPhase;
    sheet->m_pltDel = A->m_pltGroupDelay;
    sheet->m_OKnotToPlot = rep == 2 ? A->m_pltReal : A->m_pltMag;
    sheet->m_vertTick = EngText(set, A->m_yUnits[1], A->m_yGrid[1]);
    FormatAxisLimitFields(PlotSettingsOf(set), A->m_yLog[1], A->m_yUnits[1], sheet->m_vertMin, sheet->m_vertMax, A->m_yLow[1],
                          A->m_yHigh[1]);
    sheet->m_rawSimData = set;
    sheet->UpdateGUIfromData();
    platform::BeginSheet(sheet, view.window(), [&view](int code) { EndRightCplxPlotLimits(view, code); });
}

void EndLeftCplxPlotLimits(PlotView& view, int code) {
    LeftCplxPlotLimits* sheet = LeftCplxPlotLimitsOf(view);
    CRawSimDataSet* set = view.Model().DataSet();
    sPane* pane = sheet ? PaneOf(view, sheet->m_paneIndex) : nullptr;
    // Leaves before the history snapshot, so a cancelled or unchanged sheet adds no history entry.
    if (!pane || !set || code == kCplxLimitsNothing) return;
    const int rep = sheet->m_Representation;
    const int before = pane->m_representation;
    const bool changed = rep != before;
    // Taken before the first write to the pane, so the snapshot holds the state from before the
    // sheet's changes.
    view.Model().HistorySnapShot();
    // Hides the first quantity without touching limits. When the representation changed too, the
    // second quantity is switched on, as its flag may have been off and the pane would then show
    // nothing.
    if (code == kCplxLimitsDoNotPlot) {
        pane->m_representation = rep;
        if (rep == 2) {
            pane->m_pltReal = false;
            if (changed) pane->m_pltImag = true;
        } else if (rep == 0) {
            pane->m_pltMag = false;
            if (changed) pane->m_pltPhase = pane->m_pltGroupDelay = true;
        }
        view.Redraw();
        return;
    }
    const bool horizontal = ShowRepresentation(*pane, *set, rep);
    double top = Number(sheet->m_vertMax), bottom = Number(sheet->m_vertMin);
    pane->m_yGrid[0] = Number(sheet->m_vertTick);
    // Turns typed decibels into the magnitudes the pane stores: 20 becomes 10 and -60 becomes
    // 0.001. The tick is stored as typed, in decibels, because it is a step along the decibel axis
    // and not a level.
    if (sheet->m_magScale == 2) {
        top = std::pow(10.0, top * 0.05);
        bottom = std::pow(10.0, bottom * 0.05);
    }
    pane->m_yHigh[0] = top;
    pane->m_yLow[0] = bottom;
    pane->m_yLog[0] = sheet->m_magScale;
    // After a change of representation the pane is ranged even when OK was pressed, so the typed
    // limits hold only if the representation stayed the same. Ranging comes last because it works
    // from the flags and scale set above.
    if (code == kCplxLimitsAuto || changed) AutorangeCplxPane(*pane, set, horizontal);
    view.Redraw();
}

void EndRightCplxPlotLimits(PlotView& view, int code) {
    RightCplxPlotLimits* sheet = RightCplxPlotLimitsOf(view);
    CRawSimDataSet* set = view.Model().DataSet();
    sPane* pane = sheet ? PaneOf(view, sheet->m_paneIndex) : nullptr;
    if (!pane || !set || code == kCplxLimitsNothing) return;
    view.Model().HistorySnapShot();
    // The representation is read from the pane, because this sheet has no control that changes it.
    const bool cartesian = pane->m_representation == 2;
    if (code == kCplxLimitsDoNotPlot) {
        if (cartesian)
            pane->m_pltImag = false;
        else
            pane->m_pltPhase = pane->m_pltGroupDelay = false;
        view.Redraw();
        return;
    }
    // The comparison with the pane's flags has to come before they are overwritten below;
    // afterwards the quantities would look equal and the old limits would be kept.
    if (cartesian) {
        pane->m_pltImag = true;
    } else {
        // Another quantity on the axis: the typed limits were those of the old one.
        if (pane->m_pltGroupDelay != sheet->m_pltDel || pane->m_pltPhaseAlt != sheet->m_DonNotUnWrapPhase)
            code = kCplxLimitsAuto;
        pane->m_pltPhase = true;
        pane->m_pltGroupDelay = sheet->m_pltDel;
    }
    pane->m_pltPhaseAlt = sheet->m_DonNotUnWrapPhase;
    // Stored as typed, without the decibel conversion of the first axis. When the code is an
    // autorange, the ranging that follows replaces these limits; its horizontal argument is false
    // because nothing here changes the horizontal axis.
    pane->m_yHigh[1] = Number(sheet->m_vertMax);
    pane->m_yGrid[1] = Number(sheet->m_vertTick);
    pane->m_yLow[1] = Number(sheet->m_vertMin);
    if (code == kCplxLimitsAuto) AutorangeCplxPane(*pane, set, false);
    view.Redraw();
}

} // namespace tarvex
