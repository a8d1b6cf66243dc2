// The Control Panel: the settings sheet of a schematic, netlist or waveform
// window. Six tabs show the engine's shared settings and the front end's
// globals; OK copies every control back (clamping the two line widths) and
// stores what changed as preferences, so every control survives a restart; Cancel
// leaves the settings as they were, and each tab's reset button puts its
// defaults into the controls only. The Operation tab runs the software check and
// the library update; the Wave tab's export and fast-access commands act for the
// waveform window the panel was opened from, through the link that window gives
// (shell/control_panel_link.h).
#pragma once

#include "shell/control_panel_link.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace tarvex {

class InterfaceVars;
class UpdateStatusView;
namespace platform {
class Settings;
class Timer;
} // namespace platform

// Tabs in order.
enum ControlPanelTab : int {
    kPanelWaveTab = 0,
    kPanelSaveTab = 1,
    kPanelSpiceTab = 2,
    kPanelDraftingTab = 3,
    kPanelOperationTab = 4,
    kPanelHacksTab = 5,
};

class ControlPanel : public QDialog {
public:
    // `vars` holds the engine settings behind the controls.
    ControlPanel(InterfaceVars& vars, QWidget* parent = nullptr);
    ~ControlPanel() override;

    // What the next showing starts with.
    void SetInitialDisplayTabIndex(int tab) { m_initialDisplayTabIndex = tab; }
    void SetWaveformLink(ControlPanelWaveformLink* link) { m_link = link; }
    void SetDoModelUpdate(bool start) { m_doModelUpdate = start; }
    // Where OK stores the changed preferences (none: in memory only).
    void SetPreferencesStore(platform::Settings* settings) { m_settings = settings; }

    // Fills every control from its setting.
    void UpdateGUIfromData();
    // Copies every control into its setting and ends the sheet with 1.
    void OnOK();
    // Stops a running update; else ends the sheet with 0.
    void OnCancel();

    void OnWaveResetDefaults();
    void OnSaveResetDefaults();
    void OnSPICEresetDefaults();
    void OnDraftingResetDefaults();
    void OnOperationResetDefaults();
    void OnHacksResetDefaults();

    void OnWaveColors();
    void OnDraftingColors();
    void OnWavePlotDefs();
    void OnDataExportTool();
    void OnConvertToFastAccess();
    void OnOperationModelUpdate();
    void OnOperationSoftwareUpdate();

    // Shows the text in the fast-access status field at once.
    void FastAccess(const std::wstring& text);
    bool IsBusy() const { return m_busy; }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override; // Escape and the window's close box act as Cancel

private:
    // A tolerance field of the SPICE page: its control, the setting it shows and the default it resets to.
    struct ToleranceField {
        QLineEdit* ControlPanel::*control;
        double InterfaceVars::*setting;
        double byDefault;
    };
    static const ToleranceField kToleranceFields[8];

    void Build();
    void CopyControlsToSettings();
    void SetBusy(bool busy);
    void GoBusy();
    void GoNotBusy();
    void PollConversion();
    void PollUpdate();
    void StartUpdate(bool library);

    InterfaceVars& m_vars;
    ControlPanelWaveformLink* m_link = nullptr;
    platform::Settings* m_settings = nullptr;

    QTabWidget* m_tabView = nullptr;
    QPushButton* m_OKbutton = nullptr;
    QPushButton* m_CancelButton = nullptr;

    QLineEdit* m_waveLineThickness = nullptr;
    QCheckBox* m_waveUseRadianMeasure = nullptr;
    QComboBox* m_waveCompression = nullptr;
    QLineEdit* m_waveWindowSizeField = nullptr;
    QLineEdit* m_waveRelTolField = nullptr;
    QLineEdit* m_waveAbsVoltTolField = nullptr;
    QLineEdit* m_waveAbsCurrentTolField = nullptr;
    QPushButton* m_DataExportTool = nullptr;
    QPushButton* m_ConvertToFastAccess = nullptr;
    QLabel* m_fastAccessStatus = nullptr;

    QCheckBox* m_saveDeviceCurrents = nullptr;
    QCheckBox* m_saveSubcktVoltages = nullptr;
    QCheckBox* m_saveSubcktCurrents = nullptr;
    QCheckBox* m_saveDoNotSaveMinorCurrents = nullptr;
    QCheckBox* m_saveInternalDeviceVoltages = nullptr;

    QButtonGroup* m_SPICEintegration = nullptr;
    QCheckBox* m_SPICEopopiter = nullptr;
    QCheckBox* m_SPICEskipGminstepping = nullptr;
    QComboBox* m_SPICEsolver = nullptr;
    QComboBox* m_SPICEthreads = nullptr;
    QComboBox* m_SPICEcompiler = nullptr;
    QLineEdit* m_SPICEgmin = nullptr;
    QLineEdit* m_SPICEabstol = nullptr;
    QLineEdit* m_SPICEreltol = nullptr;
    QLineEdit* m_SPICEchgtol = nullptr;
    QLineEdit* m_SPICEtrtol = nullptr;
    QLineEdit* m_SPICEvolttol = nullptr;
    QLineEdit* m_SPICEsstol = nullptr;
    QLineEdit* m_SPICEmindeltagmin = nullptr;
    QCheckBox* m_SPICEaccept3K4 = nullptr;

    QCheckBox* m_DraftingAllowDirectShorts = nullptr;
    QCheckBox* m_DraftingReverseMouseWheel = nullptr;
    QLineEdit* m_DraftingLinethickness = nullptr;

    QCheckBox* m_OperationExpandingListing = nullptr;
    QCheckBox* m_OperationAutoDeleteRawFiles = nullptr;
    QCheckBox* m_RoboMouse = nullptr;
    UpdateStatusView* m_OperationStatusView = nullptr;
    QPushButton* m_OperationModelUpdate = nullptr;
    QPushButton* m_OperationSoftWareUpdate = nullptr;
    QPushButton* m_OperationResetToDefault = nullptr;

    QCheckBox* m_HacksNoTempScaleIsr = nullptr;
    QCheckBox* m_HacksInductorSupplyMinimumDamping = nullptr;
    QCheckBox* m_HacksInductorRserDefaultZero = nullptr;
    QCheckBox* m_HacksReseedMCgenerator = nullptr;
    QLineEdit* m_HacksMinCapRatio = nullptr;

    std::unique_ptr<platform::Timer> m_timer;           // 0.25 s while an update runs
    std::unique_ptr<platform::Timer> m_conversionTimer; // 300 ms while a conversion runs
    std::wstring m_statusBuffer;
    bool m_updateRunning = false;
    bool m_updateIsLibrary = false;
    bool m_updateFinished = false;
    bool m_pleaseCancel = false;
    bool m_busy = false;
    bool m_doModelUpdate = false;
    int m_initialDisplayTabIndex = -1;
};

// Opens the panel of `window` as a sheet on it (made on first use and kept),
// showing `initialTab` first; a waveform window's link comes from
// ControlPanelWaveformLinkOf. OK stores the changed preferences and redraws the
// windows whose line widths changed.
ControlPanel* OpenControlPanel(QWidget* window, int initialTab, bool doModelUpdate = false);

// The first tab a document type shows: Wave for waveforms, Drafting for
// schematics, SPICE for the rest (netlists).
int ControlPanelTabFor(const std::string& documentType);

} // namespace tarvex
