// The sheets that edit an annotation: the text sheet (wording, colour,
// justification, vertical text and the axis of a new text) and the graphic
// sheet (colour, dash style and axis of a line, arrow, rectangle or ellipse,
// the colour and dash shown on the plot while they are picked). Each ends with
// code 1 when something changed, else 0; the view's end handlers apply it.
#pragma once

#include "waveform/plot/plot_records.h"
#include "waveform/viewer/plot_limit_sheets.h"

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace tarvex {

// Justification item (0 Left, 1 Right, 2 Center, 3 Top, 4 Bottom) and vertical
// box to the code, and back.
int JustificationOfItem(int item, bool vertical);
int ItemOfJustification(int code);

class AnnoTextEditor : public PlotLimitSheet {
public:
    explicit AnnoTextEditor(QWidget* parent);
    void UpdateGUIfromData();
    void OnOK() override;

    QLineEdit* TextField() const { return m_text; }
    QComboBox* ColorPopUp() const { return m_colorPopUp; }
    QComboBox* JustifyPopUp() const { return m_justPupUp; }
    QCheckBox* VerticalBox() const { return m_vertical; }
    QComboBox* UnitPopUp() const { return m_unitPopUp; }

    // Filled by the opener: the pane, the text's slot (-1 for a new text).
    const sPane* m_pane = nullptr;
    int m_paneIdx = -1;
    int m_annoText = -1;
    int m_color = 0, m_colorOrig = 0;
    int m_justify = 16, m_justifyOrig = 16;
    std::wstring m_string, m_stringOrig;
    std::wstring m_UnitAbbrev, m_UnitAbbrevOrig;

private:
    void configureDialog() override {}
    QLineEdit* m_text;
    QComboBox* m_colorPopUp;
    QComboBox* m_justPupUp;
    QCheckBox* m_vertical;
    QComboBox* m_unitPopUp;
};

class AnnoGraphicEditor : public PlotLimitSheet {
public:
    explicit AnnoGraphicEditor(QWidget* parent);
    void UpdateGUIfromData();
    void OnOK() override;
    void OnCancel() override;

    QLabel* Title() const { return m_title; }
    QComboBox* ColorPopUp() const { return m_colorPopUp; }
    QComboBox* LineTypePopUp() const { return m_lineTypePopUp; }
    QComboBox* UnitPopUp() const { return m_unitPopUp; }

    // Filled by the opener.
    sAnnoGraphic* m_anno = nullptr;
    int m_annoType = 0;
    sPane* m_pane = nullptr;
    std::wstring m_UnitAbbrev, m_UnitAbbrevOrig;
    int m_colorOrig = 1, m_lineTypeOrig = 0;
    // Redraws the plot with the record's picked colour and dash style.
    std::function<void()> preview;

private:
    void configureDialog() override {}
    void OnColorChange();
    void OnLineTypeChange();
    QLabel* m_title;
    QComboBox* m_colorPopUp;
    QComboBox* m_lineTypePopUp;
    QComboBox* m_unitPopUp;
};

} // namespace tarvex
