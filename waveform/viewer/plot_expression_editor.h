// The sheet a right click on a trace label opens: the trace's text (an
// expression over the waveforms, or a variable's name) and its colour. OK
// compiles the text against the document's data set; one that does not compile
// is reported and the sheet stays open. The view's end handler stores the text
// and colour in the trace.
#pragma once

#include "waveform/viewer/plot_limit_sheets.h"

#include <cstdint>
#include <functional>
#include <string>

class QComboBox;
class QPlainTextEdit;

namespace tarvex {

class CRawSimDataSet;

// The text without white space at its ends nor anywhere inside it.
std::wstring ExpressionWithoutBlanks(const std::wstring& text);

class PlotExpressionEditor : public PlotLimitSheet {
public:
    explicit PlotExpressionEditor(QWidget* parent);

    void UpdateGUIfromData();
    void OnOK() override;

    QPlainTextEdit* TextView() const { return m_textView; }
    QComboBox* ColorPopUp() const { return m_popUp; }

    // Filled by the opener: the document's current data set, the text, the
    // trace and its colour bits (after OK the chosen item + 1).
    std::function<CRawSimDataSet*()> m_rawSimData;
    std::wstring m_expression;
    int m_paneIdx = -1;
    int m_traceIdx = -1;
    std::uint32_t m_color = 0;

private:
    void configureDialog() override {}
    QPlainTextEdit* m_textView;
    QComboBox* m_popUp;
};

} // namespace tarvex
