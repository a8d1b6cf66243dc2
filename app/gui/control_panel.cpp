/*
 * Shows the program's settings in a tabbed sheet and writes them back when the user accepts.
 * UpdateGUIfromData copies InterfaceVars and the global settings into the controls; the reset
 * buttons change controls only; CopyControlsToSettings, run by OnOK, is the one step that takes
 * the controls over, stores the preferences and redraws. Colours are the exception, as their own
 * sheet edits and stores them. File conversions and updates run alongside and are followed by two
 * timers, with the busy state keeping OK off meanwhile. OpenControlPanel has to hand over the tab,
 * the waveform link and the store before it fills the controls.
 */
#include "app/gui/control_panel.h"

#include "app/gui/about_window.h"
#include "app/gui/colour_palette_editor.h"
#include "app/gui/software_update.h"
#include "engine/core/interface_vars.h"
#include "engine/netlist/solver_globals.h"
#include "platform/platform_painting.h"
#include "platform/settings.h"
#include "platform/sheets.h"
#include "platform/timer.h"
#include "shell/document_types.h"
#include "shell/preferences.h"
#include "shell/shell_documents.h"
#include "shell/spice_server.h"
#include "shell/window_redraw.h"
#include "waveform/data/expression_list.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QString>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace tarvex {

namespace {

// A text field's value as a number: the longest number at its start after
// blanks, 0 when it starts with none (so "nan" and "inf" are numbers too).
double PanelFieldDouble(const QLineEdit* field) {
    // from_chars accepts neither leading blanks nor a plus sign, so both are removed first. It
    // ignores the locale and stops at the first character that does not fit: "1.5k" gives 1.5 and
    // "1,5" gives 1. A number too large for a double, such as "1e999", is an error and gives 0.
    const std::string text = field->text().trimmed().toStdString();
    double value = 0.0;
    const char* begin = text.c_str();
    if (*begin == '+') ++begin;
    const auto [end, error] = std::from_chars(begin, text.c_str() + text.size(), value);
    return error == std::errc() ? value : 0.0;
}

// Drops the fraction and limits the value to the range of a 32-bit signed integer: "10.9" gives 10
// and "3000000000" gives 2147483647.
std::int64_t PanelFieldInteger(const QLineEdit* field) {
    const double value = PanelFieldDouble(field);
    // NaN would pass through the clamp, and converting it to an integer is undefined; infinities
    // are handled by the clamp.
    if (!(value == value)) return 0;
    return static_cast<std::int64_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// Shortest text that reads back as the same double.
QString PanelNumberText(double value) {
    // The shortest form of a double fits easily in 64 characters. As PanelFieldDouble reads the
    // same value back, pressing OK with an untouched field leaves its setting exactly as it was;
    // 1e-5, for example, shows as "1e-05".
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? QString::fromLatin1(buffer.data(), static_cast<int>(end - buffer.data()))
                                : QString();
}

void PanelSetNumber(QLineEdit* field, double value) { field->setText(PanelNumberText(value)); }

// The two line widths: a value that is not a number passes through.
double ClampPlotThickness(double v) { return v < 1.0 ? 1.0 : (v > 5.0 ? 5.0 : v); }
// There is a lower limit only. An empty field reads as 0 and therefore becomes 0.5.
double ClampSchematicPenWidth(double v) { return v < 0.5 ? 0.5 : v; }

// The box is created without a parent; the layout gives it one. The object name lets the control
// be found with findChild.
QCheckBox* PanelCheck(QVBoxLayout* column, const char* name, const char* title) {
    auto* box = new QCheckBox(QString::fromUtf8(title));
    box->setObjectName(QString::fromLatin1(name));
    column->addWidget(box);
    return box;
}

QLineEdit* PanelField(QFormLayout* form, const char* name, const char* title) {
    auto* field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(name));
    form->addRow(QString::fromUtf8(title), field);
    return field;
}

QPushButton* PanelButton(QLayout* layout, const char* name, const char* title) {
    auto* button = new QPushButton(QString::fromUtf8(title));
    button->setObjectName(QString::fromLatin1(name));
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter would press
    // whichever has the focus. Switched off here, Enter stays with OK, which Build makes the
    // default.
    button->setAutoDefault(false);
    layout->addWidget(button);
    return button;
}

// A control whose setting only the windows use: a batch run starts from the
// saved preferences a run reads, and this is none of them.
template <class Control> Control* WindowOnly(Control* control) {
    control->setToolTip(QStringLiteral("A setting of the windows only: batch runs (tarvex -b) ignore it."));
    return control;
}

} // namespace

// `vars` is kept as a reference and must outlive the panel. There are two timers so that the end
// of an update does not stop the polling of a conversion, or the reverse.
ControlPanel::ControlPanel(InterfaceVars& vars, QWidget* parent)
    : QDialog(parent), m_vars(vars), m_timer(std::make_unique<platform::Timer>()),
      m_conversionTimer(std::make_unique<platform::Timer>()) {
    setObjectName(QStringLiteral("controlPanel"));
    setWindowTitle(QStringLiteral("Control Panel"));
    Build();
}

