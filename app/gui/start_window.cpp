/*
 * Builds the start window and its two sheets, and turns a button press or list pick into a numeric
 * choice plus, for an existing file, an opened document. The sheets only end with a code; the
 * window that began them reads it in a callback and acts on it. Choices of a file put its path in
 * m_File and pass through TryToOpen, which ends the window only when a document opened. The
 * handlers set m_code before OverAndOut, which passes it to the modal loop. WindowDidLoad has to
 * run before each showing, since the constructor leaves the examples list empty.
 */
#include "app/gui/start_window.h"

#include "frontend/base/start_up_state.h"
#include "platform/alerts.h"
#include "platform/document_controller.h"
#include "platform/file_panels.h"
#include "platform/gui_application.h"
#include "platform/path_text.h"
#include "platform/sheets.h"
#include "shell/document_types.h"
#include "shell/shell_documents.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <system_error>

namespace tarvex {

namespace {

// The connection uses the button as its context and owns the action, so both go when the button
// does. Auto-default is off because a QDialog otherwise lets Enter press whichever button has the
// focus; Enter then goes only to a button given setDefault, such as OK in the recent-files sheet.
QPushButton* AddStartButton(QWidget* parent, QLayout* layout, const char* name, const char* text,
                            std::function<void()> action) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] { action(); });
    layout->addWidget(button);
    return button;
}

} // namespace

SelectRecentFile::SelectRecentFile(ShellDocuments& documents, QWidget* parent)
    : QDialog(parent), m_documents(documents) {
    setObjectName(QStringLiteral("selectRecentFile"));
    setWindowTitle(QStringLiteral("Recent Files"));
    auto* layout = new QVBoxLayout(this);
    m_tableView = new QTableWidget(0, 1, this);
    m_tableView->setObjectName(QStringLiteral("recentFilesTable"));
    m_tableView->setHorizontalHeaderLabels({QStringLiteral("Recent Files")});
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->verticalHeader()->hide();
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_tableView);
    QObject::connect(m_tableView, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // OnOK reads the current row, not the clicked one, so the two must agree before a
        // double-click counts as OK.
        if (row >= 0 && row == m_tableView->currentRow()) OnOK();
    });
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    AddStartButton(this, buttons, "recentCancelButton", "Cancel", [this] { OnCancel(); });
    AddStartButton(this, buttons, "recentOkButton", "OK", [this] { OnOK(); })->setDefault(true);
    resize(520, 300);
    // Fills the list for the first showing; OnRecentFile refreshes it for later ones.
    UpdateGUIfromData();
}

void SelectRecentFile::UpdateGUIfromData() {
    const std::vector<std::filesystem::path> recent = m_documents.Controller().RecentDocuments();
    // The row count comes first because QTableWidget ignores an item set outside its rows. The
    // table owns its items and deletes the one a new item replaces.
    m_tableView->setRowCount(static_cast<int>(recent.size()));
    for (std::size_t i = 0; i < recent.size(); ++i)
        m_tableView->setItem(static_cast<int>(i), 0,
                             new QTableWidgetItem(QString::fromStdWString(platform::PathText(recent[i]))));
}

void SelectRecentFile::OnOK() {
    const int row = m_tableView->currentRow();
    // currentRow is -1 when nothing is selected, so rows are shifted by one to keep 0 for "no
    // file": the first row ends the sheet with 1, the third with 3. EndSelectRecentFile takes the
    // one off again.
    platform::EndSheet(this, row >= 0 && row < m_tableView->rowCount() ? row + 1 : 0);
}

void SelectRecentFile::OnCancel() { platform::EndSheet(this, 0); }

// The buttons do no work themselves; EndMoreStartChoices acts on the code once the sheet has
// ended. A code added here needs a case there, or the sheet just closes and the start window
// stays.
MoreStartChoices::MoreStartChoices(StartWindow* owner) : QDialog(owner), m_owner(owner) {
    setObjectName(QStringLiteral("moreStartChoices"));
    setWindowTitle(QStringLiteral("More Choices"));
    auto* layout = new QVBoxLayout(this);
    AddStartButton(this, layout, "openFileButton", "Open Any File...", [this] { platform::EndSheet(this, 4); });
    AddStartButton(this, layout, "newNetlistButton", "New Netlist", [this] { platform::EndSheet(this, 6); });
    AddStartButton(this, layout, "newSymbolButton", "New Symbol", [this] { platform::EndSheet(this, 7); });
    AddStartButton(this, layout, "previousChoicesButton", "Previous Choices",
                   [this] { platform::EndSheet(this, 8); });
    AddStartButton(this, layout, "moreCancelButton", "Cancel", [this] { platform::EndSheet(this, 1); });
}

