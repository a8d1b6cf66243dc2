// The analysis command editor: the command text, one tab per analysis with its
// fields (the DC tab holds a tab per sweep), the syntax line of the tab shown
// and the flag check boxes. Typing in the command text fills the tab of the
// analysis it names; editing a field rebuilds the text; choosing a tab puts its
// command word in front. OK checks the text against the tab's grammar and asks
// whether to keep a faulty one.
#pragma once

#include "dialogs/active_line_sheet.h"
#include "documents/data/analysis_forms.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QTabWidget;
class QWidget;

namespace tarvex {

class SimulationCmdEditor : public ActiveLineSheet {
public:
    explicit SimulationCmdEditor(QWidget* ownerWindow);

    void UpdateGUIfromData();
    void CommandLineChanged();
    // The analysis (kAnalysis*) of the tab shown.
    int SelectedAnalysis() const;
    void SelectAnalysisTab(int analysis);
    void UpdateTRANsimulationComand();
    void UpdateFRAsimulationComand();
    void UpdateACsimulationCommand();
    void UpdateDCsimulationCommand();
    void UpdateNOISEsimulationCommand();
    void UpdateTFsimulationCommand();
    void SetTRANsyntax();
    void SetFRAsyntax();
    void SetACsyntax();
    void SetDCsyntax();
    void SetNOISEsyntax();
    void SetTFsyntax();
    void SetOPsyntax();
    void UpdateFlag(const wchar_t* word, bool on);
    bool SyntaxIsOK();
    void OnOK();
    void ClearFields() override;

    QLabel* m_syntaxHelp = nullptr;
    QTabWidget* m_simlulationType = nullptr;
    QTabWidget* m_tabDC = nullptr;
    std::uint32_t m_caretPos = 0;

    QLineEdit* m_textTRANtstop = nullptr;
    QLineEdit* m_textTRANtstartData = nullptr;
    QLineEdit* m_textTRANtmaxTimestep = nullptr;
    QCheckBox* m_TRANstartup = nullptr;
    QCheckBox* m_TRANsteady = nullptr;
    QCheckBox* m_TRANnodiscard = nullptr;
    QCheckBox* m_TRANuic = nullptr;

    QLineEdit* m_textFRAtstartData = nullptr;
    QLineEdit* m_textFRAtmaxTimestep = nullptr;
    QCheckBox* m_FRAstartup = nullptr;
    QCheckBox* m_FRAuic = nullptr;

    // The frequency sweeps of the AC and NOISE tabs: oct, dec, lin, list.
    struct FrequencyControls {
        QComboBox* combo = nullptr;
        QLineEdit* numPnts = nullptr;
        QLineEdit* startFreq = nullptr;
        QLineEdit* stopFreq = nullptr;
        std::array<QLabel*, 3> labels{};
    };
    FrequencyControls m_ac;
    FrequencyControls m_noise;
    QLineEdit* m_textNOISEoutput = nullptr;
    QLineEdit* m_textNOISEinput = nullptr;

    // One DC sweep: lin, oct, dec, list.
    struct DcSweepControls {
        QLineEdit* source = nullptr;
        QComboBox* combo = nullptr;
        QLineEdit* start = nullptr;
        QLineEdit* stop = nullptr;
        QLineEdit* increment = nullptr;
        std::array<QLabel*, 3> labels{};
    };
    std::array<DcSweepControls, 3> m_dc;

    QLineEdit* m_textTFoutput = nullptr;
    QLineEdit* m_textTFsource = nullptr;

private:
    QWidget* MakeTranTab();
    QWidget* MakeFraTab();
    QWidget* MakeFrequencyTab(FrequencyControls& controls, QLineEdit** output, QLineEdit** input);
    QWidget* MakeDcTab();
    QWidget* MakeTfTab();
    void OnAnalysisTabSelected(int index);
    void ShowSyntax(const FormSyntax& syntax, const std::array<QLabel*, 3>* labels);
    // While the sheet is built, tab selections start nothing.
    bool m_building = true;
};

} // namespace tarvex
