#include "documents/windows/netlist_document.h"

#include "dialogs/lib_inc_editor.h"
#include "documents/data/netlist_colours.h"
#include "documents/data/netlist_line_kinds.h"
#include "documents/data/netlist_text.h"
#include "documents/windows/netlist_window_parts.h"
#include "engine/core/interface_vars.h"
#include "engine/netlist/solver_globals.h"
#include "frontend/base/file_layer.h"
#include "frontend/base/start_up_state.h"
#include "platform/alerts.h"
#include "platform/document_controller.h"
#include "platform/fonts.h"
#include "platform/path_text.h"
#include "platform/printing.h"
#include "shell/colour_palette.h"
#include "shell/document_menus.h"
#include "shell/document_types.h"
#include "shell/preferences.h"
#include "shell/shell_documents.h"
#include "shell/shell_waveform.h"
#include "shell/toolbar_icons.h"
#include "shell/window_redraw.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPagedPaintDevice>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStatusBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <system_error>

namespace tarvex {

namespace {

// Files bigger than this are not opened as text.
constexpr std::uintmax_t kLargestNetlistFile = std::uintmax_t(512) << 20;

NetlistDocument::ReloadQuestion& NetlistReloadHook() {
    static NetlistDocument::ReloadQuestion question;
    return question;
}

QColor NetlistPaletteColour(std::uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// Colours each line (a block of the text view) by the netlist's line rules.
class NetlistHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& text) override {
        const std::wstring line = text.toStdWString();
        for (const NetlistColourSpan& span : NetlistLineSpans(line, currentBlock().blockNumber() == 0)) {
            const int from = NetlistUtf16Offset(line, span.start);
            const int to = NetlistUtf16Offset(line, span.start + span.length);
            setFormat(from, to - from, NetlistPaletteColour(g_netColor[static_cast<std::size_t>(span.palette)]));
        }
    }
};

// The window's keys: Ctrl+F the search field, Ctrl+A everything, Ctrl+L the
// log; Meta or Alt with Z, X, C, V act as Ctrl would, and F9 undoes.
class NetlistKeys : public QObject {
public:
    NetlistKeys(NetlistDocument& document, QObject* parent) : QObject(parent), m_document(document) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        QPlainTextEdit* view = m_document.TextView();
        const Qt::KeyboardModifiers mods = key->modifiers();
        if (!view) return false;
        if (key->key() == Qt::Key_F9) {
            view->undo();
            return true;
        }
        if (mods & (Qt::MetaModifier | Qt::AltModifier)) {
            switch (key->key()) {
            case Qt::Key_Z: view->undo(); return true;
            case Qt::Key_X: view->cut(); return true;
            case Qt::Key_C: view->copy(); return true;
            case Qt::Key_V: view->paste(); return true;
            default: break;
            }
        }
        if (mods & Qt::ControlModifier) {
            switch (key->key()) {
            case Qt::Key_F: m_document.OnFind(); return true;
            case Qt::Key_A: if (!view->document()->isEmpty()) view->selectAll(); return true;
            case Qt::Key_L: m_document.OpenLogFile(); return true;
            default: break;
            }
        }
        return false;
    }

private:
    NetlistDocument& m_document;
};

std::vector<NetlistDocument*> OpenNetlists() {
    std::vector<NetlistDocument*> found;
    if (ShellDocuments* shell = ShellDocuments::Shared())
        for (platform::Document* d : shell->Controller().Documents())
            if (auto* n = dynamic_cast<NetlistDocument*>(d)) found.push_back(n);
    return found;
}

void ConfigureAllNetlistToolBars(bool idle) {
    for (NetlistDocument* document : OpenNetlists()) document->ConfigureToolBar(idle);
}

} // namespace

int NetlistUtf16Offset(const std::wstring& text, std::size_t index) {
    int offset = 0;
    for (std::size_t i = 0; i < index && i < text.size(); ++i) offset += static_cast<std::uint32_t>(text[i]) > 0xFFFF ? 2 : 1;
    return offset;
}

