/*
 * Lays out and fills the result dialogs on one shared base. The base constructor builds the title,
 * the form with the two interval rows and the button; a derived constructor then appends its own
 * rows to that form. The opener stores texts in the inherited text members and calls
 * UpdateGUIfromData, which copies them into the labels. Ending a sheet resets those members but
 * leaves the labels as they are, so a refill has to come before the next showing.
 */
#include "waveform/viewer/integration_sheets.h"

#include "platform/sheets.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

namespace tarvex {

namespace {

void ShowText(QLabel* field, const std::wstring& text) { field->setText(QString::fromStdWString(text)); }

} // namespace

IntegrationSheet::IntegrationSheet(QWidget* parent, const char* objectName) : QDialog(parent) {
    setObjectName(QString::fromLatin1(objectName));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    m_titleField = new QLabel(this);
    m_titleField->setObjectName(QStringLiteral("title"));
    m_titleField->setAlignment(Qt::AlignHCenter);
    m_titleField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_titleField);
    m_form = new QFormLayout;
    layout->addLayout(m_form);
    AddRow(QStringLiteral("Interval Start:"), m_startField);
    AddRow(QStringLiteral("Interval End:"), m_endField);
    m_button = new QPushButton(QStringLiteral("OK"), this);
    m_button->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_button);
    layout->addLayout(buttons);
    // The handlers are lambdas on this because ReleaseTexts is pure virtual here: it is looked up
    // when the signal arrives, by which time the derived sheet exists.
    connect(m_button, &QPushButton::clicked, this, [this] { OnOK(); });
    // Closing the sheet another way empties it all the same.
    connect(this, &QDialog::rejected, this, [this] { ReleaseTexts(); });
}

// The field comes back through the reference into the caller's member, the caption as the result,
// for a row whose caption must change or be hidden later.
QLabel* IntegrationSheet::AddRow(const QString& label, QLabel*& field) {
    auto* name = new QLabel(label, this);
    field = new QLabel(this);
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_form->addRow(name, field);
    return name;
}

void IntegrationSheet::ShowTitleAndRange(const std::wstring& title, const std::wstring& start,
                                         const std::wstring& end) {
    m_button->setFocus();
    ShowText(m_titleField, title);
    ShowText(m_startField, start);
    ShowText(m_endField, end);
}

void IntegrationSheet::OnOK() {
    ReleaseTexts();
    platform::EndSheet(this, 1);
}

void IntegrationSheet::keyPressEvent(QKeyEvent* event) {
    // The base handler is not called, so Escape too goes through OnOK instead of QDialog's own
    // reject.
    event->accept();
    OnOK();
}

WaveformIntegrationDisplay::WaveformIntegrationDisplay(QWidget* parent)
    : IntegrationSheet(parent, "waveformIntegrationDisplay") {
    setWindowTitle(QStringLiteral("Waveform Integration"));
    AddRow(QStringLiteral("Average:"), m_aveField);
    m_rmsLabel = AddRow(QStringLiteral("RMS:"), m_rmsField);
}

void WaveformIntegrationDisplay::UpdateGUIfromData() {
    ShowTitleAndRange(m_title, m_start, m_end);
    ShowText(m_aveField, m_ave);
    ShowText(m_rmsField, m_rms);
    // One row serves two results. With m_Energy set it is shown as the integral even if m_NoRMS is
    // set; with only m_NoRMS set, caption and value are both hidden.
    m_rmsLabel->setText(m_Energy ? QStringLiteral("Integral:") : QStringLiteral("RMS:"));
    const bool hidden = m_NoRMS && !m_Energy;
    m_rmsLabel->setVisible(!hidden);
    m_rmsField->setVisible(!hidden);
}

BandwidthIntegrationDisplay::BandwidthIntegrationDisplay(QWidget* parent)
    : IntegrationSheet(parent, "bandwidthIntegrationDisplay") {
    setWindowTitle(QStringLiteral("Bandwidth"));
    AddRow(QStringLiteral("Reference:"), m_refField);
    AddRow(QStringLiteral("Bandwidth:"), m_BWField);
    AddRow(QStringLiteral("Power BW:"), m_pwerBWField);
}

void BandwidthIntegrationDisplay::UpdateGUIfromData() {
    ShowTitleAndRange(m_title, m_start, m_end);
    ShowText(m_refField, m_reference);
    ShowText(m_BWField, m_BW);
    ShowText(m_pwerBWField, m_powerBW);
}

IntegratedNoiseDisplay::IntegratedNoiseDisplay(QWidget* parent)
    : IntegrationSheet(parent, "integratedNoiseDisplay") {
    setWindowTitle(QStringLiteral("Integrated Noise"));
    AddRow(QStringLiteral("Total RMS Noise:"), m_totalField);
}

void IntegratedNoiseDisplay::UpdateGUIfromData() {
    ShowTitleAndRange(m_title, m_start, m_end);
    ShowText(m_totalField, m_total);
}

} // namespace tarvex
