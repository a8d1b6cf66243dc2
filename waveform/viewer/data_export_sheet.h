// The data export sheet: writes chosen waveforms of a waveform window's data set
// to a text file, one column per waveform and one row per point.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMessageBox;
class QPushButton;
class QWidget;

namespace tarvex {

class CRawSimDataSet;
class WaveformDocument;

// Shows the sheet on `window` for the data set `document` shows; `done` gets 1
// after a file was written, 0 after Cancel.
void OpenDataExportTool(QWidget* window, WaveformDocument& document, std::function<void(int code)> done);

// The sheet itself: the output file with a Browse button, the complex number
// format (shown only for complex data), and the list of the view's plotted
// expressions and the data set's variables, several of which may be chosen.
// One sheet is made per window and kept; each opening fills it again.
class DataExportTool : public QDialog {
public:
    explicit DataExportTool(QWidget* parent = nullptr);

    void SetDocument(WaveformDocument* document) { m_document = document; }
    // Fills the sheet from the document; ends it (code 0) when there are no data.
    void UpdateGUIfromData();
    void UpdateCollection();
    void SetInitialSelections();
    void OnBrowse();
    // The export. A null sender does nothing; the tool itself as sender (the
    // overwrite question's Yes) skips the question.
    void OnOK(const QObject* sender);
    void OnCancel();

    std::vector<std::wstring> ListedNames() const;
    std::vector<std::wstring> SelectedNames() const;
    QLineEdit* FileField() const { return m_fileField; }
    QComboBox* Format() const { return m_format; }
    QLabel* FormatLabel() const { return m_formatLabel; }
    QListWidget* Collection() const { return m_collection; }
    QPushButton* OkButton() const { return m_OKbutton; }
    // The overwrite question while it is asked, else null.
    QMessageBox* PendingQuestion() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CRawSimDataSet* DataSet() const;
    void Finish(int code);

    WaveformDocument* m_document = nullptr;
    QLineEdit* m_fileField;
    QLabel* m_formatLabel;
    QComboBox* m_format;
    QListWidget* m_collection;
    QPushButton* m_OKbutton;
    QMessageBox* m_theVerifyWantBUSed = nullptr;
    bool m_mouseAutoPositioned = false;
};

} // namespace tarvex
