/*
 * Runs the manual limit sheets for the horizontal and vertical axes on a common base.
 * UpdateGUIfromData puts the opener's texts into the fields and keeps the originals; each edit or
 * click on the logarithm box then passes through configureDialog, which brings the tick field and
 * the enabled states into line with the fields. OK reads the fields back through ValuesCheckBad
 * and closes the sheet only when that finds nothing to complain about. Values stay text until they
 * are needed as numbers, so fields must be filled before configureDialog reads them.
 */
#include "waveform/viewer/plot_limit_sheets.h"

#include "engine/core/string_utils.h"
#include "frontend/base/numbers.h"
#include "platform/platform_painting.h"
#include "platform/sheets.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/data/wave_expr_records.h"
#include "waveform/data/wave_number_format.h"
#include "waveform/plot/plot_limit_fields.h"
#include "waveform/plot/plot_axis_assignment.h"
#include "waveform/plot/plot_axis_ticks.h"
#include "waveform/viewer/eye_diagram_sheet.h"
#include "waveform/viewer/sheet_fields.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <cwctype>
#include <functional>
#include <utility>

namespace tarvex {

namespace {


QString Q(const std::wstring& text) { return QString::fromStdWString(text); }

bool ShowsNotApplicable(const QLineEdit* field) {
    return EqualsNoCaseSV(TrimmedText(field->text().toStdWString()), kNotApplicable);
}

// The ohm sign is turned back into "Ohm" first, the spelling the number reader knows.
double FieldValue(const QLineEdit* field) { return ParseSINumberPlot(OhmFieldText(field).c_str()); }

// A value written back into a field: automatic prefix, no unit.
QString Plain(const CRawSimDataSet* set, double value) {
    wchar_t buffer[64];
    return Q(FormatEngNumber(PlotSettingsOf(set), L"", buffer, 0, -1, value));
}

// On the switch to a logarithmic axis: limits in the fields that do not span more than a
// decade above zero give way to those the axis chooses for the data from `start` to `end`.
void ProposeLogLimits(QLineEdit* lowField, QLineEdit* highField, const QLineEdit* tickField, double start,
                      double end, double positiveStart, const CRawSimDataSet* set) {
    const double low = FieldValue(lowField), high = FieldValue(highField);
    // Limits of 1 and 100 are kept; 1 and 10 are replaced, because the span must be more than a
    // decade, not equal to one.
    if (low > 0.0 && high > 0.0 && high > 10.0 * low) return;
    double lo = LogAxisStart(start, end, positiveStart), hi = end, tick = FieldValue(tickField);
    // The tick chosen here is not written back; callers run configureDialog next, which settles
    // the tick field.
    ChooseLogLimits(lo, hi, tick, false);
    lowField->setText(Plain(set, lo));
    highField->setText(Plain(set, hi));
}

std::wstring Message(const wchar_t* format, double a, double b = 0.0) {
    // Formats may use one or both numbers, as surplus arguments are ignored. The text is limited
    // to 255 characters and the terminator.
    wchar_t text[256];
    std::swprintf(text, 256, format, a, b);
    return text;
}

// The tick field after the limits or the scale changed: not applicable on a
// logarithmic axis spanning 1.5 decades or more, else a spacing chosen for the
// limits when it showed "not applicable" before.
void ConfigureTickField(QLineEdit* tick, bool log, double a, double b, bool editable, const CRawSimDataSet* set) {
    // Limits of 1 and 100 span two decades, so the field is blocked; 1 and 10 span one, so a tick
    // spacing still applies.
    if (log && !IsShortLogSpan(a, b)) {
        tick->setText(Q(kNotApplicable));
        tick->setEnabled(false);
        return;
    }
    // A number already in the field is left alone, so a typed tick survives changes to the limits.
    if (ShowsNotApplicable(tick)) {
        double spacing = 0.0;
        ChooseTickSpacing(a, b, spacing);
        tick->setText(Plain(set, spacing));
    }
    tick->setEnabled(editable);
}

} // namespace

PlotLimitSheet::PlotLimitSheet(QWidget* parent, const QString& name) : QDialog(parent) {
    setObjectName(name);
    // Becomes the dialog's layout; derived constructors fetch it with layout() and cast it to this
    // type.
    new QVBoxLayout(this);
}

QLineEdit* PlotLimitSheet::AddField(QFormLayout* form, const QString& label, const QString& name) {
    auto* field = new QLineEdit(this);
    field->setObjectName(name);
    form->addRow(label, field);
    // textEdited fires for typing but not for setText, so configureDialog may write into fields
    // without calling itself again. The ohm sign is put in first, so the handler sees the final
    // text.
    connect(field, &QLineEdit::textEdited, this, [this, field] {
        ShowOhmSign(field);
        configureDialog();
    });
    return field;
}

// Derived constructors call this last so that the button row ends up at the bottom. It also sets
// m_OKbutton, which showEvent needs for placing the mouse.
void PlotLimitSheet::AddButtons(QPushButton* extra) {
    auto* row = new QHBoxLayout;
    if (extra) row->addWidget(extra);
    row->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    m_OKbutton = new QPushButton(QStringLiteral("OK"), this);
    m_OKbutton->setObjectName(QStringLiteral("okButton"));
    m_OKbutton->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(m_OKbutton);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_OKbutton, &QPushButton::clicked, this, [this] { OnOK(); });
}

