/*
 * Edits the eye diagram settings directly in the owner's limits, with a copy kept for undoing.
 * m_owner must be set before UpdateGUIfromData, which saves the present values and then fills the
 * fields. The check box writes to the owner at once, the number fields when OK reads them. OK
 * closes the sheet if the check passes, and Cancel writes the saved copy back.
 */
#include "waveform/viewer/eye_diagram_sheet.h"

#include "frontend/base/numbers.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/wave_number_format.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/plot/plot_limit_fields.h"
#include "waveform/viewer/sheet_fields.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QString>
#include <QVBoxLayout>

namespace tarvex {

namespace {

QString EyeTimeText(const HorizontalPlotLimits& owner, double value) {
    wchar_t buffer[64];
    return QString::fromStdWString(FormatEngNumber(PlotSettingsOf(owner.m_rawSimData), L"s", buffer, 0, -7, value));
}

} // namespace

EyeDiagram::EyeDiagram(QWidget* parent) : PlotLimitSheet(parent, QStringLiteral("eyeDiagram")) {
    setWindowTitle(QStringLiteral("Eye Diagram"));
    auto* form = new QFormLayout;
    // Relies on the base sheet having installed a QVBoxLayout; the cast is not checked.
    static_cast<QVBoxLayout*>(layout())->addLayout(form);
    m_enabled = new QCheckBox(QStringLiteral("Eye diagram"), this);
    m_enabled->setObjectName(QStringLiteral("eyeEnabled"));
    form->addRow(QString(), m_enabled);
    m_baudField = AddField(form, QStringLiteral("Baud rate:"), QStringLiteral("baudField"));
    m_delayField = AddField(form, QStringLiteral("Delay:"), QStringLiteral("delayField"));
    m_NoEyesField = AddField(form, QStringLiteral("Number of eyes:"), QStringLiteral("eyesField"));
    m_TstartField = AddField(form, QStringLiteral("Start of data used:"), QStringLiteral("startField"));
    m_TendField = AddField(form, QStringLiteral("End of data used:"), QStringLiteral("endField"));
    // clicked comes from the user alone, so setChecked during filling does not write to the owner.
    connect(m_enabled, &QCheckBox::clicked, this, [this] { OnEnable(); });
    AddButtons();
    setMinimumWidth(360);
}

// Greys the fields out without clearing them; ValuesCheckBad still reads them when the box is off.
void EyeDiagram::EnableFields() {
    const bool on = m_enabled->isChecked();
    for (QLineEdit* field : {m_baudField, m_delayField, m_NoEyesField, m_TstartField, m_TendField})
        field->setEnabled(on);
}

void EyeDiagram::UpdateGUIfromData() {
    HorizontalPlotLimits& o = *m_owner;
    // The copies must be taken before the user can change anything, or Cancel would restore edited
    // values.
    m_enabledOrig = o.m_isEyeDiagram;
    m_TeyeStartOrig = o.m_TeyeStart;
    m_TeyeEndOrig = o.m_TeyeEnd;
    m_baudrateOrig = o.m_baudrate;
    m_delayOrig = o.m_delay;
    m_NumberOfEyesOrig = o.m_NumberOfEyes;
    m_TstartField->setText(EyeTimeText(o, o.m_TeyeStart));
    m_TendField->setText(EyeTimeText(o, o.m_TeyeEnd));
    m_delayField->setText(EyeTimeText(o, o.m_delay));
    m_baudField->setText(QString::fromStdWString(FormatSIValue(PlotSettingsOf(o.m_rawSimData), o.m_baudrate)));
    // A count below 1 is displayed as 2. The saved copy keeps the stored number: with 0 in the
    // owner the field shows 2, OK stores 2, and Cancel puts 0 back.
    m_NoEyesField->setText(QString::number(o.m_NumberOfEyes < 1 ? 2 : o.m_NumberOfEyes));
    m_enabled->setChecked(o.m_isEyeDiagram);
    EnableFields();
    m_mouseAutoPositioned = false;
}

void EyeDiagram::OnEnable() {
    m_owner->m_isEyeDiagram = m_enabled->isChecked();
    EnableFields();
}

// Stores first and checks afterwards, so after a failed check the owner holds the rejected values.
// The sheet stays open then, and the next OK overwrites them or Cancel restores the old ones.
bool EyeDiagram::ValuesCheckBad() {
    HorizontalPlotLimits& o = *m_owner;
    EyeDiagramValues v;
    v.baudRate = ParseSINumberPlot(OhmFieldText(m_baudField).c_str());
    v.delay = ParseSINumberPlot(OhmFieldText(m_delayField).c_str());
    v.start = ParseSINumberPlot(OhmFieldText(m_TstartField).c_str());
    v.end = ParseSINumberPlot(OhmFieldText(m_TendField).c_str());
    v.eyes = WideToInt(OhmFieldText(m_NoEyesField).c_str());
    o.m_baudrate = v.baudRate;
    o.m_delay = v.delay;
    o.m_TeyeStart = v.start;
    o.m_TeyeEnd = v.end;
    o.m_NumberOfEyes = v.eyes;
    // The start and end limits come from the owner; an empty message means that the values passed.
    m_alertMsg = EyeDiagramCheck(v, o.m_TeyeStartMin, o.m_TeyeEndMax);
    if (m_alertMsg.empty()) return false;
    DismissibleAlert();
    return true;
}

void EyeDiagram::OnOK() {
    if (!ValuesCheckBad()) done(1);
}

// Restores all six settings, including the box's state, which OnEnable may have changed long
// before OK.
void EyeDiagram::OnCancel() {
    HorizontalPlotLimits& o = *m_owner;
    o.m_isEyeDiagram = m_enabledOrig;
    o.m_TeyeStart = m_TeyeStartOrig;
    o.m_TeyeEnd = m_TeyeEndOrig;
    o.m_baudrate = m_baudrateOrig;
    o.m_delay = m_delayOrig;
    o.m_NumberOfEyes = m_NumberOfEyesOrig;
    done(0);
}

} // namespace tarvex
