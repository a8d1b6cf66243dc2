/*
 * Holds a netlist as text, colours and searches it, saves it, and ties it to the waveform and log
 * of its runs. Until the window exists the text lives in m_fileText, afterwards in the text view;
 * Text and ShowText hide the difference. The line rules and the search count wide characters while
 * Qt counts UTF-16 units, so positions pass through the two conversion functions on their way
 * between them. The raw and log names derive from the file's path, so ComputeFileNames has to
 * follow each change of it. Commands that depend on the cursor's line are judged from a snapshot
 * that lives for one refresh.
 */
#include "documents/windows/netlist_document.h"

#include "dialogs/lib_inc_editor.h"
#include "documents/data/netlist_active_line.h"
#include "documents/data/netlist_colours.h"
#include "documents/data/netlist_line_kinds.h"
#include "documents/data/netlist_text.h"
#include "documents/windows/log_document.h"
#include "documents/windows/netlist_window_parts.h"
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
#include "shell/run_control.h"
#include "shell/shell_documents.h"
#include "shell/shell_waveform.h"
#include "shell/window_redraw.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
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
#include <vector>

namespace tarvex {

namespace {

// Files bigger than this are not opened as text.
constexpr std::uintmax_t kLargestNetlistFile = std::uintmax_t(512) << 20;

// The static is made on first use, so the hook can be set from other start-up code regardless of
// initialisation order. While it is empty, AskNetlistReload shows its message box.
NetlistDocument::ReloadQuestion& NetlistReloadHook() {
    static NetlistDocument::ReloadQuestion question;
    return question;
}

// Red sits in the lowest byte and blue in the third: 0xFF8000 gives red 0, green 128 and blue 255.
QColor NetlistPaletteColour(std::uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// Colours each line (a block of the text view) by the netlist's line rules.
class NetlistHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    // Qt calls this for one block at a time, so a line is coloured without knowledge of its
    // neighbours; the rules are merely told whether it is the first line of the deck.
    void highlightBlock(const QString& text) override {
        const std::wstring line = text.toStdWString();
        for (const NetlistColourSpan& span : NetlistLineSpans(line, currentBlock().blockNumber() == 0)) {
            // Start and end are converted separately and then subtracted, because a character
            // beyond 0xFFFF inside the span adds two units to its length for setFormat.
            const int from = NetlistUtf16Offset(line, span.start);
            const int to = NetlistUtf16Offset(line, span.start + span.length);
            setFormat(from, to - from, NetlistPaletteColour(g_netColor[static_cast<std::size_t>(span.palette)]));
        }
    }
};

// The window's keys besides the menus' own: Ctrl+F the search field, Ctrl+A
// everything, Ctrl+L the log; Meta or Alt with Z, X, C, V act as Ctrl would,
// and F9 undoes. The text view takes them (see the rows' view keys).
const std::vector<MenuLayout> kNetlistMenus = {
    {"&File", {"saveAction", "saveAsAction", "printAction"}},
    {"&Netlist",
     {"reloadAction", kSeparator, "editCommandAction", "editStepAction", "openIncLibAction", "createSymbolAction",
      "expandedListingAction"}},
    {"&Edit",
     {"undoAction", "redoAction", kSeparator, "cutAction", "copyAction", "pasteAction", "selectAllAction",
      "findAction"}},
    {"S&imulate", {"runAction", "haltAction", "logAction", "visibleTracesAction"}},
};

const CommandLayout kNetlistToolbar = {
    WithToolTip("runAction", "Run!"),
    WithToolTip("haltAction", "Stop!"),
    "controlPanelAction",
};

// The ids name rows of CommandRows. The menu is refreshed just before it pops up, so the rows that
// depend on the cursor's line are enabled for the line the cursor is on.
const CommandLayout kNetlistContextMenu = {
    "runAction",         "haltAction",     kSeparator,         "undoAction",         "redoAction",
    "cutAction",         "copyAction",     "pasteAction",      kSeparator,           "editCommandAction",
    "editStepAction",    "openIncLibAction", "createSymbolAction", "expandedListingAction",
};

} // namespace

// Characters above 0xFFFF are surrogate pairs in Qt's strings and count two. In a text of "a", one
// such character and "b", index 2 gives 1 + 2 = 3. An index past the end gives the length of the
// whole text.
int NetlistUtf16Offset(const std::wstring& text, std::size_t index) {
    int offset = 0;
    for (std::size_t i = 0; i < index && i < text.size(); ++i) offset += static_cast<std::uint32_t>(text[i]) > 0xFFFF ? 2 : 1;
    return offset;
}

// The way back from a Qt position. An offset that falls inside a surrogate pair is rounded up past
// the character: with "a", a character above 0xFFFF and "b", offsets 2 and 3 both give index 2.
// The result is at most the text's size.
std::size_t NetlistWideIndex(const std::wstring& text, int utf16Offset) {
    std::size_t i = 0;
    for (int offset = 0; i < text.size() && offset < utf16Offset; ++i)
        offset += static_cast<std::uint32_t>(text[i]) > 0xFFFF ? 2 : 1;
    return i;
}

// The text must be the one the view shows, or the offsets land elsewhere. The anchor goes to the
// start and the cursor to the end of the range; an end beyond the text stops at the text's length.
// textCursor returns a copy, so nothing changes in the view until setTextCursor.
void SelectTextRange(QPlainTextEdit& view, const std::wstring& text, std::size_t start, std::size_t length) {
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(NetlistUtf16Offset(text, start));
    cursor.setPosition(NetlistUtf16Offset(text, start + length), QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    view.ensureCursorVisible();
}

// A plain replacement of the first %ls, not printf formatting, so percent signs in the path are
// kept as they are. A format without the placeholder comes back unchanged.
std::wstring NetlistMessageWithPath(const wchar_t* format, const std::wstring& path) {
    std::wstring text = format;
    const std::size_t at = text.find(L"%ls");
    if (at != std::wstring::npos) text.replace(at, 3, path);
    return text;
}

// Built from the globals at each call, so a folder changed in the meantime is picked up by the
// next caller.
std::vector<std::wstring> NetlistLibraryFolders() { return {g_libCmpPath, g_libSubPath}; }

bool AskNetlistReload(QWidget* parent, const std::wstring& text) {
    // A hook that is set answers in place of the message box, and no window is needed then.
    if (NetlistReloadHook()) return NetlistReloadHook()(text);
    // No is the default button, and any answer but Yes counts as a refusal, so unsaved text is not
    // lost by a stray Return.
    return QMessageBox::question(parent, QStringLiteral("Tarvex"), QString::fromStdWString(text),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// Setting an empty function brings the message box back.
void NetlistDocument::SetReloadQuestion(ReloadQuestion question) { NetlistReloadHook() = std::move(question); }

// m_run calls back into this object through the lambda, which is why the destructor halts and
// detaches it before the members go.
NetlistDocument::NetlistDocument()
    : ShellDocument(kNetlistDocument), m_run(*this, [this] { ShowRunState(); }), m_runLink(this) {}

NetlistDocument::~NetlistDocument() {
    m_Iclosed = true;
    m_statusTimer.Stop();
    m_run.Halt();
    m_run.Detach();
    // Whether the waveform is this deck's is settled before SetCircuit(nullptr), since Circuit()
    // can no longer tell afterwards. The link has to be cut while this object still exists, or the
    // waveform would keep a pointer to a destroyed circuit.
    ShellWaveform* waveform = m_runLink.Document();
    const bool ownWaveform = waveform && waveform->Circuit() == this;
    if (ownWaveform) waveform->SetCircuit(nullptr);
    if (m_listing) {
        // Its signals are disconnected first, so that deleting the listing cannot call into a
        // document that is being destroyed.
        QObject::disconnect(m_listing, nullptr, nullptr, nullptr);
        delete m_listing;
    }
    // The waveform and log windows of this deck's runs close with it.
    if (LogDocument* log = OpenLogDocument(false))
        if (log->MainWindow()) log->MainWindow()->close();
    if (ownWaveform && waveform->MainWindow()) waveform->MainWindow()->close();
    // Run files are deleted when the deck was run from this document and the preference asks for
    // it; files left by an earlier session stay when nothing was run here.
    if (m_ranHere && g_autoDotRawDeletion) {
        // The waveform window shows the file about to go: it closes first.
        if ((waveform = m_runLink.Document()) && waveform->MainWindow()) waveform->MainWindow()->close();
        DeleteRunFiles();
    }
    m_activeLine.Set(nullptr);
}

// A missing, empty or unreadable file and a directory return false without a text in error; the
// size limit is the one case that sets it. The members change after the last check, so a failed
// read leaves the document as it was.
bool NetlistDocument::ReadFromFile(const std::filesystem::path& path, std::wstring& error) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // An empty file cannot be opened as a netlist.
    if (ec || size == 0 || std::filesystem::is_directory(path, ec)) return false;
    // The limit is 536,870,912 bytes, and a file of exactly that size is still read.
    if (size > kLargestNetlistFile) {
        error = L"Trouble opening that file: it is too large to be a netlist.";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (!in.good() && !in.eof()) return false;
    // A count that differs from the size taken above means a short read or a file that changed
    // meanwhile, and part of a netlist must not pass for the whole.
    if (bytes.size() != size) return false;
    // The text is parked here even when a window is open. MakeWindowControllers or ReloadFile
    // moves it into the view.
    m_fileText = DecodeNetlistBytes(bytes);
    // An absolute path keeps its meaning if the working directory changes, and SaveAs compares its
    // target against it.
    SetFilePath(std::filesystem::absolute(path));
    ComputeFileNames();
    return true;
}

// Runs after each change of the path, from ReadFromFile and SaveAs. It also sets m_NoRun afresh
// from the name, so a value set by other means is overwritten, which ReloadFile has to make up
// for.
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
    // Both the Run and the Halt row test this flag, so a name that forbids runs disables them
    // whatever the state of m_run.
    m_NoRun = names.noRun;
    m_runLink.SetRawFile(platform::PathFromText(m_rawFile));
    m_run.RunsChanged(false);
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
    // The highlighter belongs to the view's document and goes with it.
    m_highlighter = new NetlistHighlighter(m_textView->document());
    window->setCentralWidget(m_textView);
    m_statusLabel = new QLabel(window);
    m_statusLabel->setObjectName(QStringLiteral("netlistStatus"));
    // A label normally asks for the width of its text; this lets a long status message be cut off
    // instead of widening the window.
    m_statusLabel->setMinimumWidth(1);
    window->statusBar()->addWidget(m_statusLabel, 1);
    m_commands.Add(CommandRows(*window));
    InstallWindowMenus(*window, m_commands, kNetlistMenus);
    // BuildMenus fetches the window through MainWindow() and looks up menus by title, so both the
    // menus and the window have to be in place before it runs.
    SetMainWindow(window);
    BuildMenus();
    // A palette change from the colour editor recolours every open netlist.
    RegisterWindowRedraw(RedrawKind::NetlistEditor, window, [this] { UpdateColors(); });
    // The edited mark follows Qt's own modified state, so undoing back to the last saved text
    // clears it again. While m_loading is set the signal is ignored, because ShowText and SaveAs
    // set the mark themselves.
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
    // The view holds the text from here on and Text() reads it there. The copy, which can be very
    // large, is dropped and its memory offered back.
    m_fileText.clear();
    m_fileText.shrink_to_fit();
    UpdateColors();
    SetStatusBar(L"");
    m_run.RunsChanged(false);
    window->resize(820, 640);
}

bool NetlistDocument::PrintToPdf(const std::filesystem::path& path) {
    if (!m_textView) return false;
    return platform::PrintToPdf(path, platform::PageOrientation::Portrait, [this](QPagedPaintDevice& pages) {
        m_textView->print(&pages);
        return true;
    });
}

CommandTable NetlistDocument::CommandRows(QMainWindow& window) {
    // Turns a QPlainTextEdit slot into a command callback. The view is looked up when the command
    // runs, not when the table is built.
    const auto text = [this](void (QPlainTextEdit::*command)()) { return [this, command] { (m_textView->*command)(); }; };
    // Asked with the line under the cursor as UpdateMenuStates read it.
    const auto active = [this](bool (*opens)(std::wstring_view line)) {
        return [this, opens] { return opens(m_menuLine.active); };
    };
    const auto atCursor = [this](bool (*holds)(std::wstring_view text, std::size_t cursor)) {
        return [this, holds] { return holds(m_menuLine.text, m_menuLine.cursor); };
    };
    return {
        {"saveAction", "Save", QKeySequence::Save, kNoImage, kAlways, [this] { Save(); }},
        {"saveAsAction", "Save As...", "Ctrl+Shift+S", kNoImage, kAlways, [this] { AskSaveAs(); }},
        PrintCommand(window, *this, [this](const std::filesystem::path& path) { return PrintToPdf(path); }),
        {"reloadAction", "Reload", {}, kNoImage, kAlways, [this] { ReloadFile(); }},
        {"editCommandAction", "Edit Simulation Command", {}, kNoImage, active(&LineOpensSimulationCommandEditor),
         [this] { OnEditSimulationCommand(); }},
        {"editStepAction", "Edit .step Command", {}, kNoImage, active(&LineOpensDotStepEditor), [this] { OnEditDotStep(); }},
        {"openIncLibAction", "Open Included File", {}, kNoImage,
         atCursor([](std::wstring_view text, std::size_t at) { return IncludeLineFileName(text, at, nullptr); }),
         [this] { OpenIncLibFile(); }},
        {"createSymbolAction", "Create Symbol", {}, kNoImage, atCursor(&CursorLineIsSubckt), [this] { CreateSymbol(); }},
        {"expandedListingAction", "Expanded Listing", {}, kNoImage, kAlways, [this] { GenerateExpandedListing(); }},
        {"undoAction", "Undo", WithViewKeys(QKeySequence::Undo, {"F9", "Meta+Z", "Alt+Z"}), kNoImage, kAlways,
         text(&QPlainTextEdit::undo)},
        {"redoAction", "Redo", QKeySequence::Redo, kNoImage, kAlways, text(&QPlainTextEdit::redo)},
        {"cutAction", "Cut", WithViewKeys(QKeySequence::Cut, {"Meta+X", "Alt+X"}), kNoImage, kAlways,
         text(&QPlainTextEdit::cut)},
        {"copyAction", "Copy", WithViewKeys(QKeySequence::Copy, {"Meta+C", "Alt+C"}), kNoImage, kAlways,
         text(&QPlainTextEdit::copy)},
        {"pasteAction", "Paste", WithViewKeys(QKeySequence::Paste, {"Meta+V", "Alt+V"}), kNoImage, kAlways,
         text(&QPlainTextEdit::paste)},
        {"selectAllAction", "Select All", WithViewKeys({}, {"Ctrl+A"}), kNoImage, kAlways, [this] { SelectAll(); }},
        {"findAction", "Find", WithViewKeys({}, {"Ctrl+F"}), kNoImage, kAlways, [this] { OnFind(); }},
        {"runAction", "Run", {}, "Run", [this] { return !m_NoRun && m_run.CanStart(); }, [this] { RunSimulation(); }},
        {"haltAction", "Halt", {}, "Stop", [this] { return !m_NoRun && m_run.CanHalt(); }, [this] { HaltSimulation(); }},
        {"logAction", "SPICE Error Log", WithViewKeys({}, {"Ctrl+L"}), kNoImage,
         [this] { return FileExists(m_logFile.c_str()); }, [this] { OpenLogFile(); }},
        {"visibleTracesAction", "Visible Traces", {}, kNoImage, kAlways, [this] { VisibleTraces(); }},
    };
}

void NetlistDocument::AskSaveAs() {
    // Saving under another name moves the raw and log names and may delete the former files, which
    // a run in progress could still be writing.
    if (m_run.Going()) {
        platform::ShowAlert(kStopBeforeSaveAs);
        return;
    }
    const QString chosen = QFileDialog::getSaveFileName(MainWindow(), QStringLiteral("Save Netlist As"),
                                                        QString::fromStdWString(m_path));
    // A cancelled panel returns an empty name, and nothing is saved.
    if (!chosen.isEmpty()) SaveAs(platform::PathFromText(chosen.toStdWString()));
}

void NetlistDocument::SelectAll() {
    if (!m_textView->document()->isEmpty()) m_textView->selectAll();
}

void NetlistDocument::BuildMenus() {
    QMainWindow* window = MainWindow();
    // The commands on the line under the cursor follow it each time a menu that holds them opens.
    for (const char* title : {"&Netlist", "S&imulate"})
        QObject::connect(DocumentMenu(*window, QString::fromLatin1(title)), &QMenu::aboutToShow, window,
                         [this] { UpdateMenuStates(); });
    QToolBar* tools = m_commands.MakeToolBar(*window, "Netlist", "netlistToolbar", kNetlistToolbar);
    m_searchField = new QLineEdit(window);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setMaximumWidth(200);
    QObject::connect(m_searchField, &QLineEdit::textEdited, window, [this] { OnSearchField(); });
    QObject::connect(m_searchField, &QLineEdit::returnPressed, window, [this] { OnSearchField(); });
    tools->addWidget(m_searchField);
    // The popup itself is opened by the handler in MakeWindowControllers, which tests this pointer
    // first.
    m_contextMenu = m_commands.MakeContextMenu(window, "netlistContextMenu", kNetlistContextMenu);
    m_commands.TakeViewKeys(m_textView);
}

void NetlistDocument::UpdateMenuStates() {
    if (!m_textView) return;
    // The text is read once for every rule that looks at the line under the cursor.
    m_menuLine.text = Text();
    m_menuLine.cursor = CursorPosition();
    // The text and the cursor have to be filled in before this, since the active line is found
    // from both.
    m_menuLine.active = FindActiveLine(m_menuLine.text, m_menuLine.cursor).line;
    m_commands.Refresh();
    // The snapshot is a full copy of the deck, so it is kept no longer than the refresh that reads
    // it. Outside this method the rules would see an empty line.
    m_menuLine = {};
}

void NetlistDocument::ShowRunState() {
    // Just these two are refreshed: the rows that look at the cursor's line would be judged on the
    // empty m_menuLine here and be wrongly greyed or enabled.
    m_commands.Refresh({"runAction", "haltAction"});
    if (m_searchField)
        m_searchField->setPlaceholderText(g_alternateSolver ? QStringLiteral("(alternate)")
                                                            : QStringLiteral("(normal)"));
}

void NetlistDocument::UpdateTitle() {
    if (QMainWindow* window = MainWindow())
        window->setWindowTitle(QString::fromStdWString(DisplayName() + (IsEdited() ? L" *" : L"")));
}

// Copies and converts the whole document at each call, so a caller that needs text and positions
// together should read it once and reuse it.
std::wstring NetlistDocument::Text() const {
    if (!m_textView) return m_fileText;
    // The raw text keeps no-break spaces; its paragraph and line separators are line feeds.
    std::wstring text = m_textView->document()->toRawText().toStdWString();
    for (wchar_t& c : text)
        if (c == 0x2029 || c == 0x2028) c = L'\n';
    return text;
}

// Replaces the text as a load, not as an edit: setPlainText drops the undo history, and the deck
// counts as unedited afterwards. Without a window the text waits in m_fileText. The search
// restarts because its remembered position belongs to the old text.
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

// The counterpart of ShowText for changes the user may take back: going through a cursor keeps the
// undo history and marks the deck as edited. Without a window it does nothing.
void NetlistDocument::SetTextAsEdit(const std::wstring& text) {
    if (!m_textView) return;
    QTextCursor cursor(m_textView->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(QString::fromStdWString(text));
}

void NetlistDocument::SetCursorPosition(std::size_t position) {
    if (!m_textView) return;
    QTextCursor cursor = m_textView->textCursor();
    // characterCount includes the closing paragraph separator, so the last valid position is one
    // less: "abc" counts 4 and allows 0 to 3. Qt would refuse a position beyond that.
    cursor.setPosition(
        std::min(NetlistUtf16Offset(Text(), position), m_textView->document()->characterCount() - 1));
    m_textView->setTextCursor(cursor);
}

// Gives the position in the counting of Text(), so that it can index that string directly; 0
// without a window.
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
    // The spans already drawn keep their old colours until the lines are highlighted again; the
    // palette covers just the background and plain text.
    if (m_highlighter) m_highlighter->rehighlight();
}

bool NetlistDocument::Save() {
    if (FilePath().empty()) {
        const QString chosen = QFileDialog::getSaveFileName(
            MainWindow(), QStringLiteral("Save Netlist"), QString::fromStdWString(g_docFolder),
            QStringLiteral("Netlists (*.cir *.net *.sp);;All files (*)"));
        // A cancelled panel counts as not saved, so a caller can tell that the deck still has no
        // file.
        if (chosen.isEmpty()) return false;
        return SaveAs(platform::PathFromText(chosen.toStdWString()));
    }
    return SaveAs(FilePath());
}

bool NetlistDocument::SaveAs(const std::filesystem::path& target) {
    const std::wstring targetText = platform::PathText(target);
    const std::wstring text = Text();
    // ReadFromFile refuses files of no bytes, so an empty deck written here could not be opened
    // again.
    if (text.empty()) {
        platform::ShowAlert(L"Trouble saving \"" + targetText + L"\": an empty netlist is not saved.");
        return false;
    }
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    // The user's write protection stands: a read-only file is not replaced.
    if (exists && (::access(target.c_str(), W_OK) != 0 || (info.st_mode & 0222) == 0)) {
        // The replacement puts a new file in the old one's place, which the old file's own
        // protection need not prevent, so it is tested beforehand. The mode bits are looked at
        // besides access because access grants root writing even to a file of mode 0444.
        platform::ShowAlert(L"Trouble saving \"" + targetText + L"\": the file is read-only.");
        return false;
    }
    const bool lowerCapitals = g_netlistLVS || g_netlistASSURA || g_netlistAPT;
    // An existing file keeps its permission bits: st_mode 0100640 masked with 07777 leaves 0640. A
    // new file starts with 0644.
    const unsigned mode = exists ? (info.st_mode & 07777) : 0644;
    // On failure the method returns before any member changes, so the deck keeps its name and its
    // edited mark.
    if (!ReplaceFileAtomically(target, EncodeNetlistText(text, lowerCapitals), mode)) {
        platform::ShowAlert(L"Trouble saving \"" + targetText + L"\".");
        return false;
    }
    const std::filesystem::path absolute = std::filesystem::absolute(target);
    // True for a change of name, not for the first save of an untitled deck or a save to the same
    // file.
    if (!m_path.empty() && absolute != FilePath()) {
        // The former waveform and log belong to the former name.
        if (ShellWaveform* waveform = m_runLink.Document())
            if (waveform->Circuit() == this) waveform->SetCircuit(nullptr);
        // Has to come before ComputeFileNames, as DeleteRunFiles works from the former names still
        // held in m_rawFile and m_logFile.
        if (m_ranHere && g_autoDotRawDeletion) DeleteRunFiles();
        // Nothing has been run under the new name yet, so closing the deck must not delete run
        // files that already lie beside it.
        m_ranHere = false;
    }
    SetSavedFilePath(absolute);
    ComputeFileNames();
    if (m_textView) {
        m_loading = true;
        // Clears the modified state without touching the undo history, so edits made before the
        // save can still be undone.
        m_textView->document()->setModified(false);
        m_loading = false;
    }
    SetEdited(false);
    UpdateTitle();
    return true;
}

// Files that do not exist are passed over, as errors are ignored. replace_extension changes raw
// itself, so run.raw is removed first, then the same path becomes run.fft and after that run.imp.
void NetlistDocument::DeleteRunFiles() {
    std::error_code ignored;
    std::filesystem::remove(platform::PathFromText(m_logFile), ignored);
    std::filesystem::path raw = platform::PathFromText(m_rawFile);
    std::filesystem::remove(raw, ignored);
    for (const char* extension : {".fft", ".imp"})
        std::filesystem::remove(raw.replace_extension(extension), ignored);
}

// Returns false for an untitled deck, a refused question or a failed read, and shows no message
// for the last. The question comes before the file is touched.
bool NetlistDocument::ReloadFile() {
    if (FilePath().empty()) return false;
    if (IsEdited() &&
        !AskNetlistReload(MainWindow(), L"\"" + DisplayName() +
                                            L"\" has unsaved changes.\n\nReload it from disk and lose them?"))
        return false;
    // A file that cannot be read leaves the text as it is; a window that may not run stays so.
    const bool noRun = m_NoRun;
    std::wstring error;
    const bool read = ReadFromFile(FilePath(), error);
    // A successful read recomputes m_NoRun from the file name and would let the window run again,
    // so the earlier state is put back.
    if (noRun) SetNoRun();
    if (!read) return false;
    if (m_textView) {
        // Taken out of m_fileText and cleared there, since the view is the holder of the text once
        // it exists. Without a window the new text simply stays parked.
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
    // setText does not send textEdited, which Qt keeps for the user's typing, so the search has to
    // be started by hand.
    OnSearchField();
}

void NetlistDocument::OnSearchField() {
    if (!m_searchField || !m_textView) return;
    // The same copy serves the search and the selection, so the hit's index fits the text it is
    // converted against.
    const std::wstring text = Text();
    const std::wstring needle = m_searchField->text().toStdWString();
    const std::optional<std::size_t> hit = m_search.Find(text, needle);
    if (!hit) {
        // Beeps when something was looked for in a text that has content; clearing the field stays
        // silent.
        if (!needle.empty() && !text.empty()) QApplication::beep();
        return;
    }
    SelectTextRange(*m_textView, text, *hit, needle.size());
}

void RegisterNetlistDocuments() {
    ShellDocuments::RegisterStartUpDocumentClass(kNetlistDocument,
                                                 [] { return std::make_unique<NetlistDocument>(); });
    // A Ctrl-click on a trace label of a waveform this netlist ran finds the
    // node or device in the netlist's text, as its search field does.
    SetSearchStringSlot(kNetlistDocument, [](platform::Document& circuit, const std::wstring& name) {
        // The slot receives a general document, so the cast picks out netlists and passes over any
        // other class.
        if (auto* netlist = dynamic_cast<NetlistDocument*>(&circuit)) netlist->SetSearchString(name);
    });
    // The include editor's Open brings an open netlist forward and reads its
    // file again; it never asks this of a window with unsaved edits.
    SetLibIncReloadSlot([](platform::Document& document) {
        // With unsaved edits ReloadFile would put its question to the user first; without them the
        // file is read again at once, and its result is not used here.
        if (auto* netlist = dynamic_cast<NetlistDocument*>(&document)) netlist->ReloadFile();
    });
}

} // namespace tarvex
