// The Control Panel offscreen: the clamping of the two line widths, the
// integration rows, the thread pop-up, reset followed by Cancel, a run after OK
// that follows what the tabs changed, the stored preferences, and the
// fast-access command that reports completion only for a conversion that ended
// well.
#include "app/gui/app_delegate.h"
#include "app/gui/control_panel.h"
#include "engine/core/interface_vars.h"
#include "engine/run/spice_main.h"
#include "platform/platform_painting.h"
#include "platform/settings.h"
#include "shell/preferences.h"
#include "shell/window_redraw.h"
#include "tests/support/deck_folder.h"
#include "tests/support/gui_test_application.h"
#include "tests/support/preference_snapshot.h"
#include "tests/support/run_state.h"
#include "tests/support/user_home_folder.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>
#include <fstream>
#include <string>

namespace {

using namespace tarvex;
using namespace tarvex::test_support;
using ::testing::HasSubstr;
using ::testing::Not;

class ControlPanelSheetTest : public ::testing::Test, public LoggedState {
protected:
    static void SetUpTestSuite() { EnsureGuiTestApplication(); }
    ControlPanelSheetTest() {
        panel = new ControlPanel(common, &window);
        panel->UpdateGUIfromData();
    }
    ~ControlPanelSheetTest() override {
        g_plotLineThickness = savedThickness;
        g_schPenWidth = savedPenWidth;
        g_cpuCount = savedCpus;
        g_roboMouse = savedRoboMouse;
        g_autoDotRawDeletion = savedAutoDelete;
    }

