/*
 * Keeps a log as one decoded string that the text view, the search and the plot parser share, so
 * reading the file again replaces the source of all three. A plot is made from that string: it is
 * parsed, written to a raw file and handed to LoadRawFile, which closes this window once the plot
 * is shown. Paired columns split that path in two, because a sheet then holds the data until its
 * end callback writes the file. The widget pointers are cleared when the window is destroyed, and
 * ShowText and the search methods test them before use.
 */
#include "documents/windows/log_document.h"

#include "dialogs/dialog_alerts.h"
#include "dialogs/small_questions.h"
#include "dialogs/text_views.h"
#include "documents/windows/netlist_window_parts.h"
#include "frontend/base/file_layer.h"
#include "platform/alerts.h"
#include "platform/document_controller.h"
#include "platform/fonts.h"
#include "platform/path_text.h"
#include "shell/document_menus.h"
#include "shell/document_types.h"
#include "shell/shell_documents.h"
#include "shell/shell_waveform.h"

#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QString>
#include <QTextDocument>
#include <QToolBar>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tarvex {

namespace {

// Larger logs are refused rather than read whole into memory.
constexpr std::uintmax_t kLargestLogBytes = std::uintmax_t{1} << 30;

} // namespace

LogDocument::LogDocument() : platform::Document(kLogDocument) {}

LogDocument::~LogDocument() = default;