StartWindow::StartWindow(ShellDocuments& documents) : QDialog(nullptr), m_documents(documents) {
    setObjectName(QStringLiteral("startTarvex"));
    setWindowTitle(QStringLiteral("Start Tarvex"));
    auto* layout = new QHBoxLayout(this);

    auto* choices = new QVBoxLayout;
    layout->addLayout(choices);
    auto* heading = new QLabel(QStringLiteral("Tarvex"), this);
    QFont big = heading->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    heading->setFont(big);
    choices->addWidget(heading);
    AddStartButton(this, choices, "newSchematicButton", "New Schematic", [this] { OnNewSchematic(); });
    AddStartButton(this, choices, "openSchematicButton", "Open Schematic...", [this] { OnOpenSchematic(); });
    m_recentButton = AddStartButton(this, choices, "recentFilesButton", "Recent Files...", [this] { OnRecentFile(); });
    AddStartButton(this, choices, "moreChoicesButton", "More Choices...", [this] { OnMoreChoices(); });
    choices->addStretch(1);
    AddStartButton(this, choices, "cancelButton", "Cancel", [this] { OnCancel(); });

    auto* examples = new QVBoxLayout;
    layout->addLayout(examples, 1);
    examples->addWidget(new QLabel(QStringLiteral("Examples"), this));
    m_examplesList = new QListWidget(this);
    m_examplesList->setObjectName(QStringLiteral("examplesList"));
    examples->addWidget(m_examplesList);
    QObject::connect(m_examplesList, &QListWidget::itemDoubleClicked, this, [this] { OnOpenExample(); });
    AddStartButton(this, examples, "openExampleButton", "Open Example", [this] { OnOpenExample(); });
    resize(620, 360);
}

StartWindow::~StartWindow() = default;

// A missing folder gives an empty list, since the error_code overloads report failure without
// throwing. A failed step ends the walk and keeps what was found so far. The name tests look at
// the entry alone: "amp.asc" is kept, "version.json" and ".list" are dropped, but a file inside a
// dot folder is still listed.
std::vector<std::filesystem::path> StartWindow::ExampleFiles() {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path folder = platform::PathFromText(g_examplesFolder);
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // The installer's records (the version record, its list of what it
        // installed) are no examples.
        const std::string name = it->path().filename().string();
        // An error from this test only skips the entry, because the following increment overwrites
        // the error code before the loop looks at it.
        if (it->is_regular_file(error) && it->path().extension() != ".json" && !name.starts_with('.'))
            files.push_back(it->path());
    }
    // Directory iteration has no specified order, so sorting keeps the list the same from one
    // showing to the next.
    std::sort(files.begin(), files.end());
    return files;
}

void StartWindow::WindowDidLoad() {
    // Clears the code and document of an earlier showing, so that neither can be taken for the new
    // result.
    SetChoice(2, nullptr);
    m_recentButton->setEnabled(!m_documents.Controller().RecentDocuments().empty());
    m_examplesList->clear();
    const std::filesystem::path folder = platform::PathFromText(g_examplesFolder);
    for (const std::filesystem::path& file : ExampleFiles()) {
        auto* item = new QListWidgetItem(QString::fromStdWString(platform::PathText(file.lexically_relative(folder))));
        // The visible text is relative to the examples folder, for instance "audio/amp.asc";
        // OnOpenExample needs the full path, which travels with the item.
        item->setData(Qt::UserRole, QString::fromStdWString(platform::PathText(file)));
        m_examplesList->addItem(item);
    }
    if (m_examplesList->count() > 0) m_examplesList->setCurrentRow(0);
}

// The primary screen's origin is added because it need not be at 0,0. With a 1920 by 1080 screen
// and a 620 by 360 window, 1300 and 720 are free, so the window goes 650 from the left and 216
// from the top.
void StartWindow::PlaceOnScreen() {
    const platform::ScreenSize screen = platform::MainScreenSize();
    if (screen.width <= 0 || screen.height <= 0) return;
    const QRect frame = QGuiApplication::primaryScreen()->geometry();
    const int freeWidth = screen.width - width();
    const int freeHeight = screen.height - height();
    move(frame.left() + freeWidth / 2, frame.top() + static_cast<int>(0.3 * freeHeight));
}

