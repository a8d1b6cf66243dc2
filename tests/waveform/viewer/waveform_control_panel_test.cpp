// The Control Panel opened from a waveform window: its fast-access command
// converts the window's file, and the window shows the converted file, before
// completion is reported; data the layout does not suit leave the command off.
#include "app/gui/control_panel.h"
#include "engine/output/raw_header_reader.h"
#include "tests/waveform/viewer/waveform_window_fixture.h"
#include "waveform/data/raw_data_set.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QString>

#include <fstream>
#include <string>

namespace tarvex::test_support {
namespace {

class WaveformControlPanelWindow : public WaveformWindowFixture {
protected:
    // The header of a waveform file as text (its units read as UTF-16LE).
    static std::wstring HeaderText(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::wstring text;
        for (char lo, hi; text.find(L"Binary:") == std::wstring::npos && in.get(lo) && in.get(hi);)
            text += static_cast<wchar_t>(static_cast<unsigned char>(lo) | (static_cast<unsigned char>(hi) << 8));
        return text;
    }
};

TEST_F(WaveformControlPanelWindow, FastAccessCommandConvertsTheWindowsFileBeforeItSaysSo) {
    const std::filesystem::path raw = RunDeck(kRcStepDeck);
    WaveformDocument* document = Open(raw);
    ASSERT_NE(document, nullptr);
    ControlPanel* panel = OpenControlPanel(document->MainWindow(), kPanelWaveTab);
    ASSERT_NE(panel, nullptr);
    auto* convert = panel->findChild<QPushButton*>(QStringLiteral("convertToFastAccess"));
    auto* status = panel->findChild<QLabel*>(QStringLiteral("fastAccessStatus"));
    ASSERT_TRUE(convert && status);
    EXPECT_TRUE(convert->isVisibleTo(panel));
    ASSERT_TRUE(convert->isEnabled());
    EXPECT_EQ(HeaderText(raw).find(L"fastaccess"), std::wstring::npos);

    convert->click();
    EXPECT_TRUE(ProcessEventsUntil([&] { return !panel->IsBusy(); }));
    EXPECT_EQ(status->text(), QStringLiteral("Fastaccess conversion completed!"));
    EXPECT_NE(HeaderText(raw).find(L" fastaccess"), std::wstring::npos);
    ASSERT_NE(document->DataSet(), nullptr);
    EXPECT_NE(document->DataSet()->m_flags & kRawFlagFastAccess, 0u);
    EXPECT_TRUE(alerts.empty());

    // The converted file is not offered again.
    panel->UpdateGUIfromData();
    EXPECT_FALSE(convert->isEnabled());
    panel->OnCancel();
}

TEST_F(WaveformControlPanelWindow, ComplexDataLeaveTheFastAccessCommandOff) {
    WaveformDocument* document = Open(RunDeck(kRcAcDeck));
    ASSERT_NE(document, nullptr);
    ControlPanel* panel = OpenControlPanel(document->MainWindow(), kPanelWaveTab);
    ASSERT_NE(panel, nullptr);
    auto* convert = panel->findChild<QPushButton*>(QStringLiteral("convertToFastAccess"));
    ASSERT_NE(convert, nullptr);
    EXPECT_TRUE(convert->isVisibleTo(panel));
    EXPECT_FALSE(convert->isEnabled());
    panel->OnCancel();
}

} // namespace
} // namespace tarvex::test_support