std::size_t NetlistWideIndex(const std::wstring& text, int utf16Offset) {
    std::size_t i = 0;
    for (int offset = 0; i < text.size() && offset < utf16Offset; ++i)
        offset += static_cast<std::uint32_t>(text[i]) > 0xFFFF ? 2 : 1;
    return i;
}

std::wstring NetlistMessageWithPath(const wchar_t* format, const std::wstring& path) {
    std::wstring text = format;
    const std::size_t at = text.find(L"%ls");
    if (at != std::wstring::npos) text.replace(at, 3, path);
    return text;
}

std::vector<std::wstring> NetlistLibraryFolders() { return {g_libCmpPath, g_libSubPath}; }

bool AskNetlistReload(QWidget* parent, const std::wstring& text) {
    if (NetlistReloadHook()) return NetlistReloadHook()(text);
    return QMessageBox::question(parent, QStringLiteral("Tarvex"), QString::fromStdWString(text),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void NetlistDocument::SetReloadQuestion(ReloadQuestion question) { NetlistReloadHook() = std::move(question); }

NetlistDocument::NetlistDocument() : ShellDocument(kNetlistDocument), m_runLink(this, *g_interfaceVars) {
    AddToolBarWalk(&ConfigureAllNetlistToolBars);
}

NetlistDocument::~NetlistDocument() {
    m_Iclosed = true;
    m_statusTimer.Stop();
    if (IsSpiceRunningFor(this)) HaltSpice();
    DetachSpiceDocument(this);
    ShellWaveform* waveform = m_runLink.Document();
    if (waveform && waveform->Circuit() == this) waveform->SetCircuit(nullptr);
    if (m_listing) {
        QObject::disconnect(m_listing, nullptr, nullptr, nullptr);
        delete m_listing;
    }
    if (m_ranHere && g_autoDotRawDeletion) {
        // The waveform window shows the file about to go: it closes first.
        if (waveform && waveform->MainWindow()) waveform->MainWindow()->close();
        DeleteRunFiles();
    }
    m_activeLine.Set(nullptr);
}

bool NetlistDocument::ReadFromFile(const std::filesystem::path& path, std::wstring& error) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // An empty file cannot be opened as a netlist.
    if (ec || size == 0 || std::filesystem::is_directory(path, ec)) return false;
    if (size > kLargestNetlistFile) {
        error = L"Trouble opening that file: it is too large to be a netlist.";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (!in.good() && !in.eof()) return false;
    if (bytes.size() != size) return false;
    m_fileText = DecodeNetlistBytes(bytes);
    SetFilePath(std::filesystem::absolute(path));
    ComputeFileNames();
    return true;
}

void NetlistDocument::ComputeFileNames() {
    m_path = platform::PathText(FilePath());
    if (m_path.empty()) {
        // An untitled deck is given its file by its first save, and runs after it.
        m_rawFile.clear();
        m_logFile.clear();
        m_NoRun = false;
        return;
    }
    const NetlistFileNames names = ComputeNetlistFileNames(m_path);
    m_rawFile = names.raw;
    m_logFile = names.log;
    m_NoRun = names.noRun;
    m_runLink.SetRawFile(platform::PathFromText(m_rawFile));
    ConfigureToolBar(false);
}

void NetlistDocument::MakeWindowControllers() {
    if (MainWindow()) return;
    auto* window = new QMainWindow;
    window->setObjectName(QStringLiteral("netlistWindow"));
    m_textView = new QPlainTextEdit(window);
    m_textView->setObjectName(QStringLiteral("netlistText"));
    m_textView->setFont(platform::MonospaceFont(12));
    m_textView->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_textView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_textView->installEventFilter(new NetlistKeys(*this, m_textView));
    m_highlighter = new NetlistHighlighter(m_textView->document());
    window->setCentralWidget(m_textView);
    m_statusLabel = new QLabel(window);
    m_statusLabel->setObjectName(QStringLiteral("netlistStatus"));
    m_statusLabel->setMinimumWidth(1);
    window->statusBar()->addWidget(m_statusLabel, 1);
    InstallDocumentMenus(*window);
    SetMainWindow(window);
    BuildMenus();
    // A palette change from the colour editor recolours every open netlist.
    RegisterWindowRedraw(RedrawKind::NetlistEditor, window, [this] { UpdateColors(); });
    QObject::connect(m_textView->document(), &QTextDocument::modificationChanged, window, [this](bool changed) {
        if (m_loading) return;
        SetEdited(changed);
        UpdateTitle();
    });
    QObject::connect(m_textView, &QWidget::customContextMenuRequested, window, [this](const QPoint& at) {
        UpdateMenuStates();
        if (m_contextMenu && m_textView) m_contextMenu->popup(m_textView->viewport()->mapToGlobal(at));
    });
    ShowText(m_fileText);
    m_fileText.clear();
    m_fileText.shrink_to_fit();
    UpdateColors();
    SetStatusBar(L"");
    ConfigureToolBar(false);
    window->resize(820, 640);
}

bool NetlistDocument::PrintToPdf(const std::filesystem::path& path) {
    if (!m_textView) return false;
    return platform::PrintToPdf(path, platform::PageOrientation::Portrait, [this](QPagedPaintDevice& pages) {
        m_textView->print(&pages);
        return true;
    });
}

void NetlistDocument::BuildMenus() {
    QMainWindow* window = MainWindow();
    QMenu* netlist = DocumentMenu(*window, QStringLiteral("&Netlist"));
    QMenu* file = DocumentMenu(*window, QStringLiteral("&File"));
    QAction* save = AddMenuAction(file, "Save", "saveAction", QKeySequence::Save, [this] { Save(); });
    QAction* saveAs = AddMenuAction(file, "Save As...", "saveAsAction", QKeySequence(QStringLiteral("Ctrl+Shift+S")),
                                    [this] {
        if (IsSpiceRunningFor(this)) {
            platform::ShowAlert(kStopBeforeSaveAs);
            return;
        }
        const QString chosen = QFileDialog::getSaveFileName(MainWindow(), QStringLiteral("Save Netlist As"),
                                                            QString::fromStdWString(m_path));
        if (!chosen.isEmpty()) SaveAs(platform::PathFromText(chosen.toStdWString()));
    });
    PlaceFileCommands(*window, {save, saveAs});
    AddPrintCommand(*window, *this, [this](const std::filesystem::path& path) { return PrintToPdf(path); });
    AddMenuAction(netlist, "Reload", "reloadAction", QKeySequence(), [this] { ReloadFile(); });
    netlist->addSeparator();
    m_commandAction = AddMenuAction(netlist, "Edit Simulation Command", "editCommandAction", QKeySequence(),
                                       [this] { OnEditSimulationCommand(); });
    m_stepAction = AddMenuAction(netlist, "Edit .step Command", "editStepAction", QKeySequence(),
                                    [this] { OnEditDotStep(); });
    m_incLibAction = AddMenuAction(netlist, "Open Included File", "openIncLibAction", QKeySequence(),
                                      [this] { OpenIncLibFile(); });
    m_symbolAction = AddMenuAction(netlist, "Create Symbol", "createSymbolAction", QKeySequence(),
                                      [this] { CreateSymbol(); });
    AddMenuAction(netlist, "Expanded Listing", "expandedListingAction", QKeySequence(),
                     [this] { GenerateExpandedListing(); });
    QObject::connect(netlist, &QMenu::aboutToShow, window, [this] { UpdateMenuStates(); });

    QMenu* edit = DocumentMenu(*window, QStringLiteral("&Edit"));
    AddMenuAction(edit, "Undo", "undoAction", QKeySequence::Undo, [this] { m_textView->undo(); });
    AddMenuAction(edit, "Redo", "redoAction", QKeySequence::Redo, [this] { m_textView->redo(); });
    edit->addSeparator();
    AddMenuAction(edit, "Cut", "cutAction", QKeySequence::Cut, [this] { m_textView->cut(); });
    AddMenuAction(edit, "Copy", "copyAction", QKeySequence::Copy, [this] { m_textView->copy(); });
    AddMenuAction(edit, "Paste", "pasteAction", QKeySequence::Paste, [this] { m_textView->paste(); });
    AddMenuAction(edit, "Select All", "selectAllAction", QKeySequence(), [this] {
        if (!m_textView->document()->isEmpty()) m_textView->selectAll();
    });
    AddMenuAction(edit, "Find", "findAction", QKeySequence(), [this] { OnFind(); });

    QMenu* simulate = DocumentMenu(*window, QStringLiteral("S&imulate"));
    m_runAction = AddMenuAction(simulate, "Run", "runAction", QKeySequence(), [this] { RunSimulation(); });
    m_haltAction = AddMenuAction(simulate, "Halt", "haltAction", QKeySequence(), [this] { HaltSimulation(); });
    m_logAction = AddMenuAction(simulate, "SPICE Error Log", "logAction", QKeySequence(), [this] { OpenLogFile(); });
    AddMenuAction(simulate, "Visible Traces", "visibleTracesAction", QKeySequence(), [this] { VisibleTraces(); });
    QObject::connect(simulate, &QMenu::aboutToShow, window, [this] { UpdateMenuStates(); });

    QToolBar* tools = AddDocumentToolBar(*window, QStringLiteral("Netlist"), QStringLiteral("netlistToolbar"));
    AddToolbarAction(tools, m_runAction, QStringLiteral("Run"), QStringLiteral("Run!"));
    AddToolbarAction(tools, m_haltAction, QStringLiteral("Stop"), QStringLiteral("Stop!"));
    AddToolbarAction(tools, MenuCommandTitled(*window, QStringLiteral("Control Panel")), QStringLiteral("Tools"));
    m_searchField = new QLineEdit(window);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setMaximumWidth(200);
    QObject::connect(m_searchField, &QLineEdit::textEdited, window, [this] { OnSearchField(); });
    QObject::connect(m_searchField, &QLineEdit::returnPressed, window, [this] { OnSearchField(); });
    tools->addWidget(m_searchField);

    m_contextMenu = new QMenu(window);
    m_contextMenu->setObjectName(QStringLiteral("netlistContextMenu"));
    for (QAction* action : {m_runAction, m_haltAction}) m_contextMenu->addAction(action);
    m_contextMenu->addSeparator();
    for (const char* name : {"undoAction", "redoAction", "cutAction", "copyAction", "pasteAction"})
        if (QAction* action = window->findChild<QAction*>(QString::fromLatin1(name))) m_contextMenu->addAction(action);
    m_contextMenu->addSeparator();
    for (QAction* action : {m_commandAction, m_stepAction, m_incLibAction, m_symbolAction})
        m_contextMenu->addAction(action);
    if (QAction* listing = window->findChild<QAction*>(QStringLiteral("expandedListingAction")))
        m_contextMenu->addAction(listing);
}

void NetlistDocument::UpdateMenuStates() {
    if (!m_textView) return;
    const std::wstring text = Text();
    const std::size_t cursor = CursorPosition();
    if (m_haltAction) m_haltAction->setEnabled(m_amRunningSPICE);
    if (m_runAction) m_runAction->setEnabled(!m_NoRun && !m_amRunningSPICE && !IsSpiceRunning());
    if (m_incLibAction) m_incLibAction->setEnabled(IncludeLineFileName(text, cursor, nullptr));
    if (m_symbolAction) m_symbolAction->setEnabled(CursorLineIsSubckt(text, cursor));
    const ActiveLineBounds active = FindActiveLine(text, cursor);
    if (m_stepAction) m_stepAction->setEnabled(LineOpensDotStepEditor(active.line));
    if (m_commandAction) m_commandAction->setEnabled(LineOpensSimulationCommandEditor(active.line));
    if (m_logAction) m_logAction->setEnabled(FileExists(m_logFile.c_str()));
}

void NetlistDocument::UpdateTitle() {
    if (QMainWindow* window = MainWindow())
        window->setWindowTitle(QString::fromStdWString(DisplayName() + (IsEdited() ? L" *" : L"")));
}

std::wstring NetlistDocument::Text() const {
    if (!m_textView) return m_fileText;
    // The raw text keeps no-break spaces; its paragraph and line separators are line feeds.
    std::wstring text = m_textView->document()->toRawText().toStdWString();
    for (wchar_t& c : text)
        if (c == 0x2029 || c == 0x2028) c = L'\n';
    return text;
}

void NetlistDocument::ShowText(const std::wstring& text) {
    if (!m_textView) {
        m_fileText = text;
        return;
    }
    m_loading = true;
    m_textView->setPlainText(QString::fromStdWString(text));
    m_textView->document()->setModified(false);
    m_loading = false;
    SetEdited(false);
    UpdateTitle();
    m_search.Restart();
}

void NetlistDocument::SetTextAsEdit(const std::wstring& text) {
    if (!m_textView) return;
    QTextCursor cursor(m_textView->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(QString::fromStdWString(text));
}

void NetlistDocument::SetCursorPosition(std::size_t position) {
    if (!m_textView) return;
    QTextCursor cursor = m_textView->textCursor();
    cursor.setPosition(std::min(NetlistUtf16Offset(Text(), position), m_textView->document()->characterCount() - 1));
    m_textView->setTextCursor(cursor);
}

std::size_t NetlistDocument::CursorPosition() const {
    if (!m_textView) return 0;
    return NetlistWideIndex(Text(), m_textView->textCursor().position());
}

void NetlistDocument::UpdateColors() {
    if (!m_textView) return;
    QPalette palette = m_textView->palette();
    palette.setColor(QPalette::Base, NetlistPaletteColour(g_netColor[kNetBackground]));
    palette.setColor(QPalette::Text, NetlistPaletteColour(g_netColor[kNetNormalText]));
    m_textView->setPalette(palette);
    if (m_highlighter) m_highlighter->rehighlight();
}

bool NetlistDocument::Save() {
    if (FilePath().empty()) {
        const QString chosen = QFileDialog::getSaveFileName(MainWindow(), QStringLiteral("Save Netlist"),
                                                            QString::fromStdWString(g_docFolder),
                                                            QStringLiteral("Netlists (*.cir *.net *.sp);;All files (*)"));
        if (chosen.isEmpty()) return false;
        return SaveAs(platform::PathFromText(chosen.toStdWString()));
    }
    return SaveAs(FilePath());
}

bool NetlistDocument::SaveAs(const std::filesystem::path& target) {
    const std::wstring targetText = platform::PathText(target);
    const std::wstring text = Text();
    if (text.empty()) {
        platform::ShowAlert(L"Trouble saving \"" + targetText + L"\": an empty netlist is not saved.");
        return false;
    }
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    // The user's write protection stands: a read-only file is not replaced.
    if (exists && (::access(target.c_str(), W_OK) != 0 || (info.st_mode & 0222) == 0)) {
        platform::ShowAlert(L"Trouble saving \"" + targetText + L"\": the file is read-only.");
        return false;
    }
    const bool lowerCapitals = g_netlistLVS || g_netlistASSURA || g_netlistAPT;
    const unsigned mode = exists ? (info.st_mode & 07777) : 0644;
    if (!ReplaceFileAtomically(target, EncodeNetlistText(text, lowerCapitals), mode)) {
        platform::ShowAlert(L"Trouble saving \"" + targetText + L"\".");
        return false;
    }
    const std::filesystem::path absolute = std::filesystem::absolute(target);
    if (!m_path.empty() && absolute != FilePath()) {
        // The former waveform and log belong to the former name.
        if (ShellWaveform* waveform = m_runLink.Document())
            if (waveform->Circuit() == this) waveform->SetCircuit(nullptr);
        if (m_ranHere && g_autoDotRawDeletion) DeleteRunFiles();
        m_ranHere = false;
    }
    SetSavedFilePath(absolute);
    ComputeFileNames();
    if (m_textView) {
        m_loading = true;
        m_textView->document()->setModified(false);
        m_loading = false;
    }
    SetEdited(false);
    UpdateTitle();
    return true;
}

void NetlistDocument::DeleteRunFiles() {
    std::error_code ignored;
    std::filesystem::remove(platform::PathFromText(m_logFile), ignored);
    std::filesystem::path raw = platform::PathFromText(m_rawFile);
    std::filesystem::remove(raw, ignored);
    for (const char* extension : {".fft", ".imp"}) std::filesystem::remove(raw.replace_extension(extension), ignored);
}

bool NetlistDocument::ReloadFile() {
    if (FilePath().empty()) return false;
    if (IsEdited() &&
        !AskNetlistReload(MainWindow(),
                          L"\"" + DisplayName() + L"\" has unsaved changes.\n\nReload it from disk and lose them?"))
        return false;
    // A file that cannot be read leaves the text as it is; a window that may not run stays so.
    const bool noRun = m_NoRun;
    std::wstring error;
    const bool read = ReadFromFile(FilePath(), error);
    if (noRun) SetNoRun();
    if (!read) return false;
    if (m_textView) {
        const std::wstring text = std::move(m_fileText);
        m_fileText.clear();
        ShowText(text);
        UpdateColors();
    }
    return true;
}

void NetlistDocument::OnFind() {
    if (!m_searchField) return;
    m_searchField->setFocus();
    m_searchField->selectAll();
}

void NetlistDocument::SetSearchString(const std::wstring& text) {
    if (!m_searchField) return;
    m_searchField->setText(QString::fromStdWString(text));
    OnSearchField();
}

void NetlistDocument::OnSearchField() {
    if (!m_searchField || !m_textView) return;
    const std::wstring text = Text();
    const std::wstring needle = m_searchField->text().toStdWString();
    const std::optional<std::size_t> hit = m_search.Find(text, needle);
    if (!hit) {
        if (!needle.empty() && !text.empty()) QApplication::beep();
        return;
    }
    QTextCursor cursor = m_textView->textCursor();
    cursor.setPosition(NetlistUtf16Offset(text, *hit));
    cursor.setPosition(NetlistUtf16Offset(text, *hit + needle.size()), QTextCursor::KeepAnchor);
    m_textView->setTextCursor(cursor);
    m_textView->ensureCursorVisible();
}

void RegisterNetlistDocuments() {
    ShellDocuments::RegisterStartUpDocumentClass(kNetlistDocument, [] { return std::make_unique<NetlistDocument>(); });
    // A Ctrl-click on a trace label of a waveform this netlist ran finds the
    // node or device in the netlist's text, as its search field does.
    SetSearchStringSlot(kNetlistDocument, [](platform::Document& circuit, const std::wstring& name) {
        if (auto* netlist = dynamic_cast<NetlistDocument*>(&circuit)) netlist->SetSearchString(name);
    });
    // The include editor's Open brings an open netlist forward and reads its
    // file again; it never asks this of a window with unsaved edits.
    SetLibIncReloadSlot([](platform::Document& document) {
        if (auto* netlist = dynamic_cast<NetlistDocument*>(&document)) netlist->ReloadFile();
    });
}

} // namespace tarvex