    template <class W> W* Find(const char* name) {
        W* widget = panel->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void Type(const char* field, const char* text) { Find<QLineEdit>(field)->setText(QString::fromLatin1(text)); }
    void Click(const char* button) { Find<QAbstractButton>(button)->click(); }
    // Opens the panel again on the settings as they are now.
    void Reopen() { panel->UpdateGUIfromData(); }

    double savedThickness = g_plotLineThickness;
    double savedPenWidth = g_schPenWidth;
    std::int32_t savedCpus = g_cpuCount;
    bool savedRoboMouse = g_roboMouse;
    bool savedAutoDelete = g_autoDotRawDeletion;
    QWidget window;
    ControlPanel* panel = nullptr;
};

TEST_F(ControlPanelSheetTest, OkClampsTheLineWidthsAndPassesANonNumberThrough) {
    const struct {
        const char* field;
        const char* text;
        double* setting;
        double expected;
    } cases[] = {
        {"waveLineThickness", "7", &g_plotLineThickness, 5.0},
        {"waveLineThickness", "0.2", &g_plotLineThickness, 1.0},
        {"waveLineThickness", "2.5", &g_plotLineThickness, 2.5},
        {"waveLineThickness", "nan", &g_plotLineThickness, NAN},
        {"draftingLineThickness", "0.1", &g_schPenWidth, 0.5},
        {"draftingLineThickness", "3", &g_schPenWidth, 3.0},
        {"draftingLineThickness", "nan", &g_schPenWidth, NAN},
    };
    for (const auto& c : cases) {
        Reopen();
        Type(c.field, c.text);
        Click("okButton");
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(*c.setting)) << c.field << " " << c.text;
        else
            EXPECT_EQ(*c.setting, c.expected) << c.field << " " << c.text;
    }
}

TEST_F(ControlPanelSheetTest, IntegrationRowsChooseTheEngineSettingsAndShowAgain) {
    const struct {
        int row;
        std::uint8_t modifiedTrap, trapIntegration;
    } cases[] = {{0, 0, 1}, {1, 1, 1}, {2, 0, 0}};
    for (const auto& c : cases) {
        Reopen();
        Click(("SPICEintegration" + std::to_string(c.row)).c_str());
        Click("okButton");
        EXPECT_EQ(common.modifiedTrap, c.modifiedTrap) << c.row;
        EXPECT_EQ(common.TrapIntegration, c.trapIntegration) << c.row;
        Reopen();
        EXPECT_TRUE(Find<QAbstractButton>(("SPICEintegration" + std::to_string(c.row)).c_str())->isChecked());
    }
}

TEST_F(ControlPanelSheetTest, ThreadPopUpOffersOneToTheProcessorCountAndSolverStaysNormal) {
    g_cpuCount = 8;
    common.threads = 12;
    g_alternateSolver = true;
    Reopen();
    auto* threads = Find<QComboBox>("SPICEthreads");
    ASSERT_EQ(threads->count(), 8);
    EXPECT_EQ(threads->itemText(0), QStringLiteral("1"));
    EXPECT_EQ(threads->currentText(), QStringLiteral("8"));
    auto* solver = Find<QComboBox>("SPICEsolver");
    EXPECT_EQ(solver->currentIndex(), 0);
    EXPECT_FALSE(solver->isEnabled());
    threads->setCurrentIndex(2);
    solver->setCurrentIndex(1);
    Click("okButton");
    EXPECT_EQ(common.threads, 3u);
    EXPECT_FALSE(g_alternateSolver);
}

TEST_F(ControlPanelSheetTest, ResetButtonsChangeOnlyTheControlsUntilOk) {
    for (const char* close : {"cancelButton", "okButton"}) {
        common.TSKreltol = 0.01;
        common.SaveDeviceCurrents = 0;
        common.modifiedTrap = 0;
        common.TrapIntegration = 0;
        g_roboMouse = false;
        common.MinCapRatio = 0.5;
        common.plotRelTol = 0.1;
        Reopen();
        for (const char* reset :
             {"waveReset", "saveReset", "SPICEreset", "draftingReset", "operationReset", "hacksReset"})
            Click(reset);
        Click(close);
        const bool ok = std::string(close) == "okButton";
        EXPECT_EQ(common.TSKreltol, ok ? 0.001 : 0.01) << close;
        EXPECT_EQ(common.SaveDeviceCurrents, ok ? 1 : 0) << close;
        EXPECT_EQ(common.modifiedTrap, ok ? 1 : 0) << close;
        EXPECT_EQ(common.TrapIntegration, ok ? 1 : 0) << close;
        EXPECT_EQ(g_roboMouse, ok) << close;
        EXPECT_EQ(common.MinCapRatio, ok ? 1e-6 : 0.5) << close;
        EXPECT_EQ(common.plotRelTol, ok ? 0.0025 : 0.1) << close;
    }
    EXPECT_EQ(common.plotWinSize, 1024u);
}

// What OK leaves in the settings is what the next run does: its integration
// ("method" line), its waveform file (ASCII, no device currents) and its
// tolerances.
TEST_F(ControlPanelSheetTest, NextRunFollowsWhatTheTabsChanged) {
    DeckFolder folder{common, "tarvex_panel_run_"};
    const std::string deck = (folder.path() / "rc.cir").string();
    std::ofstream(deck) << "rc\nv1 in 0 pulse(0 1 0 1u 1u 5u 10u)\nr1 in out 1k\nc1 out 0 1n\n.tran 20u\n.end\n";
    const std::string raw = (folder.path() / "rc.raw").string();

    Click("SPICEintegration2");
    Type("SPICEreltol", "0.0005");
    Type("SPICEabstol", "2e-12");
    Type("waveWindowSize", "300");
    Find<QComboBox>("waveCompression")->setCurrentIndex(3);
    Find<QCheckBox>("saveDeviceCurrents")->setChecked(false);
    Click("okButton");
    EXPECT_EQ(common.TSKreltol, 0.0005);
    EXPECT_EQ(common.TSKabstol, 2e-12);
    EXPECT_EQ(common.plotWinSize, 300u);
    EXPECT_EQ(common.asciiRaw, 1);

    // As a batch run: the log is the test's, and no window follows the waveform.
    common.outputFile = common.logFile;
    common.marchState = 0;
    ASSERT_EQ(SpiceMain<B64>(deck, raw, g64), 0) << common.errorText;
    common.outputFile = nullptr;
    const std::wstring log = LogText();
    EXPECT_THAT(log, HasSubstr(L"method = Gear\n"));
    // The ASCII file is UTF-16LE text: its header is read unit by unit.
    std::ifstream in(raw, std::ios::binary);
    std::wstring text;
    for (char lo, hi; in.get(lo) && in.get(hi);)
        text += static_cast<wchar_t>(static_cast<unsigned char>(lo) | (static_cast<unsigned char>(hi) << 8));
    EXPECT_THAT(text, HasSubstr(L"\nValues:\n"));
    EXPECT_THAT(text, HasSubstr(L"\tV(out)\tvoltage\n"));
    EXPECT_THAT(text, Not(HasSubstr(L"I(R1)")));
    common.asciiRaw = 0;
}

TEST_F(ControlPanelSheetTest, OkStoresTheChangedPreferencesAndRedrawsForANewWidth) {
    UserHomeFolder home;
    platform::Settings settings;
    panel->SetPreferencesStore(&settings);
    int schematicRedraws = 0;
    QWidget schematic;
    RegisterWindowRedraw(RedrawKind::Schematic, &schematic, [&] { ++schematicRedraws; });
    Reopen();
    Type("draftingLineThickness", "2");
    Find<QCheckBox>("hacksInductorDamping")->setChecked(false);
    Click("okButton");
    EXPECT_EQ(settings.Double("SchPenWidth"), 2.0);
    EXPECT_EQ(settings.Bool("DampInductors"), false);
    EXPECT_EQ(schematicRedraws, 1);
    Reopen();
    Click("okButton"); // the same width again: nothing to redraw
    EXPECT_EQ(schematicRedraws, 1);
}

// A link whose conversion ends as the test says.
struct ScriptedWaveformLink : ControlPanelWaveformLink {
    bool running = false, succeeded = false, started = false;
    std::wstring text;
    bool HasData() const override { return true; }
    bool QualifiesForFastAccess() const override { return true; }
    void OpenDataExport(QWidget*, std::function<void(int)>) override {}
    bool StartFastAccessConversion() override {
        started = running = true;
        text = L"Converting: 10%";
        return true;
    }
    ConversionState FastAccessConversion() const override { return {running, succeeded, text}; }
};

TEST_F(ControlPanelSheetTest, FastAccessCompletionIsToldOnlyAfterTheConversionSucceeded) {
    const struct {
        bool succeeded;
        const wchar_t* failure;
        const char* shown;
    } cases[] = {{true, L"", "Fastaccess conversion completed!"},
                 {false, L"Can't open input file \"x.raw\"", "Can't open input file \"x.raw\""}};
    for (const auto& c : cases) {
        ScriptedWaveformLink link;
        panel->SetWaveformLink(&link);
        Reopen();
        auto* status = Find<QLabel>("fastAccessStatus");
        auto* ok = Find<QPushButton>("okButton");
        ASSERT_TRUE(Find<QPushButton>("convertToFastAccess")->isEnabled());
        Click("convertToFastAccess");
        EXPECT_TRUE(link.started);
        EXPECT_EQ(status->text(), QStringLiteral("Converting: 10%"));
        EXPECT_EQ(ok->text(), QStringLiteral("(busy)"));
        EXPECT_FALSE(ok->isEnabled());
        ProcessEventsUntil([] { return false; }); // the 300 ms polls while it runs
        EXPECT_EQ(status->text(), QStringLiteral("Converting: 10%"));
        link.running = false;
        link.succeeded = c.succeeded;
        link.text = c.failure;
        ProcessEventsUntil([&] { return !panel->IsBusy(); });
        EXPECT_EQ(status->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        panel->SetWaveformLink(nullptr);
    }
}

// The library update shows the Operation tab, and the panel is idle again once
// the update has ended.
TEST_F(ControlPanelSheetTest, LibraryUpdateShowsItsStatusOnTheOperationTabAndEndsIdle) {
    Find<QTabWidget>("controlPanelTabs")->setCurrentIndex(kPanelWaveTab);
    Click("operationModelUpdate");
    EXPECT_EQ(Find<QTabWidget>("controlPanelTabs")->currentIndex(), kPanelOperationTab);
    ProcessEventsUntil([&] { return !panel->IsBusy(); });
    EXPECT_FALSE(panel->IsBusy());
    EXPECT_EQ(Find<QPushButton>("okButton")->text(), QStringLiteral("OK"));
    EXPECT_TRUE(Find<QPushButton>("operationModelUpdate")->isEnabled());
}

} // namespace

namespace restart {

// How a control is set by the user: a click of the space bar (a check box or
// a radio row), a field typed over, or a key in a pop-up.
struct ControlInput {
    const char* name;
    const char* typed = nullptr;         // a field's new text
    Qt::Key key = Qt::Key_Space;         // what a box, a row or a pop-up gets
    bool windowOnly = false;             // batch runs do not read its setting
    bool set = true;                     // false: only follows another control (the other radio rows)
};

constexpr bool kWindow = true;

// Every control of the panel with a setting behind it (the solver pop-up, which
// always shows "Normal", has none), each to a value other than its built-in one.
const ControlInput kControls[] = {
    {"waveLineThickness", "2.5", Qt::Key_unknown, kWindow},
    {"waveUseRadianMeasure", nullptr, Qt::Key_Space, kWindow},
    {"waveCompression", nullptr, Qt::Key_End},
    {"waveWindowSize", "300", Qt::Key_unknown},
    {"waveRelTol", "0.004", Qt::Key_unknown},
    {"waveAbsVoltTol", "2e-05", Qt::Key_unknown},
    {"waveAbsCurrentTol", "3e-09", Qt::Key_unknown},
    {"saveDeviceCurrents"},
    {"saveSubcktVoltages"},
    {"saveSubcktCurrents"},
    {"saveOneCurrentPerDevice"},
    {"saveInternalDeviceVoltages"},
    {"SPICEintegration0", nullptr, Qt::Key_Space, false, false},
    {"SPICEintegration1", nullptr, Qt::Key_Space, false, false},
    {"SPICEintegration2"},
    {"SPICEthreads", nullptr, Qt::Key_Home},
    {"SPICEcompiler", nullptr, Qt::Key_Home},
    {"SPICEgmin", "2e-12", Qt::Key_unknown},
    {"SPICEabstol", "3e-12", Qt::Key_unknown},
    {"SPICEreltol", "0.002", Qt::Key_unknown},
    {"SPICEchgtol", "2e-14", Qt::Key_unknown},
    {"SPICEtrtol", "7", Qt::Key_unknown},
    {"SPICEvolttol", "2e-06", Qt::Key_unknown},
    {"SPICEsstol", "0.003", Qt::Key_unknown},
    {"SPICEmindeltagmin", "0.0002", Qt::Key_unknown},
    {"SPICEaccept3K4"},
    {"SPICEopopiter"},
    {"SPICEskipGminstepping"},
    {"draftingAllowDirectShorts", nullptr, Qt::Key_Space, kWindow},
    {"draftingReverseMouseWheel", nullptr, Qt::Key_Space, kWindow},
    {"draftingLineThickness", "2", Qt::Key_unknown, kWindow},
    {"operationExpandingListing"},
    {"operationAutoDeleteRawFiles", nullptr, Qt::Key_Space, kWindow},
    {"roboMouse", nullptr, Qt::Key_Space, kWindow},
    {"hacksNoTempScaleIsr"},
    {"hacksInductorDamping"},
    {"hacksInductorRserZero"},
    {"hacksReseedMC"},
    {"hacksMinCapRatio", "2e-06", Qt::Key_unknown},
};

const QString kWindowOnlyTip = QStringLiteral("A setting of the windows only: batch runs (tarvex -b) ignore it.");

QWidget* Control(ControlPanel& panel, const char* name) {
    return panel.findChild<QWidget*>(QString::fromLatin1(name));
}

// What a control shows: a number for a field, the item of a pop-up, the state of a box or row.
std::string Shown(QWidget* control) {
    if (auto* field = qobject_cast<QLineEdit*>(control))
        return QString::number(field->text().toDouble(), 'g', 17).toStdString();
    if (auto* popUp = qobject_cast<QComboBox*>(control)) return popUp->currentText().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->isChecked() ? "on" : "off";
    return {};
}

// The user's input on the real widget.
void Enter(QWidget* control, const ControlInput& input) {
    if (input.typed) {
        QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(control, QString::fromLatin1(input.typed));
    } else {
        QTest::keyClick(control, input.key);
    }
}

} // namespace restart

// Every control set by the user, OK, then a new process: the panel built from
// the stored settings shows every control as the user left it.
TEST_F(ControlPanelSheetTest, EveryControlReadsBackAfterARestart) {
    UserHomeFolder home;
    PreferenceSnapshot startOfProcess(common);
    {
        platform::Settings settings;
        ApplicationDidFinishLaunching(settings, common);
    }
    platform::Settings settings;
    panel->SetPreferencesStore(&settings);
    Reopen();
    panel->show();

    std::vector<std::string> entered;
    for (const restart::ControlInput& input : restart::kControls) {
        QWidget* control = restart::Control(*panel, input.name);
        ASSERT_NE(control, nullptr) << input.name;
        const std::string before = restart::Shown(control);
        if (input.set) restart::Enter(control, input);
        const auto* popUp = qobject_cast<QComboBox*>(control);
        if (input.set && !(popUp && popUp->count() == 1)) {
            EXPECT_NE(restart::Shown(control), before) << input.name << " keeps its built-in value";
        }
    }
    for (const restart::ControlInput& input : restart::kControls)
        entered.push_back(restart::Shown(restart::Control(*panel, input.name)));
    QTest::mouseClick(Find<QPushButton>("okButton"), Qt::LeftButton);

    // The next process starts from the built-in values and reads the settings file.
    startOfProcess.Restore();
    InterfaceVars restarted;
    platform::Settings stored;
    ApplicationDidFinishLaunching(stored, restarted);
    QWidget window2;
    ControlPanel fresh(restarted, &window2);
    fresh.UpdateGUIfromData();
    for (std::size_t i = 0; i < std::size(restart::kControls); ++i)
        EXPECT_EQ(restart::Shown(restart::Control(fresh, restart::kControls[i].name)), entered[i])
            << restart::kControls[i].name;
}

// The table above holds every control with a setting, and the ones batch runs
// ignore say so in their tooltips (as do the colour buttons); the others do not.
TEST_F(ControlPanelSheetTest, WindowOnlyControlsSayBatchRunsIgnoreThem) {
    QStringList listed;
    for (const restart::ControlInput& input : restart::kControls) {
        listed << QString::fromLatin1(input.name);
        QWidget* control = restart::Control(*panel, input.name);
        ASSERT_NE(control, nullptr) << input.name;
        EXPECT_EQ(control->toolTip() == restart::kWindowOnlyTip, input.windowOnly) << input.name;
    }
    for (const char* colours : {"waveColors", "draftingColors"})
        EXPECT_EQ(restart::Control(*panel, colours)->toolTip(), restart::kWindowOnlyTip) << colours;
    std::vector<QWidget*> controls;
    for (QWidget* w : panel->findChildren<QLineEdit*>()) controls.push_back(w);
    for (QWidget* w : panel->findChildren<QComboBox*>()) controls.push_back(w);
    for (QWidget* w : panel->findChildren<QCheckBox*>()) controls.push_back(w);
    for (QWidget* w : panel->findChildren<QRadioButton*>()) controls.push_back(w);
    for (QWidget* w : controls) {
        if (w->objectName() == QStringLiteral("SPICEsolver")) continue;
        EXPECT_TRUE(listed.contains(w->objectName())) << w->objectName().toStdString() << " is not in the table";
    }
}