QCheckBox* PlotLimitSheet::AddLogButton(QFormLayout* form, std::function<void()> onClick) {
    auto* button = new QCheckBox(QStringLiteral("Logarithmic"), this);
    button->setObjectName(QStringLiteral("logButton"));
    form->addRow(QString(), button);
    // clicked reports only the user's action, so the setChecked calls in configureDialog do not
    // run the handler.
    connect(button, &QCheckBox::clicked, this, std::move(onClick));
    return button;
}

QPushButton* PlotLimitSheet::AddButtons(const QString& title, const QString& name,
                                        std::function<void()> onClick) {
    auto* extra = new QPushButton(title, this);
    extra->setObjectName(name);
    connect(extra, &QPushButton::clicked, this, std::move(onClick));
    AddButtons(extra);
    return extra;
}

QMessageBox* PlotLimitSheet::Alert() const {
    // A dismissed alert is kept for reuse, so it counts as present only while visible.
    return m_theDismissibleAlert && m_theDismissibleAlert->isVisible() ? m_theDismissibleAlert : nullptr;
}

void PlotLimitSheet::DismissibleAlert() {
    if (!m_theDismissibleAlert) {
        m_theDismissibleAlert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tarvex"), QString(),
                                                QMessageBox::Ok, this);
        m_theDismissibleAlert->setObjectName(QStringLiteral("limitsAlert"));
    }
    m_theDismissibleAlert->setText(Q(m_alertMsg));
    platform::BeginSheet(m_theDismissibleAlert, this, nullptr);
}

void PlotLimitSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The mouse is moved once per opening. The flag keeps later show events from moving it again
    // until someone clears it.
    if (!m_mouseAutoPositioned && m_OKbutton) {
        AutoWarpMouseToCentre(*m_OKbutton);
        m_mouseAutoPositioned = true;
    }
}

HorizontalPlotLimits::HorizontalPlotLimits(QWidget* parent)
    : PlotLimitSheet(parent, QStringLiteral("horizontalPlotLimits")) {
    setWindowTitle(QStringLiteral("Horizontal Axis"));
    auto* column = static_cast<QVBoxLayout*>(layout());
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("limitsTitle"));
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    auto* form = new QFormLayout;
    column->addLayout(form);
    m_quantityField = AddField(form, QStringLiteral("Quantity Plotted:"), QStringLiteral("quantityField"));
    m_leftField = AddField(form, QStringLiteral("Left:"), QStringLiteral("leftField"));
    m_tickField = AddField(form, QStringLiteral("Tick:"), QStringLiteral("tickField"));
    m_rightField = AddField(form, QStringLiteral("Right:"), QStringLiteral("rightField"));
    m_logButton = AddLogButton(form, [this] { OnLogarithmic(); });
    // This is the field's second textEdited handler. Qt runs them in the order connected, so
    // configureDialog has already run when the eye button is updated.
    connect(m_quantityField, &QLineEdit::textEdited, this, [this] { QuantityEdited(); });
    m_eyeButton =
        AddButtons(QStringLiteral("Eye Diagram..."), QStringLiteral("eyeButton"), [this] { OnEyeDiagram(); });
    setMinimumWidth(420);
}

void HorizontalPlotLimits::QuantityEdited() {
    const std::wstring quantity = TrimmedText(OhmFieldText(m_quantityField));
    // An eye diagram needs time on the axis: an empty quantity stands for the natural one, and
    // "time" names it.
    m_eyeButton->setEnabled(quantity.empty() || EqualsNoCaseSV(quantity, L"time"));
}

