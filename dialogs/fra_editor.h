// The sheet a right click opens on a frequency response analyzer: its thirteen
// settings, the points per octave, the disabled flag and the gain or impedance
// mode, with the simulated time the analysis needs shown as the user types; and
// the wizard over it that fills the settings from the switching frequency, the
// crossover and a voltage (or load current). The editor ends with 1 when a
// setting changed (the opener writes m_values) and 0 otherwise; the rules live
// in documents/data/fra_editor_rules.
#pragma once

#include "dialogs/small_questions.h"
#include "documents/data/fra_editor_rules.h"

#include <QPointer>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tarvex {

struct sComp;

class FraWizard : public SmallSheet {
public:
    explicit FraWizard(QWidget* parent = nullptr);
    void UpdateGUIfromData() override;
    bool m_zm = false;
    std::wstring m_Fswitch, m_Fcross, m_Vcm;
    QLineEdit *textFswitch = nullptr, *textFcross = nullptr, *textVcm = nullptr;
    QLabel* labelCm = nullptr;
    QPushButton* m_OKbutton = nullptr;

protected:
    QWidget* AutoPositionTarget() const override;
};

class FraEditor : public SmallSheet {
public:
    explicit FraEditor(QWidget* parent = nullptr);
    void UpdateGUIfromData() override;
    sComp* m_comp = nullptr;
    FraAttributes m_values, m_orig;

    QLabel* title = nullptr;
    // delay, fstart, fend, fcoarse, flist, nmax, pp0, pp1, f0, f1, tavgmin, tsettle, intnode
    std::array<QLineEdit*, 13> m_fields{};
    QComboBox* selectResolution = nullptr;
    QCheckBox* checkDisable = nullptr;
    QRadioButton *radioGain = nullptr, *radioZm = nullptr;
    QLabel *labelPp0 = nullptr, *labelPp1 = nullptr, *graphLabelPp0 = nullptr, *graphLabelPp1 = nullptr;
    QLabel* FraSimTimeLabel = nullptr;
    QPushButton *m_OKbutton = nullptr, *m_OpenFraWizardButton = nullptr;
    QPointer<FraWizard> m_theFraWizard;

    void UpdateGUIfromVariables();
    void UpdateVariablesFromGUI();
    void UpdateSimTime();
    void OpenFraWizard();

protected:
    QWidget* AutoPositionTarget() const override;

private:
    void SetModeLabels();
    void SetDelayHighlighted(bool highlighted);
};

} // namespace tarvex
