// The document of a simulation log (.log, also .bom and .eff): the file shown
// read-only with tab stops for its tables, a search field, and the command that
// plots a stepped run's measurements: each measurement against the stepped
// parameter, written as a waveform file next to the log (run.log gives
// run.log.raw) and opened in a waveform window, which then takes the log
// window's place. Paired measurements (name_mag/name_phi, name_re/name_im) can
// be combined into complex traces after a question.
#pragma once

#include "documents/data/log_data.h"
#include "documents/data/netlist_search.h"
#include "platform/document.h"
#include "shell/command_table.h"

#include <filesystem>
#include <memory>
#include <string>

class QLineEdit;
class QMenu;

namespace tarvex {

class AskIfCombineComplexData;
class ESCtextView;

class LogDocument : public platform::Document {
public:
    LogDocument();
    ~LogDocument() override;

    bool ReadFromFile(const std::filesystem::path& path, std::wstring& error) override;
    void MakeWindowControllers() override;

    // The file again, after a run rewrote it; false (and an empty text, so that
    // nothing is plotted) when it cannot be read.
    bool ReloadFile();
    // The plot of the stepped measurements.
    void OnPlotLogData();
    void endAskIfCombineComplexData(int code);
    // Opens the plot file in a waveform window and closes this window.
    void LoadRawFile(const std::filesystem::path& path);
    // The next occurrence of the search field's text, from where the last one ended.
    void OnSearchField();
    void OnFind();

    const std::wstring& Text() const { return m_text; }
    ESCtextView* TextView() const { return m_textView; }
    QMenu* ContextMenu() const { return m_contextMenu; }
    AskIfCombineComplexData* CombineQuestion() const { return m_theAskIfCombineComplexData; }
    // The window's commands, made from its table when the window is.
    CommandSet& Commands() { return m_commands; }

private:
    // The window's commands, one row each.
    CommandTable CommandRows();
    bool ReadLogText(const std::filesystem::path& path, std::wstring& error);
    void ShowText();

    std::wstring m_text;  // the decoded log; line feeds end its lines
    ESCtextView* m_textView = nullptr;
    QLineEdit* m_searchField = nullptr;
    QMenu* m_contextMenu = nullptr;
    AskIfCombineComplexData* m_theAskIfCombineComplexData = nullptr;  // a child of the window
    NetlistSearch m_search;
    CommandSet m_commands;
};

// The class that serves log documents in the application.
void RegisterLogDocuments();

} // namespace tarvex