void HorizontalPlotLimits::UpdateGUIfromData() {
    m_title->setText(QStringLiteral("Horizontal Axis Manual Plot Limits"));
    // The texts as opened are kept for OnLogarithmic, which restores them when the box is cleared.
    m_horzMinOrig = m_horzMin;
    m_horzTickOrig = m_horzTick;
    m_horzMaxOrig = m_horzMax;
    m_eyeEnabledOrig = m_isEyeDiagram;
    const double left = ParseSINumberPlot(m_horzMin.c_str());
    const double right = ParseSINumberPlot(m_horzMax.c_str());
    // The axis direction is fixed here and does not follow later edits. With equal limits it is 0,
    // which rules out a logarithmic axis and skips the checks against the data range.
    m_horzForward = left < right ? 1 : (left > right ? -1 : 0);
    m_quantityField->setText(Q(m_expression));
    m_leftField->setText(Q(m_horzMin));
    m_rightField->setText(Q(m_horzMax));
    m_tickField->setText(m_log ? Q(kNotApplicable) : Q(m_horzTick));
    m_logButton->setChecked(m_log);
    configureDialog();
    m_eyeButton->setVisible(m_rawSimData && m_rawSimData->m_plotname &&
                            std::wstring_view(m_rawSimData->m_plotname) == kTransientPlotName);
    // A rate already set wins over the data set's; without a positive one from either, it becomes
    // 0.
    if (m_baudrate <= 0.0) m_baudrate = m_rawSimData && m_rawSimData->m_baudRate > 0.0 ? m_rawSimData->m_baudRate : 0.0;
    // An empty or reversed eye window is replaced by the widest one allowed.
    if (m_TeyeStart >= m_TeyeEnd) {
        m_TeyeStart = m_TeyeStartMin;
        m_TeyeEnd = m_TeyeEndMax;
    }
}

void HorizontalPlotLimits::configureDialog() {
    m_parametricModified = false;
    m_eyeEnabledModified = false;
    m_expression = TrimmedText(OhmFieldText(m_quantityField));
    // The limits belong to the quantity last plotted or the natural one. Once another name is
    // typed they no longer describe the axis, so their fields are locked.
    m_editablelimits = m_expression.empty() || EqualsNoCaseSV(m_expression, m_lastOrdinate) ||
                       EqualsNoCaseSV(m_expression, m_naturalOrdinate);
    const bool logAllowed = m_horzForward == 1 && !(m_isComplex && m_Representation == 1) && m_editablelimits;
    // The choice is dropped, not just greyed out: typing the old quantity again enables the box
    // but leaves it unchecked.
    if (!logAllowed) m_log = false;
    m_logButton->setEnabled(logAllowed);
    m_logButton->setChecked(m_log);
    m_quantityField->setEnabled(m_parametricAllowed);
    m_leftField->setEnabled(m_editablelimits);
    m_rightField->setEnabled(m_editablelimits);
    ConfigureTickField(m_tickField, m_log, FieldValue(m_leftField), FieldValue(m_rightField), m_editablelimits,
                       m_rawSimData);
}

void HorizontalPlotLimits::OnLogarithmic() {
    m_log = m_logButton->isChecked();
    if (m_log) {
        ProposeLogLimits(m_leftField, m_rightField, m_tickField, m_start, m_end, m_positiveStart,
                         m_rawSimData);
    } else {
        m_leftField->setText(Q(m_horzMinOrig));
        m_tickField->setText(Q(m_horzTickOrig));
        m_rightField->setText(Q(m_horzMaxOrig));
    }
    // Has to come after the fields are set, since the tick field is decided from their contents.
    configureDialog();
}

void HorizontalPlotLimits::OnEyeDiagram() {
    const bool made = m_theEyeDiagram == nullptr;
    // Made on the first click and reused afterwards. A reused sheet is refilled before it is
    // shown, a new one after; in both cases the owner is set first.
    if (made) m_theEyeDiagram = new EyeDiagram(this);
    m_theEyeDiagram->m_owner = this;
    m_theEyeDiagram->m_mouseAutoPositioned = false;
    if (!made) m_theEyeDiagram->UpdateGUIfromData();
    // The owner keeps whatever values the eye sheet left.
    platform::BeginSheet(m_theEyeDiagram, this, [this](int) { m_mouseAutoPositioned = false; });
    if (made) m_theEyeDiagram->UpdateGUIfromData();
}