void StartWindow::RunModal() {
    setWindowModality(Qt::ApplicationModal);
    exec();
}

void StartWindow::SetChoice(int code, platform::Document* document) {
    m_code = code;
    m_id = document;
}

// Calls done directly, because reject is overridden to run OnCancel, which comes back here. The
// dialog result is the choice code, not accept or reject: cancelling gives 1, the value of
// QDialog::Accepted.
void StartWindow::OverAndOut() { done(m_code); }

void StartWindow::OnOpenSchematic() {
    m_File.clear();
    platform::BeginOpenPanel(this, L"Open Existing Tarvex Schematic", {"asc", ""},
                             [this](const std::filesystem::path& path) {
                                 m_code = 3;
                                 m_File = platform::PathText(path);
                                 TryToOpen();
                             });
}

// On failure the window stays up with m_id null, so the user can choose again; the m_code already
// set does no harm, as the next choice overwrites it. The document type follows from the text
// after the last dot, "asc" for "amp.asc".
void StartWindow::TryToOpen() {
    if (m_File.empty()) return;
    std::wstring error;
    m_id = m_documents.OpenDocumentAs(platform::PathFromText(m_File),
                                      DocumentTypeForExtension(TextAfterLastDot(m_File)), true, &error);
    if (!m_id) {
        ShellDocuments::ShowOpenFailure(platform::PathFromText(m_File), error);
        return;
    }
    OverAndOut();
}

void StartWindow::OnNewSchematic() {
    m_code = 5;
    OverAndOut();
}

// Reached from the More Choices sheet with code 6. Like the other new-document choices it opens
// nothing: m_id is still null, from WindowDidLoad or a failed open.
void StartWindow::OnNewDeck() {
    m_code = 6;
    OverAndOut();
}

void StartWindow::OnNewSymbol() {
    m_code = 7;
    OverAndOut();
}

// Escape and the title bar's close button also end here, through the reject override.
void StartWindow::OnCancel() {
    m_code = 1;
    OverAndOut();
}

void StartWindow::OnRecentFile() {
    // The sheet is made once, as a child of this window, and reused. Its constructor already fills
    // the list, so only a reused sheet needs the refresh.
    if (!m_theSelectRecentFile) m_theSelectRecentFile = new SelectRecentFile(m_documents, this);
    else m_theSelectRecentFile->UpdateGUIfromData();
    platform::BeginSheet(m_theSelectRecentFile, this, [this](int code) { EndSelectRecentFile(code); });
}

void StartWindow::EndSelectRecentFile(int code) {
    const std::vector<std::filesystem::path> recent = m_documents.Controller().RecentDocuments();
    // The list is fetched anew, so the code is checked against its present size. Testing code < 1
    // first keeps code - 1 from wrapping round as an unsigned index; code 1 opens entry 0.
    if (code < 1 || static_cast<std::size_t>(code - 1) >= recent.size()) return;
    m_code = 3;
    m_File = platform::PathText(recent[static_cast<std::size_t>(code - 1)]);
    TryToOpen();
}

void StartWindow::OnMoreChoices() {
    if (!m_theMoreStartChoices) m_theMoreStartChoices = new MoreStartChoices(this);
    platform::BeginSheet(m_theMoreStartChoices, this, [this](int code) { EndMoreStartChoices(code); });
}

// Cancel in the sheet cancels the whole start window, whereas Previous Choices (8) falls to the
// default and only closes the sheet.
void StartWindow::EndMoreStartChoices(int code) {
    switch (code) {
    case 1:
        OnCancel();
        break;
    case 4:
        m_File.clear();
        platform::BeginOpenPanel(this, L"Open", {}, [this](const std::filesystem::path& path) {
            // The code is set only once a path arrives, so opening the panel alone changes no
            // choice.
            m_code = 4;
            m_File = platform::PathText(path);
            TryToOpen();
        });
        break;
    case 6:
        OnNewDeck();
        break;
    case 7:
        OnNewSymbol();
        break;
    default:
        break; // the start window stays
    }
}

void StartWindow::OnOpenExample() {
    const QListWidgetItem* item = m_examplesList->currentItem();
    // There is no current item when the examples list is empty, and the button then does nothing.
    if (!item) return;
    m_code = 3;
    m_File = item->data(Qt::UserRole).toString().toStdWString();
    TryToOpen();
}

} // namespace tarvex
