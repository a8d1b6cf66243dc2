// The three small sheets that show what a Control-click on a trace label
// integrated: the average with the RMS value or the energy, the bandwidth of a
// frequency response, the total noise of a noise density. Each is made once
// per view and refilled for every click; OK or any key ends it and empties
// its texts.
#pragma once

#include "waveform/plot/plot_integration.h"

#include <QDialog>

class QFormLayout;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace tarvex {

class IntegrationSheet : public QDialog {
public:
    // Focus on the button, every text in its field.
    virtual void UpdateGUIfromData() = 0;
    // Empties the texts and ends the sheet.
    void OnOK();

    QLabel* m_titleField = nullptr;
    QLabel* m_startField = nullptr;
    QLabel* m_endField = nullptr;
    QPushButton* m_button = nullptr;

protected:
    IntegrationSheet(QWidget* parent, const char* objectName);
    // A row of the form below the title: its label and its text field.
    QLabel* AddRow(const QString& label, QLabel*& field);
    void ShowTitleAndRange(const std::wstring& title, const std::wstring& start, const std::wstring& end);
    virtual void ReleaseTexts() = 0;
    // Any key, modifiers included, ends the sheet as OK does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFormLayout* m_form = nullptr;
};

class WaveformIntegrationDisplay : public IntegrationSheet, public WaveformIntegrationTexts {
public:
    explicit WaveformIntegrationDisplay(QWidget* parent);
    void UpdateGUIfromData() override;
    QLabel* m_aveField = nullptr;
    QLabel* m_rmsField = nullptr;
    QLabel* m_rmsLabel = nullptr;

private:
    void ReleaseTexts() override { static_cast<WaveformIntegrationTexts&>(*this) = {}; }
};

class BandwidthIntegrationDisplay : public IntegrationSheet, public BandwidthIntegrationTexts {
public:
    explicit BandwidthIntegrationDisplay(QWidget* parent);
    void UpdateGUIfromData() override;
    QLabel* m_refField = nullptr;
    QLabel* m_BWField = nullptr;
    QLabel* m_pwerBWField = nullptr;

private:
    void ReleaseTexts() override { static_cast<BandwidthIntegrationTexts&>(*this) = {}; }
};

class IntegratedNoiseDisplay : public IntegrationSheet, public IntegratedNoiseTexts {
public:
    explicit IntegratedNoiseDisplay(QWidget* parent);
    void UpdateGUIfromData() override;
    QLabel* m_totalField = nullptr;

private:
    void ReleaseTexts() override { static_cast<IntegratedNoiseTexts&>(*this) = {}; }
};

} // namespace tarvex