// Returns true when something was reported and the sheet must stay open. The limit members are
// overwritten with the field texts even then; only the kept originals still hold the opening
// values.
bool HorizontalPlotLimits::ValuesCheckBad() {
    m_horzMin = OhmFieldText(m_leftField);
    m_horzMax = OhmFieldText(m_rightField);
    m_horzTick = OhmFieldText(m_tickField);
    const double left = ParseSINumberPlot(m_horzMin.c_str());
    const double right = ParseSINumberPlot(m_horzMax.c_str());
    double tick = ParseSINumberPlot(m_horzTick.c_str());
    std::wstring quantity;
    if (m_parametricAllowed) {
        quantity = TrimmedText(OhmFieldText(m_quantityField));
        // Naming the natural quantity is the same as leaving the field empty, so both take the
        // range checks below.
        if (EqualsNoCaseSV(quantity, m_naturalOrdinate)) quantity.clear();
        if (!quantity.empty()) {
            // The record is only for testing whether the quantity compiles. An error replaces the
            // title instead of opening an alert, and the text is selected without its trailing
            // blanks so that typing replaces it.
            WaveRealExpr record;
            const std::wstring error = CompileRealWaveExpr(&record, quantity.c_str(), m_rawSimData,
                                                           IsUnsteppedTransient(m_rawSimData),
                                                           IsNoisePlot(m_rawSimData), true);
            if (!error.empty()) {
                m_title->setText(Q(error));
                const QString text = m_quantityField->text();
                int end = static_cast<int>(text.size());
                while (end > 0 && text[end - 1].isSpace())
                    --end;
                m_quantityField->setSelection(0, end);
                m_quantityField->setFocus();
                return true;
            }
        }
    }
    m_alertMsg.clear();
    // The data range and direction are checked only for the natural quantity. With data from 0 to
    // 1 on a forward axis, a left limit of 2 is past the end and a right limit of -1 is before the
    // start; a backward axis mirrors the comparisons. For another quantity the limits need only
    // differ.
    if (quantity.empty()) {
        if (m_horzForward == 1) {
            if (left > m_end)
                m_alertMsg = Message(L"Left plot limit, %g, specified after the end of plot data, %g", left, m_end);
            else if (right < m_start)
                m_alertMsg =
                    Message(L"Right plot limit, %g, specified before the start of plot data, %g", right, m_start);
            else if (left > right)
                m_alertMsg = Message(L"Left plot limit, %g, should be less than right plot limit, %g", left, right);
        } else if (m_horzForward == -1) {
            if (left < m_end)
                m_alertMsg = Message(L"Left plot limit, %g, specified after the end of plot data, %g", left, m_end);
            else if (right > m_start)
                m_alertMsg =
                    Message(L"Right plot limit, %g, specified before the start of plot data, %g", right, m_start);
            else if (left < right)
                m_alertMsg = Message(L"Left plot limit, %g, should be greater than right plot limit, %g", left, right);
        }
    }
    if (m_alertMsg.empty() && left == right) m_alertMsg = Message(L"Left and right plot limits, %g, must be different.", left);
    if (!m_alertMsg.empty()) {
        DismissibleAlert();
        return true;
    }
    // The tick takes the sign of the direction: from 10 down to 0, a tick of 2 becomes -2. The
    // field is rewritten and read back so that both agree.
    if ((tick < 0.0 && left < right) || (tick > 0.0 && left > right)) {
        tick = -tick;
        m_tickField->setText(Plain(m_rawSimData, tick));
        m_horzTick = OhmFieldText(m_tickField);
    }
    m_expression = quantity;
    // Set after configureDialog's last run, which clears it, so the caller sees whether the
    // quantity differs from the one plotted before.
    m_parametricModified = !quantity.empty() && !EqualsNoCaseSV(quantity, m_lastOrdinate);
    m_eyeEnabledModified = m_eyeEnabledOrig != m_isEyeDiagram;
    return false;
}

void HorizontalPlotLimits::OnOK() {
    if (!ValuesCheckBad()) done(1);
}

VerticalPlotLimits::VerticalPlotLimits(QWidget* parent) : PlotLimitSheet(parent, QStringLiteral("verticalPlotLimits")) {
    setWindowTitle(QStringLiteral("Vertical Axis"));
    auto* column = static_cast<QVBoxLayout*>(layout());
    auto* title = new QLabel(QStringLiteral("Vertical Axis Manual Plot Limits"), this);
    column->addWidget(title);
    auto* form = new QFormLayout;
    column->addLayout(form);
    m_topField = AddField(form, QStringLiteral("Top:"), QStringLiteral("topField"));
    m_tickField = AddField(form, QStringLiteral("Tick:"), QStringLiteral("tickField"));
    m_botField = AddField(form, QStringLiteral("Bottom:"), QStringLiteral("botField"));
    m_logButton = AddLogButton(form, [this] { OnLog(); });
    AddButtons(QStringLiteral("Autorange"), QStringLiteral("autoButton"), [this] { OnAuto(); });
    setMinimumWidth(320);
}