// Defined here, where platform::Timer is a complete type, as the unique_ptr members need to delete
// it.
ControlPanel::~ControlPanel() = default;

void ControlPanel::Build() {
    auto* outer = new QVBoxLayout(this);
    m_tabView = new QTabWidget;
    m_tabView->setObjectName(QStringLiteral("controlPanelTabs"));
    outer->addWidget(m_tabView);

    // Starts a new tab and points `column` and `form` at its layouts, so the code after each call
    // fills the newest page. The form goes into the column first, so labelled fields stand above
    // check boxes whatever order they are created in. The order of the calls sets the tab indexes,
    // which the kPanel...Tab constants must match.
    auto page = [this](const char* title, QVBoxLayout*& column, QFormLayout*& form) {
        auto* widget = new QWidget;
        column = new QVBoxLayout(widget);
        form = new QFormLayout;
        column->addLayout(form);
        m_tabView->addTab(widget, QString::fromUtf8(title));
    };
    QVBoxLayout* column = nullptr;
    QFormLayout* form = nullptr;

    page("Waveforms", column, form);
    m_waveLineThickness = WindowOnly(PanelField(form, "waveLineThickness", "Plot data thickness:"));
    m_waveUseRadianMeasure =
        WindowOnly(PanelCheck(column, "waveUseRadianMeasure", "Use radian measure in waveform expressions"));
    m_waveCompression = new QComboBox;
    m_waveCompression->setObjectName(QStringLiteral("waveCompression"));
    // The order matters: UpdateGUIfromData and CopyControlsToSettings translate the positions 0 to
    // 3 into the three compression flags.
    m_waveCompression->addItems({QStringLiteral("Parabolic compression"), QStringLiteral("Straight-line compression"),
                                 QStringLiteral("No compression"), QStringLiteral("ASCII file, no compression")});
    form->addRow(QStringLiteral("Waveform file:"), m_waveCompression);
    m_waveWindowSizeField = PanelField(form, "waveWindowSize", "Compression window size:");
    m_waveRelTolField = PanelField(form, "waveRelTol", "Compression relative tolerance:");
    m_waveAbsVoltTolField = PanelField(form, "waveAbsVoltTol", "Compression voltage tolerance [V]:");
    m_waveAbsCurrentTolField = PanelField(form, "waveAbsCurrentTol", "Compression current tolerance [A]:");
    auto* waveButtons = new QHBoxLayout;
    column->addLayout(waveButtons);
    connect(WindowOnly(PanelButton(waveButtons, "waveColors", "Colors...")), &QPushButton::clicked, this,
            [this] { OnWaveColors(); });
    connect(PanelButton(waveButtons, "wavePlotDefs", "Reload plot.defs"), &QPushButton::clicked, this,
            [this] { OnWavePlotDefs(); });
    m_DataExportTool = PanelButton(waveButtons, "dataExportTool", "Export data as text...");
    connect(m_DataExportTool, &QPushButton::clicked, this, [this] { OnDataExportTool(); });
    m_ConvertToFastAccess = PanelButton(waveButtons, "convertToFastAccess", "Convert to Fast Access");
    connect(m_ConvertToFastAccess, &QPushButton::clicked, this, [this] { OnConvertToFastAccess(); });
    m_fastAccessStatus = new QLabel;
    m_fastAccessStatus->setObjectName(QStringLiteral("fastAccessStatus"));
    column->addWidget(m_fastAccessStatus);
    connect(PanelButton(column, "waveReset", "Reset to Default"), &QPushButton::clicked, this,
            [this] { OnWaveResetDefaults(); });

    page("Save Defaults", column, form);
    m_saveDeviceCurrents = PanelCheck(column, "saveDeviceCurrents", "Save device currents");
    m_saveSubcktVoltages = PanelCheck(column, "saveSubcktVoltages", "Save subcircuit node voltages");
    m_saveSubcktCurrents = PanelCheck(column, "saveSubcktCurrents", "Save subcircuit device currents");
    m_saveDoNotSaveMinorCurrents =
        PanelCheck(column, "saveOneCurrentPerDevice", "Save only one current of each two-terminal device");
    m_saveInternalDeviceVoltages = PanelCheck(column, "saveInternalDeviceVoltages", "Save internal device voltages");
    connect(PanelButton(column, "saveReset", "Reset to Default"), &QPushButton::clicked, this,
            [this] { OnSaveResetDefaults(); });

    page("SPICE", column, form);
    m_SPICEintegration = new QButtonGroup(this);
    const char* rows[] = {"Trapezoidal", "Modified trapezoidal", "Gear"};
    for (int row = 0; row < 3; ++row) {
        auto* radio = new QRadioButton(QString::fromUtf8(rows[row]));
        radio->setObjectName(QStringLiteral("SPICEintegration%1").arg(row));
        // The row is the button's id in the group: 0 trapezoidal, 1 modified trapezoidal, 2 Gear.
        // Saving reads it back with checkedId().
        m_SPICEintegration->addButton(radio, row);
        form->addRow(row == 0 ? QStringLiteral("Default integration method:") : QString(), radio);
    }
    m_SPICEsolver = new QComboBox;
    m_SPICEsolver->setObjectName(QStringLiteral("SPICEsolver"));
    m_SPICEsolver->addItems({QStringLiteral("Normal"), QStringLiteral("Alternate")});
    form->addRow(QStringLiteral("Solver:"), m_SPICEsolver);
    // Left empty here; UpdateGUIfromData fills it from the processor count at each opening.
    m_SPICEthreads = new QComboBox;
    m_SPICEthreads->setObjectName(QStringLiteral("SPICEthreads"));
    form->addRow(QStringLiteral("Thread count:"), m_SPICEthreads);
    m_SPICEcompiler = new QComboBox;
    m_SPICEcompiler->setObjectName(QStringLiteral("SPICEcompiler"));
    m_SPICEcompiler->addItems({QStringLiteral("Off"), QStringLiteral("Object code"), QStringLiteral("Adaptive")});
    form->addRow(QStringLiteral("Matrix compiler:"), m_SPICEcompiler);
    m_SPICEgmin = PanelField(form, "SPICEgmin", "Gmin:");
    m_SPICEabstol = PanelField(form, "SPICEabstol", "Abstol:");
    m_SPICEreltol = PanelField(form, "SPICEreltol", "Reltol:");
    m_SPICEchgtol = PanelField(form, "SPICEchgtol", "Chgtol:");
    m_SPICEtrtol = PanelField(form, "SPICEtrtol", "Trtol:");
    m_SPICEvolttol = PanelField(form, "SPICEvolttol", "Vntol:");
    m_SPICEsstol = PanelField(form, "SPICEsstol", "Sstol:");
    m_SPICEmindeltagmin = PanelField(form, "SPICEmindeltagmin", "MinDeltaGmin:");
    m_SPICEaccept3K4 = PanelCheck(column, "SPICEaccept3K4", "Accept 3K4 as 3.4K");
    m_SPICEopopiter = PanelCheck(column, "SPICEopopiter", "Skip the direct Newton iteration of the operating point");
    m_SPICEskipGminstepping = PanelCheck(column, "SPICEskipGminstepping", "Skip Gmin stepping");
    connect(PanelButton(column, "SPICEreset", "Reset to Default"), &QPushButton::clicked, this,
            [this] { OnSPICEresetDefaults(); });

    page("Drafting Options", column, form);
    m_DraftingAllowDirectShorts =
        WindowOnly(PanelCheck(column, "draftingAllowDirectShorts", "Allow direct component pin shorts"));
    m_DraftingReverseMouseWheel =
        WindowOnly(PanelCheck(column, "draftingReverseMouseWheel", "Reverse mouse wheel zoom"));
    m_DraftingLinethickness = WindowOnly(PanelField(form, "draftingLineThickness", "Schematic line width:"));
    connect(WindowOnly(PanelButton(column, "draftingColors", "Colors...")), &QPushButton::clicked, this,
            [this] { OnDraftingColors(); });
    connect(PanelButton(column, "draftingReset", "Reset to Default"), &QPushButton::clicked, this,
            [this] { OnDraftingResetDefaults(); });

    page("Operation", column, form);
    m_OperationExpandingListing = PanelCheck(column, "operationExpandingListing", "Write the expanded netlist to the log");
    m_OperationAutoDeleteRawFiles = WindowOnly(
        PanelCheck(column, "operationAutoDeleteRawFiles", "Delete waveform files when a schematic closes"));
    m_RoboMouse =
        WindowOnly(PanelCheck(column, "roboMouse", "Move the pointer onto the default button of dialogs"));
    m_OperationStatusView = new UpdateStatusView;
    m_OperationStatusView->setObjectName(QStringLiteral("operationStatusView"));
    m_OperationStatusView->setMinimumHeight(40);
    column->addWidget(m_OperationStatusView);
    auto* updateButtons = new QHBoxLayout;
    column->addLayout(updateButtons);
    m_OperationModelUpdate = PanelButton(updateButtons, "operationModelUpdate", "Sync Release");
    connect(m_OperationModelUpdate, &QPushButton::clicked, this, [this] { OnOperationModelUpdate(); });
    m_OperationSoftWareUpdate = PanelButton(updateButtons, "operationSoftwareUpdate", "Check for Updates");
    connect(m_OperationSoftWareUpdate, &QPushButton::clicked, this, [this] { OnOperationSoftwareUpdate(); });
    m_OperationResetToDefault = PanelButton(column, "operationReset", "Reset to Default");
    connect(m_OperationResetToDefault, &QPushButton::clicked, this, [this] { OnOperationResetDefaults(); });

    page("Hacks!", column, form);
    m_HacksNoTempScaleIsr = PanelCheck(column, "hacksNoTempScaleIsr", "Do not scale the JFET Isr with temperature");
    m_HacksInductorSupplyMinimumDamping =
        PanelCheck(column, "hacksInductorDamping", "Supply a minimum damping of inductors");
    m_HacksInductorRserDefaultZero =
        PanelCheck(column, "hacksInductorRserZero", "Inductors have no series resistance by default");
    m_HacksReseedMCgenerator = PanelCheck(column, "hacksReseedMC", "Seed the Monte Carlo generator from the time");
    m_HacksMinCapRatio = PanelField(form, "hacksMinCapRatio", "Minimum capacitance ratio:");
    connect(PanelButton(column, "hacksReset", "Reset to Default"), &QPushButton::clicked, this,
            [this] { OnHacksResetDefaults(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_CancelButton = PanelButton(buttons, "cancelButton", "Cancel");
    m_OKbutton = PanelButton(buttons, "okButton", "OK");
    m_OKbutton->setDefault(true);
    outer->addLayout(buttons);
    connect(m_OKbutton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_CancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// Ties each tolerance field to its setting and its default. Filling, saving and resetting all loop
// over this table, so a new tolerance needs its control in Build and a row here, with the array
// size raised to match.
const ControlPanel::ToleranceField ControlPanel::kToleranceFields[8] = {
    {&ControlPanel::m_SPICEgmin, &InterfaceVars::TSKgmin, 1e-12},
    {&ControlPanel::m_SPICEabstol, &InterfaceVars::TSKabstol, 1e-12},
    {&ControlPanel::m_SPICEreltol, &InterfaceVars::TSKreltol, 0.001},
    {&ControlPanel::m_SPICEchgtol, &InterfaceVars::TSKchgtol, 1e-14},
    {&ControlPanel::m_SPICEvolttol, &InterfaceVars::TSKvntol, 1e-6},
    {&ControlPanel::m_SPICEtrtol, &InterfaceVars::TSKtrtol, 2.0},
    {&ControlPanel::m_SPICEsstol, &InterfaceVars::TSKsstol, 0.001},
    {&ControlPanel::m_SPICEmindeltagmin, &InterfaceVars::TSKmindeltagmin, 1e-4},
};

// Runs at each opening, since the panel is kept between openings and may still hold edits that
// were cancelled.
void ControlPanel::UpdateGUIfromData() {
    InterfaceVars& v = m_vars;
    PanelSetNumber(m_waveLineThickness, g_plotLineThickness);
    m_waveUseRadianMeasure->setChecked(v.RadianMeasure != 0);
    // Several flags may be set at once, so the order of the tests decides: ASCII wins over the
    // gate, and the gate over plain compression. With only compressRaw set the result is 1,
    // straight-line.
    m_waveCompression->setCurrentIndex(v.asciiRaw ? 3 : v.compressionGate ? 0 : v.compressRaw ? 1 : 2);
    // The unsigned setting is shown as a signed number, so 0xFFFFFFFF appears as -1. Saving goes
    // back through the same signed type and restores the same bits.
    m_waveWindowSizeField->setText(QString::number(static_cast<std::int32_t>(v.plotWinSize)));
    PanelSetNumber(m_waveRelTolField, v.plotRelTol);
    PanelSetNumber(m_waveAbsVoltTolField, v.plotVnTol);
    PanelSetNumber(m_waveAbsCurrentTolField, v.plotAbsTol);

    m_saveDeviceCurrents->setChecked(v.SaveDeviceCurrents != 0);
    m_saveSubcktVoltages->setChecked(v.SaveSubcircuitNodeVoltages != 0);
    m_saveSubcktCurrents->setChecked(v.SaveSubcircuitDeviceCurrents != 0);
    m_saveDoNotSaveMinorCurrents->setChecked(v.SaveOneCurrentPerDevice != 0);
    m_saveInternalDeviceVoltages->setChecked(v.SaveInternalDeviceVoltages != 0);

    // The solver is fixed: the pop-up shows Normal and cannot be changed, matching
    // CopyControlsToSettings, which sets g_alternateSolver to false.
    m_SPICEsolver->setCurrentIndex(0);
    m_SPICEsolver->setEnabled(false);
    const int cpus = std::max<std::int32_t>(g_cpuCount, 1);
    // Emptied first, or a second opening would append the counts again.
    m_SPICEthreads->clear();
    for (int k = 1; k <= cpus; ++k) m_SPICEthreads->addItem(QString::number(k));
    // The setting is limited to 1..cpus and then made a zero-based position. With 8 processors, 16
    // threads select position 7 ("8") and 0 threads select position 0 ("1").
    m_SPICEthreads->setCurrentIndex(std::clamp<int>(static_cast<int>(std::min<std::uint32_t>(v.threads, cpus)), 1,
                                                    cpus) - 1);
    // A value past the list selects nothing. CopyControlsToSettings skips a position of -1, so
    // such a setting survives OK unless the user picks an entry.
    m_SPICEcompiler->setCurrentIndex(static_cast<int>(v.SPICEcompiler) < m_SPICEcompiler->count()
                                         ? static_cast<int>(v.SPICEcompiler)
                                         : -1);
    for (const ToleranceField& t : kToleranceFields)
        PanelSetNumber(this->*t.control, v.*t.setting);
    m_SPICEaccept3K4->setChecked(v.accept3K4 != 0);
    m_SPICEopopiter->setChecked(v.NoOpIter != 0);
    m_SPICEskipGminstepping->setChecked(v.SkipGminStepping != 0);
    // With TrapIntegration off the method is Gear, whatever modifiedTrap holds.
    const int row = !v.TrapIntegration ? 2 : v.modifiedTrap ? 1 : 0;
    m_SPICEintegration->button(row)->setChecked(true);

    m_DraftingAllowDirectShorts->setChecked(g_allowShortedCompPins);
    m_DraftingReverseMouseWheel->setChecked(g_reverseMouseWheelScroll);
    PanelSetNumber(m_DraftingLinethickness, g_schPenWidth);

    m_OperationExpandingListing->setChecked(v.PrintListing != 0);
    m_OperationAutoDeleteRawFiles->setChecked(g_autoDotRawDeletion);
    m_RoboMouse->setChecked(g_roboMouse);

    m_HacksNoTempScaleIsr->setChecked(v.NoJFETtempAdjIsr != 0);
    m_HacksInductorSupplyMinimumDamping->setChecked(v.DampInductors != 0);
    m_HacksInductorRserDefaultZero->setChecked(v.InductorRserDefaultZero != 0);
    m_HacksReseedMCgenerator->setChecked(g_randomizeSeed);
    PanelSetNumber(m_HacksMinCapRatio, v.MinCapRatio);

    // The requested tab is used once and then cleared to -1, so filling the controls again would
    // leave the user on the current tab.
    if (m_initialDisplayTabIndex >= 0 && m_initialDisplayTabIndex < m_tabView->count()) {
        m_tabView->setCurrentIndex(m_initialDisplayTabIndex);
        m_initialDisplayTabIndex = -1;
    }
    // While a job is running its status text stays up.
    if (!m_busy) FastAccess(L"");
    // `withData` is false without a link, and the && below then keeps m_link from being
    // dereferenced.
    const bool withData = m_link && m_link->HasData();
    m_DataExportTool->setVisible(withData);
    m_ConvertToFastAccess->setVisible(withData);
    m_fastAccessStatus->setVisible(withData);
    m_ConvertToFastAccess->setEnabled(withData && m_link->QualifiesForFastAccess() && !IsSpiceRunning() &&
                                      !m_link->FastAccessConversion().running);
    // Kept last: starting the update moves to the Operation tab, over the tab chosen above, and
    // makes the panel busy. The flag is cleared first so that one request starts one update.
    if (m_doModelUpdate) {
        m_doModelUpdate = false;
        OnOperationModelUpdate();
    }
}

// In the order of the settings table; each control replaces its setting.
void ControlPanel::CopyControlsToSettings() {
    InterfaceVars& v = m_vars;
    v.RadianMeasure = m_waveUseRadianMeasure->isChecked();
    // Remembered to tell at the end whether the waveforms need redrawing; the pen width below is
    // treated the same way.
    const double oldThickness = g_plotLineThickness;
    // The limits apply to what is stored, not to the field: typing 9 stores 5, and the next
    // opening shows 5.
    g_plotLineThickness = ClampPlotThickness(PanelFieldDouble(m_waveLineThickness));
    v.plotWinSize = static_cast<std::uint32_t>(static_cast<std::int32_t>(PanelFieldInteger(m_waveWindowSizeField)));
    v.plotRelTol = PanelFieldDouble(m_waveRelTolField);
    v.plotVnTol = PanelFieldDouble(m_waveAbsVoltTolField);
    v.plotAbsTol = PanelFieldDouble(m_waveAbsCurrentTolField);
    // The inverse of the choice in UpdateGUIfromData. Each case sets all three flags, so no
    // earlier flag can outrank the new choice at the next opening. With nothing selected the flags
    // stay as they were.
    switch (m_waveCompression->currentIndex()) {
    case 0: v.compressRaw = 1, v.compressionGate = 1, v.asciiRaw = 0; break;
    case 1: v.compressRaw = 1, v.compressionGate = 0, v.asciiRaw = 0; break;
    case 2: v.compressRaw = 0, v.compressionGate = 0, v.asciiRaw = 0; break;
    case 3: v.compressRaw = 0, v.compressionGate = 0, v.asciiRaw = 1; break;
    default: break;
    }
    v.SaveDeviceCurrents = m_saveDeviceCurrents->isChecked();
    v.SaveSubcircuitNodeVoltages = m_saveSubcktVoltages->isChecked();
    v.SaveSubcircuitDeviceCurrents = m_saveSubcktCurrents->isChecked();
    v.SaveOneCurrentPerDevice = m_saveDoNotSaveMinorCurrents->isChecked();
    v.SaveInternalDeviceVoltages = m_saveInternalDeviceVoltages->isChecked();
    // Runs stay in double precision whatever the pop-up shows.
    g_alternateSolver = false;
    // Position 7 means 8 threads. With nothing selected, -1 is raised to 0 and gives one thread;
    // the next line caps the count at the number of processors.
    const int threads = std::max(m_SPICEthreads->currentIndex(), 0) + 1;
    v.threads = static_cast<std::uint32_t>(std::min(threads, std::max<std::int32_t>(g_cpuCount, 1)));
    if (m_SPICEcompiler->currentIndex() >= 0) v.SPICEcompiler = static_cast<std::uint32_t>(m_SPICEcompiler->currentIndex());
    // These values are stored as read, without limits; an empty field stores 0.
    for (const ToleranceField& t : kToleranceFields)
        v.*t.setting = PanelFieldDouble(this->*t.control);
    v.accept3K4 = m_SPICEaccept3K4->isChecked();
    v.NoOpIter = m_SPICEopopiter->isChecked();
    v.SkipGminStepping = m_SPICEskipGminstepping->isChecked();
    // Both flags are written together, since Gear is recognised by TrapIntegration being 0.
    // checkedId() is -1 with no button checked, and then neither flag changes.
    switch (m_SPICEintegration->checkedId()) {
    case 0: v.modifiedTrap = 0, v.TrapIntegration = 1; break;
    case 1: v.modifiedTrap = 1, v.TrapIntegration = 1; break;
    case 2: v.modifiedTrap = 0, v.TrapIntegration = 0; break;
    default: break;
    }
    g_allowShortedCompPins = m_DraftingAllowDirectShorts->isChecked();
    g_reverseMouseWheelScroll = m_DraftingReverseMouseWheel->isChecked();
    const double oldPenWidth = g_schPenWidth;
    g_schPenWidth = ClampSchematicPenWidth(PanelFieldDouble(m_DraftingLinethickness));
    v.PrintListing = m_OperationExpandingListing->isChecked();
    g_autoDotRawDeletion = m_OperationAutoDeleteRawFiles->isChecked();
    g_roboMouse = m_RoboMouse->isChecked();
    v.NoJFETtempAdjIsr = m_HacksNoTempScaleIsr->isChecked();
    v.DampInductors = m_HacksInductorSupplyMinimumDamping->isChecked();
    v.InductorRserDefaultZero = m_HacksInductorRserDefaultZero->isChecked();
    g_randomizeSeed = m_HacksReseedMCgenerator->isChecked();
    v.MinCapRatio = PanelFieldDouble(m_HacksMinCapRatio);

    // Comes after every assignment above, so the store sees the complete set. Without a store the
    // settings still take effect in the running program.
    if (m_settings) StoreChangedPreferences(*m_settings, v);
    // NaN never equals itself: a width that is not a number redraws every time.
    if (!(g_plotLineThickness == oldThickness)) RedrawAllWaveforms();
    if (!(g_schPenWidth == oldPenWidth)) RedrawAllSchematics();
}

void ControlPanel::OnOK() {
    // The disabled OK button is not enough, because OnWavePlotDefs calls this directly.
    if (m_busy) return;
    CopyControlsToSettings();
    platform::EndSheet(this, 1);
}

void ControlPanel::OnCancel() {
    // While an update runs, Cancel asks it to stop and leaves the panel open, so that PollUpdate
    // can show how it ended; another Cancel afterwards closes the panel. A conversion does not
    // hold the panel open, as only m_updateRunning is tested. Edits need no undoing, since nothing
    // has been copied from the controls yet.
    if (m_updateRunning) {
        m_pleaseCancel = true;
        CancelUpdate();
        return;
    }
    platform::EndSheet(this, 0);
}

// Escape and the window's close button reach a QDialog here, so they too stop a running update
// before they can close the panel.
void ControlPanel::reject() { OnCancel(); }

void ControlPanel::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Once per showing, the pointer goes onto OK.
    AutoWarpMouseToCentre(*m_OKbutton);
}

// Like the other reset handlers, this changes controls only: the defaults take effect with OK and
// are dropped by Cancel.
void ControlPanel::OnWaveResetDefaults() {
    m_waveUseRadianMeasure->setChecked(false);
    PanelSetNumber(m_waveLineThickness, 1.0);
    m_waveWindowSizeField->setText(QStringLiteral("1024"));
    PanelSetNumber(m_waveRelTolField, 0.0025);
    PanelSetNumber(m_waveAbsVoltTolField, 1e-5);
    PanelSetNumber(m_waveAbsCurrentTolField, 1e-9);
    m_waveCompression->setCurrentIndex(0);
}

void ControlPanel::OnSaveResetDefaults() {
    m_saveDeviceCurrents->setChecked(true);
    m_saveSubcktVoltages->setChecked(false);
    m_saveSubcktCurrents->setChecked(false);
    m_saveDoNotSaveMinorCurrents->setChecked(false);
    m_saveInternalDeviceVoltages->setChecked(false);
}

void ControlPanel::OnSPICEresetDefaults() {
    m_SPICEsolver->setCurrentIndex(0);
    // The last entry is the highest count, so the default is one thread for each processor.
    m_SPICEthreads->setCurrentIndex(m_SPICEthreads->count() - 1);
    m_SPICEcompiler->setCurrentIndex(2);
    // The defaults come from the table, so they cannot drift apart from the list of fields.
    for (const ToleranceField& t : kToleranceFields)
        PanelSetNumber(this->*t.control, t.byDefault);
    m_SPICEaccept3K4->setChecked(true);
    m_SPICEopopiter->setChecked(false);
    m_SPICEskipGminstepping->setChecked(false);
    // Id 1 is modified trapezoidal, which saves both modifiedTrap and TrapIntegration as 1.
    m_SPICEintegration->button(1)->setChecked(true);
}

void ControlPanel::OnDraftingResetDefaults() {
    m_DraftingAllowDirectShorts->setChecked(false);
    m_DraftingReverseMouseWheel->setChecked(false);
    PanelSetNumber(m_DraftingLinethickness, 1.0);
}

void ControlPanel::OnOperationResetDefaults() {
    m_OperationExpandingListing->setChecked(false);
    m_OperationAutoDeleteRawFiles->setChecked(true);
    m_RoboMouse->setChecked(true);
}

void ControlPanel::OnHacksResetDefaults() {
    m_HacksNoTempScaleIsr->setChecked(false);
    m_HacksInductorSupplyMinimumDamping->setChecked(true);
    m_HacksInductorRserDefaultZero->setChecked(false);
    m_HacksReseedMCgenerator->setChecked(false);
    PanelSetNumber(m_HacksMinCapRatio, 1e-6);
}

namespace {

// `pane` only picks the tab shown first. All three palettes can be edited in the one sheet, so
// accepting it refreshes schematics, waveforms and netlist editors alike. After Cancel (code 0)
// the old colours are back and the windows need no redraw. Accepted colours stay even if the panel
// itself is then cancelled. The callback captures nothing, so it does not depend on the panel
// still existing.
void OpenPanelColourEditor(ControlPanel* panel, int pane) {
    OpenColourPaletteEditor(panel, pane, [](int code) {
        if (code == 0) return;
        RedrawAllSchematics();
        RedrawAllWaveforms();
        UpdateNetlistEditorColors();
    });
}

} // namespace

void ControlPanel::OnWaveColors() { OpenPanelColourEditor(this, 1); }
void ControlPanel::OnDraftingColors() { OpenPanelColourEditor(this, 2); }

// Reloading also accepts the panel: OnOK saves every tab and closes the sheet. While the panel is
// busy OnOK returns at once, and only the reload takes place.
void ControlPanel::OnWavePlotDefs() {
    PlotDefsChanged();
    OnOK();
}

void ControlPanel::OnDataExportTool() {
    if (!m_link || !m_link->HasData()) return;
    // The export may end after the panel has been deleted; the QPointer is null by then and the
    // callback does nothing. A nonzero code closes the panel by way of Cancel, so edits on its
    // tabs are not saved.
    QPointer<ControlPanel> self(this);
    m_link->OpenDataExport(this, [self](int code) {
        if (code != 0 && self) self->OnCancel();
    });
}

void ControlPanel::FastAccess(const std::wstring& text) {
    m_fastAccessStatus->setText(QString::fromStdWString(text));
    // repaint() draws at once, where update() would wait for the event loop, so the text is
    // visible even if the caller goes on working.
    m_fastAccessStatus->repaint();
}

void ControlPanel::OnConvertToFastAccess() {
    // The button's state dates from when the panel was filled, and a simulation may have started
    // since, so every condition is tested again. StartFastAccessConversion comes last and is
    // reached only when all the others hold.
    if (!m_link || !m_link->HasData() || !m_link->QualifiesForFastAccess() || IsSpiceRunning() ||
        !m_link->StartFastAccessConversion()) {
        GoNotBusy();
        FastAccess(L"");
        return;
    }
    m_ConvertToFastAccess->setEnabled(false);
    GoBusy();
    // Puts the first status text up without waiting 300 ms for the first tick.
    PollConversion();
    m_conversionTimer->Start(300, [this] { PollConversion(); });
}

// Completion is told only once the converter has ended and reports success.
void ControlPanel::PollConversion() {
    const ControlPanelWaveformLink::ConversionState state =
        m_link ? m_link->FastAccessConversion() : ControlPanelWaveformLink::ConversionState{};
    if (state.running) {
        FastAccess(state.text);
        return;
    }
    // The job has ended, well or not. A failure shows the converter's own text. The convert button
    // stays disabled until UpdateGUIfromData next works out its state.
    m_conversionTimer->Stop();
    FastAccess(state.succeeded ? std::wstring(L"Fastaccess conversion completed!") : state.text);
    GoNotBusy();
}

// Busy: OK (titled "(busy)"), the update buttons and the Operation tab's reset
// are off; the focus leaves a half-typed field either way.
void ControlPanel::SetBusy(bool busy) {
    m_busy = busy;
    // Cancel is left enabled on purpose: it is the way to stop a running update.
    m_OKbutton->setEnabled(!busy);
    m_OKbutton->setText(busy ? QStringLiteral("(busy)") : QStringLiteral("OK"));
    m_OperationModelUpdate->setEnabled(!busy);
    m_OperationSoftWareUpdate->setEnabled(!busy);
    m_OperationResetToDefault->setEnabled(!busy);
    if (QWidget* focus = focusWidget()) focus->clearFocus();
}

void ControlPanel::GoBusy() { SetBusy(true); }
void ControlPanel::GoNotBusy() { SetBusy(false); }

void ControlPanel::OnOperationModelUpdate() {
    // The status text is on the Operation tab, and an update requested through OpenControlPanel
    // may start while another tab is in front.
    m_tabView->setCurrentIndex(kPanelOperationTab);
    StartUpdate(true);
}

void ControlPanel::OnOperationSoftwareUpdate() { StartUpdate(false); }

void ControlPanel::StartUpdate(bool library) {
    // Refused without a message if this panel or anything else already has an update running; no
    // state has changed at this point.
    if (m_updateRunning || UpdateIsRunning()) return;
    GoBusy();
    // All the state is reset before the job starts. Done later, it could wipe out a status or an
    // end that was reported during the start call.
    m_pleaseCancel = false;
    m_updateRunning = true;
    m_updateFinished = false;
    m_updateIsLibrary = library;
    m_statusBuffer.clear();
    QPointer<ControlPanel> self(this);
    UpdateCallbacks callbacks;
    // The callbacks only record what happened, and PollUpdate does the drawing. They hold a
    // QPointer because the job may outlive the panel. The status is cut to 1023 characters.
    callbacks.status = [self](const std::wstring& text) {
        if (self) self->m_statusBuffer = text.substr(0, 1023);
    };
    // The success value is ignored; the last status text tells the user the result.
    callbacks.finished = [self](bool) {
        if (self) self->m_updateFinished = true;
    };
    // Started before the direct PollUpdate below, which stops it if the job is already over.
    // Started after that call, the timer would tick on, because PollUpdate returns early once
    // m_updateRunning is false.
    m_timer->Start(250, [this] { PollUpdate(); });
    const bool started = library ? StartLibraryUpdate(std::move(callbacks)) : StartSoftwareCheck(std::move(callbacks));
    // A job that did not start is treated as finished, so PollUpdate ends the busy state in the
    // usual way and no callback has to be waited for.
    if (!started) m_updateFinished = true;
    PollUpdate();
}

void ControlPanel::PollUpdate() {
    if (!m_updateRunning) return;
    // Until the end is recorded, each tick only redraws the latest status text.
    if (!m_updateFinished) {
        m_OperationStatusView->Redraw(m_statusBuffer.c_str());
        return;
    }
    m_timer->Stop();
    m_updateRunning = false;
    // Only a software check has its text replaced after a cancel; a library update keeps the last
    // status it reported.
    if (!m_updateIsLibrary && m_pleaseCancel) m_statusBuffer = L"Software update cancelled.";
    m_pleaseCancel = false;
    m_OperationStatusView->Redraw(m_statusBuffer.c_str());
    GoNotBusy();
}

// Picks the tab that suits the document in front; every type other than waveform and schematic
// gets the SPICE tab.
int ControlPanelTabFor(const std::string& documentType) {
    if (documentType == kWaveformDocument) return kPanelWaveTab;
    if (documentType == kSchematicDocument) return kPanelDraftingTab;
    return kPanelSpiceTab;
}

ControlPanel* OpenControlPanel(QWidget* window, int initialTab, bool doModelUpdate) {
    if (!window || !g_interfaceVars) return nullptr;
    // Finds the panel by the object name set in its constructor, so that name must not change
    // alone. A panel is made once for each window and reused.
    auto* panel = window->findChild<ControlPanel*>(QStringLiteral("controlPanel"), Qt::FindDirectChildrenOnly);
    if (!panel) panel = new ControlPanel(*g_interfaceVars, window);
    // A panel already on screen is returned as it is. Filling it again would overwrite the user's
    // unsaved edits, so `initialTab` and `doModelUpdate` have no effect in this case.
    if (panel->isVisible()) return panel;
    // These values come before UpdateGUIfromData, which reads the tab, the link and the update
    // flag; the link is looked up again at each opening.
    panel->SetInitialDisplayTabIndex(initialTab);
    panel->SetWaveformLink(ControlPanelWaveformLinkOf(window));
    panel->SetDoModelUpdate(doModelUpdate);
    if (ShellDocuments* documents = ShellDocuments::Shared()) panel->SetPreferencesStore(&documents->UserSettings());
    panel->UpdateGUIfromData();
    // No completion callback is needed, because OnOK has applied everything before the sheet ends.
    platform::BeginSheet(panel, window, {});
    return panel;
}

} // namespace tarvex