// The text and the search position are reset before anything can fail, so a false return leaves
// m_text empty and never half filled.
bool LogDocument::ReadLogText(const std::filesystem::path& path, std::wstring& error) {
    m_text.clear();
    m_search.Restart();
    std::error_code failed;
    const std::uintmax_t size = std::filesystem::file_size(path, failed);
    if (failed || size == 0) {
        error = L"The log file is missing or empty.";
        return false;
    }
    // The limit itself is still accepted: 1,073,741,824 bytes open, one byte more is refused
    // before any of it is read.
    if (size > kLargestLogBytes) {
        error = L"The log file is too large to show.";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators work on the stream's buffer and set no flags on the stream, so what shows here
    // is mainly a file that did not open.
    if (!in.good() && !in.eof()) {
        error = L"The log file cannot be read.";
        return false;
    }
    // A read that stops early, or a log that grew or shrank after its size was taken, shows up as
    // a different count and is refused whole.
    if (bytes.size() != size) {
        error = L"The log file cannot be read.";
        return false;
    }
    m_text = DecodeLogFileText(bytes);
    return true;
}

// The path is set after a successful read, so a failed one does not tie the document to a file it
// could not load.
bool LogDocument::ReadFromFile(const std::filesystem::path& path, std::wstring& error) {
    if (!ReadLogText(path, error)) return false;
    SetFilePath(path);
    return true;
}

bool LogDocument::ReloadFile() {
    std::wstring ignored;
    // With no path the text is left alone; with one, a failed read has already emptied m_text,
    // while the view is not redrawn. The reason for the failure is dropped and the caller gets
    // just the result.
    const bool read = !FilePath().empty() && ReadLogText(FilePath(), ignored);
    if (read) ShowText();
    return read;
}

void LogDocument::ShowText() {
    if (m_textView) m_textView->setPlainText(QString::fromStdWString(m_text));
}

void LogDocument::MakeWindowControllers() {
    if (MainWindow()) return;
    auto* window = new QMainWindow;
    window->setObjectName(QStringLiteral("logWindow"));
    m_textView = new ESCtextView(window);
    m_textView->setObjectName(QStringLiteral("logText"));
    m_textView->setFont(platform::MonospaceFont(12));
    m_textView->SetTabs();
    window->setCentralWidget(m_textView);

    // The rows go in first, since the tool bar and the menus below refer to them by id.
    m_commands.Add(CommandRows());
    QToolBar* bar = m_commands.MakeToolBar(*window, "Log", "logToolbar", {"plotLogDataAction"});
    bar->setMovable(false);
    m_searchField = new QLineEdit(bar);
    m_searchField->setObjectName(QStringLiteral("logSearchField"));
    m_searchField->setPlaceholderText(QStringLiteral("Search"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setMaximumWidth(240);
    bar->addWidget(m_searchField);
    // As in the netlist window: each edit searches, Return finds the next hit.
    QObject::connect(m_searchField, &QLineEdit::textEdited, window, [this] { OnSearchField(); });
    QObject::connect(m_searchField, &QLineEdit::returnPressed, window, [this] { OnSearchField(); });

    m_contextMenu = m_commands.MakeContextMenu(window, "logContextMenu",
                                               {"copyAction", "selectAllAction", kSeparator, "plotLogDataAction"});
    // With this policy Qt sends customContextMenuRequested instead of opening the text view's own
    // menu.
    m_textView->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(m_textView, &QWidget::customContextMenuRequested, window,
                     [this](const QPoint& at) { m_contextMenu->popup(m_textView->mapToGlobal(at)); });

    window->resize(820, 560);
    // Before the document's own end: the window's end can take the document with it.
    QObject::connect(window, &QObject::destroyed, [this] {
        // These widgets go with the window. Null pointers turn later calls of ShowText, OnFind and
        // OnSearchField into no-ops, and a later plot makes a new sheet.
        m_textView = nullptr;
        m_searchField = nullptr;
        m_contextMenu = nullptr;
        m_theAskIfCombineComplexData = nullptr;
    });
    SetMainWindow(window);
    InstallWindowMenus(*window, m_commands, {{"Log", {"plotLogDataAction", "findAction"}}});
    // The log may have been read before there was a view to hold it, so it is put in now.
    ShowText();
}

CommandTable LogDocument::CommandRows() {
    return {
        {"plotLogDataAction", "Plot .step'ed .meas data", {}, "PlotData", kAlways, [this] { OnPlotLogData(); }},
        {"findAction", "Find", QKeySequence::Find, kNoImage, kAlways, [this] { OnFind(); }},
        {"copyAction", "Copy", {}, kNoImage, kAlways, [this] { m_textView->copy(); }},
        {"selectAllAction", "Select All", {}, kNoImage, kAlways, [this] { m_textView->selectAll(); }},
    };
}

void LogDocument::OnFind() {
    if (!m_searchField) return;
    m_searchField->setFocus();
    m_searchField->selectAll();
}

void LogDocument::OnSearchField() {
    if (!m_textView || !m_searchField) return;
    const std::wstring needle = m_searchField->text().toStdWString();
    // m_search remembers where it stopped, so the same needle moves on from hit to hit;
    // ReadLogText restarts it for a new text.
    const std::optional<std::size_t> hit = m_search.Find(m_text, needle);
    if (!hit) {
        // An empty field or an empty log is not a failed search and stays silent.
        if (!needle.empty() && !m_text.empty()) QApplication::beep();
        return;
    }
    SelectTextRange(*m_textView, m_text, *hit, needle.size());
}

void LogDocument::OnPlotLogData() {
    std::filesystem::path output;
    if (!FilePath().empty()) {
        output = LogPlotPath(FilePath());
    } else if (const char* temporary = MakeTempFileNameNarrow(nullptr, L"LogDataPlot")) {
        output = temporary;
    }
    std::wstring error;
    std::unique_ptr<sLogFile> data = ParseLogData(m_text, error);
    if (!data) {
        ShowAlertWithText(L"Troubling parsing data out of file:\n\n   %ls", error);
        return;
    }
    // The waveform window of an earlier plot goes before its file is replaced.
    if (ShellDocuments* shell = ShellDocuments::Shared())
        if (platform::Document* open = shell->DocumentForPath(output, false)) shell->Controller().CloseDocument(open);
    // The sheet needs a window to hang on. Without one, paired columns take the path below and are
    // written uncombined.
    if (HasPairedColumns(*data) && MainWindow()) {
        const bool isNew = !m_theAskIfCombineComplexData;
        if (isNew) m_theAskIfCombineComplexData = new AskIfCombineComplexData(MainWindow());
        // The sheet keeps the path and owns the data while the question is open;
        // endAskIfCombineComplexData takes both back.
        m_theAskIfCombineComplexData->m_outfile = output;
        m_theAskIfCombineComplexData->m_LogFile = std::move(data);
        m_theAskIfCombineComplexData->m_mouseAutoPositioned = false;
        ShowSmallSheet(*m_theAskIfCombineComplexData, MainWindow(), isNew,
                       [this](int code) { endAskIfCombineComplexData(code); });
        return;
    }
    bool complex = false;
    // A single complex column is enough to have the whole file written as complex.
    for (const sLogColumn& column : data->columns) complex = complex || column.isComplex;
    const bool written = complex ? WriteLogPlotComplex(output, *data, error) : WriteLogPlotReal(output, *data, error);
    if (!written) {
        ShowAlertWithText(L"Troubling writing out data file:\n\n   %ls", error);
        return;
    }
    // The parsed log is released before the raw file is opened, so the two need not be in memory
    // together.
    data.reset();
    LoadRawFile(output);
}

// Moving m_LogFile out also marks the question as answered, so a second call finds it null and
// returns. A nonzero code combines the pairs; zero writes the columns as they are, as real data.
void LogDocument::endAskIfCombineComplexData(int code) {
    AskIfCombineComplexData* sheet = m_theAskIfCombineComplexData;
    if (!sheet || !sheet->m_LogFile) return;
    std::unique_ptr<sLogFile> data = std::move(sheet->m_LogFile);
    const std::filesystem::path output = std::move(sheet->m_outfile);
    // A moved-from path has no specified value, so it is emptied explicitly.
    sheet->m_outfile.clear();
    std::wstring error;
    const bool written = code != 0 ? WriteLogPlotCombined(output, *data, error) : WriteLogPlotReal(output, *data, error);
    if (!written) {
        ShowAlertWithText(L"Troubling writing out data file:\n\n   %ls", error);
        return;
    }
    data.reset();
    LoadRawFile(output);
}

void LogDocument::LoadRawFile(const std::filesystem::path& path) {
    ShellDocuments* shell = ShellDocuments::Shared();
    bool shown = false;
    std::wstring error;
    if (shell) {
        // A document already open for this path is used first; a new one is opened when there is
        // none.
        shown = shell->DocumentForPath(path, true) != nullptr;
        if (!shown) {
            platform::Document* opened = shell->OpenDocumentAs(path, kWaveformDocument, false, &error);
            shown = opened != nullptr;
            // A new plot of the log shows each measurement against the stepped parameter.
            if (auto* waveform = dynamic_cast<ShellWaveform*>(opened)) waveform->PlotEveryVariable();
        }
    }
    // Without a shell, or when opening fails, the log window stays open beneath the alert.
    if (!shown) {
        platform::ShowAlert(L"Opps, trouble opening file \"" + platform::PathText(path) +
                            L"\": " + ShellDocuments::OpenFailureReason(path, error));
        return;
    }
    // The waveform window takes this one's place; the window goes after this call.
    if (QMainWindow* window = MainWindow()) window->close();
}

void RegisterLogDocuments() {
    ShellDocuments::RegisterStartUpDocumentClass(kLogDocument, [] { return std::make_unique<LogDocument>(); });
}

} // namespace tarvex