void VerticalPlotLimits::UpdateGUIfromData() {
    // The numeric limits serve OnLog, both for proposing logarithmic limits and for returning to
    // linear ones.
    m_bot = ParseSINumberPlot(m_vertMin.c_str());
    m_top = ParseSINumberPlot(m_vertMax.c_str());
    m_vertMinOrig = m_vertMin;
    m_vertTickOrig = m_vertTick;
    m_vertMaxOrig = m_vertMax;
    m_logOrig = m_log;
    m_topField->setText(Q(m_vertMax));
    m_tickField->setText(m_log ? Q(kNotApplicable) : Q(m_vertTick));
    m_botField->setText(Q(m_vertMin));
    m_logButton->setChecked(m_log);
    configureDialog();
}

void VerticalPlotLimits::configureDialog() {
    m_logButton->setChecked(m_log);
    // The tick stays editable whenever it applies, and no data set is passed because this sheet
    // holds none.
    ConfigureTickField(m_tickField, m_log, FieldValue(m_botField), FieldValue(m_topField), true, nullptr);
}

void VerticalPlotLimits::OnLog() {
    m_log = m_logButton->isChecked();
    if (m_log) {
        // There are three cases. Switching on proposes limits from the opening values. Switching
        // off on an axis opened as logarithmic writes the numeric limits back and leaves the tick
        // to configureDialog. Switching off on an axis opened as linear restores all the original
        // texts.
        ProposeLogLimits(m_botField, m_topField, m_tickField, m_bot, m_top, m_positiveLow, nullptr);
    } else if (m_logOrig) {
        m_botField->setText(Plain(nullptr, m_bot));
        m_topField->setText(Plain(nullptr, m_top));
    } else {
        m_topField->setText(Q(m_vertMaxOrig));
        m_tickField->setText(Q(m_vertTickOrig));
        m_botField->setText(Q(m_vertMinOrig));
    }
    configureDialog();
}

bool VerticalPlotLimits::ValuesCheckBad() {
    m_vertMax = OhmFieldText(m_topField);
    m_vertTick = OhmFieldText(m_tickField);
    m_vertMin = OhmFieldText(m_botField);
    const double top = ParseSINumberPlot(m_vertMax.c_str());
    const double tick = ParseSINumberPlot(m_vertTick.c_str());
    const double bottom = ParseSINumberPlot(m_vertMin.c_str());
    m_alertMsg.clear();
    // Unlike the horizontal sheet, this one accepts no reversed axis: the bottom must lie below
    // the top.
    if (bottom > top)
        m_alertMsg = Message(L"Bottom limit, %g, specified greater than top limit, %g", bottom, top);
    else if (bottom == top)
        m_alertMsg = Message(L"Bottom limit, %g, specified same as than top.", bottom);
    m_log = m_logButton->isChecked();
    if (m_alertMsg.empty() && m_log) {
        // Since bottom < top is settled by now, a top of 0 or less means both limits are unusable;
        // with top 10 and bottom 0 only the bottom is reported.
        if (top <= 0.0)
            m_alertMsg = L"Logarithmic limits must be positive definate.";
        else if (bottom <= 0.0)
            m_alertMsg = L"Bottom logarithmic limit must be positive definate.";
    }
    if (!m_alertMsg.empty()) {
        DismissibleAlert();
        return true;
    }
    // The axis runs upwards, so a tick of -5 is turned into 5.
    if (tick < 0.0) {
        m_tickField->setText(Plain(nullptr, -tick));
        m_vertTick = OhmFieldText(m_tickField);
    }
    return false;
}

void VerticalPlotLimits::OnOK() {
    if (ValuesCheckBad()) return;
    const auto same = [](const std::wstring& now, const std::wstring& orig) {
        // Compared as numbers, so rewriting 1000 as 1k does not count as a change.
        return ParseSINumberPlot(now.c_str()) == ParseSINumberPlot(orig.c_str());
    };
    const bool unchanged = m_log == m_logOrig && same(m_vertMax, m_vertMaxOrig) && same(m_vertTick, m_vertTickOrig) &&
                           same(m_vertMin, m_vertMinOrig);
    // Confirming without a change ends with 0, which QDialog treats as rejected, so a caller
    // acting on 1 does nothing.
    done(unchanged ? 0 : 1);
}

} // namespace tarvex
