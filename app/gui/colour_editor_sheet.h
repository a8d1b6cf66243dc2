// The colour editor sheet: one tab per palette (waveform, schematic, netlist), a
// pop-up of the tab's entries, red, green and blue sliders with number fields, and
// an example picture per tab. Every change goes into the process-wide palette at
// once; Cancel puts back what the palette held when the sheet opened, on all three
// tabs. Main thread only.
#pragma once

#include <QDialog>
#include <QPointF>

#include <array>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;

namespace tarvex {

class EgCirView;
class EgRawView;
class EgSchView;

class ColorPaletteEditor : public QDialog {
public:
    explicit ColorPaletteEditor(QWidget* parent);

    // Takes the snapshot, shows the tab m_initialPane names and its first entry.
    void UpdateGUIfromData();
    // Fills the pop-up with the entries of the tab at `tabIndex` and shows the first.
    void tabWillSelect(int tabIndex);
    // Sets the sliders and fields from the colour of the selected entry.
    void OnSelectedItem();
    void OnSlider(int channel);
    // A number field's text, clamped to 0..255, moves its slider; the text stays.
    void controlTextDidChange(int channel);
    // Stores the channels' colour into the selected entry of the tab shown.
    void UpdateSample();
    void OnDefaults();
    void OnOK();
    void OnCancel();
    // The hint for the pointer over an example (null: none there).
    void ShowHint(const char* text);
    // Clicks on the examples, at points with y upwards in the example's coordinates.
    void DoSchMouseDown(const QPointF& point);
    void DoRawMouseDown(const QPointF& point);
    void DoCirMouseDown(const QPointF& point);
    int IndexOfSelectedItem() const;

    // Closing the sheet any other way is a Cancel.
    void reject() override;

    QTabWidget* m_tabview = nullptr;
    QWidget* m_schNSView = nullptr;
    EgSchView* m_schview = nullptr;
    QWidget* m_rawNSView = nullptr;
    EgRawView* m_rawview = nullptr;
    QWidget* m_cirNSView = nullptr;
    EgCirView* m_cirview = nullptr;
    // Tab positions of the three palettes.
    static constexpr int m_waveformTab = 0;
    static constexpr int m_schematicTab = 1;
    static constexpr int m_netlistTab = 2;
    QLabel* m_hint = nullptr;
    QComboBox* m_selectedItem = nullptr;
    std::array<QSlider*, 3> m_slider{}; // red, green, blue, 0..255
    std::array<QLineEdit*, 3> m_text{}; // their number fields
    QPushButton* m_defaultsButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_OKbutton = nullptr;

    std::array<std::uint32_t, 13> m_SchColorOrig{};
    std::array<std::uint32_t, 14> m_ColorOrig{};
    std::uint32_t m_InActiveAxisColorOrig = 0;
    std::uint32_t m_GridColorOrig = 0;
    std::array<std::uint32_t, 5> m_NetColorOrig{};
    // The tab shown on opening: 1 waveform, 3 netlist, anything else schematic.
    std::int32_t m_initialPane = 2;

private:
    // The palette entry at pop-up position i of the tab shown; null when none.
    std::uint32_t* EntryOfPosition(int i) const;
    void SelectPosition(int position);
    void RedrawExamples();
    // Keeps the palette's colours as they stand (restore false), or puts the kept ones back.
    void KeepColours(bool restore);

    bool m_settingControls = false;
};

} // namespace tarvex
