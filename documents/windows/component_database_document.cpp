/*
 * Edits a part database in a Qt table whose model holds no rows of its own but reads the
 * document's. Single cells change through the model's setData; the menu commands change the
 * document's rows directly and then reload the model. Changes that count as edits end in
 * RowsChanged, which sets the edited mark and the window title. The table and model pointers are
 * cleared when the window goes, so methods test them before use. Saving encodes all rows and
 * clears the mark only once the file is written.
 */
#include "documents/windows/component_database_document.h"

#include "documents/data/component_table_rules.h"
#include "documents/windows/netlist_document.h"
#include "frontend/base/file_layer.h"
#include "frontend/base/start_up_state.h"
#include "platform/alerts.h"
#include "platform/path_text.h"
#include "platform/printing.h"
#include "shell/document_menus.h"
#include "shell/document_types.h"
#include "shell/shell_documents.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeySequence>
#include <QMainWindow>
#include <QPainter>
#include <QTableView>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

namespace tarvex {

// Shows one row more than there are records; typing into that blank last row adds a record. The
// document is held by reference, so it must outlive every call into the model.
class ComponentTableModel : public QAbstractTableModel {
public:
    explicit ComponentTableModel(ComponentDatabaseDocument& document) : m_document(document) {}
    // Runs after the document has changed its rows. The empty reset makes the view ask for sizes
    // and cells again, and drops its selection.
    void Reload() {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_document.Rows().size()) + 1;
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(ComponentColumns(m_document.Kind()).size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if ((role != Qt::DisplayRole && role != Qt::EditRole) || index.row() < 0) return {};
        const std::size_t row = static_cast<std::size_t>(index.row());
        if (row >= m_document.Rows().size()) return QString();
        // A column's position is not its field number; the column table gives the field.
        const ComponentColumn& column = ComponentColumns(m_document.Kind())[static_cast<std::size_t>(index.column())];
        return QString::fromStdWString(m_document.Rows()[row].text[column.field]);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) return {};
        if (orientation == Qt::Vertical) return section + 1;
        return QString::fromWCharArray(ComponentColumns(m_document.Kind())[static_cast<std::size_t>(section)].title);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    ComponentDatabaseDocument& m_document;
};

// The document's rows are edited through it, so the cell rules live in one place.
bool ComponentTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid()) return false;
    ComponentRows& rows = const_cast<ComponentRows&>(m_document.Rows());
    const std::size_t row = static_cast<std::size_t>(index.row());
    const bool appending = row >= rows.size();
    // With 3 records the rows are 0 to 3. Typing into row 3 makes it a record and a new blank row
    // appears after it, so the inserted row is announced as 4.
    if (appending) beginInsertRows(QModelIndex(), static_cast<int>(rows.size()) + 1, static_cast<int>(rows.size()) + 1);
    const bool accepted = EditComponentCell(m_document.Kind(), rows, static_cast<std::size_t>(index.column()),
                                            row, value.toString().toStdWString());
    if (appending) endInsertRows();
    if (!accepted) QApplication::beep();
    else emit dataChanged(index, index);
    // A refused value in an existing record leaves the document's edited mark as it was.
    if (accepted || appending) m_document.RowsChanged(true);
    return accepted;
}

namespace {

// The column shares of the table's width, kept as the window is resized.
class ColumnLayoutFilter : public QObject {
public:
    ColumnLayoutFilter(QObject* parent, std::function<void()> layOut) : QObject(parent), m_layOut(std::move(layOut)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) m_layOut();
        // False lets the event go on to the viewport, which still has to handle its own resize.
        return false;
    }

private:
    std::function<void()> m_layOut;
};

const wchar_t* KindTitle(ComponentKind kind) {
    return ForComponentKind<const wchar_t*>(kind, L"capacitor", L"inductor", L"resistor");
}

} // namespace

ComponentDatabaseDocument::ComponentDatabaseDocument(std::string typeName, ComponentKind kind)
    : platform::Document(std::move(typeName)), m_kind(kind) {}

ComponentDatabaseDocument::~ComponentDatabaseDocument() = default;

bool ComponentDatabaseDocument::ReadFromFile(const std::filesystem::path& path, std::wstring& error) {
    std::ifstream in(path, std::ios::binary);
    // This failure leaves the error text as the caller passed it; only damaged contents set a
    // message.
    if (!in) return false;
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    if (ReadComponentArchive(m_kind, bytes.data(), bytes.size(), m_db) == ArchiveRead::Damaged) {
        error = std::wstring(L"it is not a ") + KindTitle(m_kind) + L" database.";
        return false;
    }
    SetFilePath(std::filesystem::absolute(path));
    return true;
}

void ComponentDatabaseDocument::MakeWindowControllers() {
    if (MainWindow()) return;
    auto* window = new QMainWindow;
    window->setObjectName(QStringLiteral("componentDatabaseWindow"));
    m_tableView = new QTableView(window);
    m_tableView->setObjectName(QStringLiteral("componentTable"));
    m_model = new ComponentTableModel(*this);
    // The view owns the model, so both go with the window.
    m_model->setParent(m_tableView);
    m_tableView->setModel(m_model);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    m_tableView->horizontalHeader()->setSectionsClickable(true);
    m_tableView->horizontalHeader()->setSortIndicatorShown(false);
    QObject::connect(m_tableView->horizontalHeader(), &QHeaderView::sectionClicked, window,
                     [this](int column) { SortByColumn(column); });
    // The filter watches the viewport, not the table, because the columns are laid out to the
    // viewport's width. The view owns the filter.
    m_tableView->viewport()->installEventFilter(new ColumnLayoutFilter(m_tableView, [this] { LayOutColumns(); }));
    window->setCentralWidget(m_tableView);
    window->resize(900, 560);
    // Before the document's own end: the window's end can take the document with it.
    QObject::connect(window, &QObject::destroyed, [this] {
        // From here on SelectedRows() gives no rows, and LayOutColumns() and PrintToPdf() return
        // at once.
        m_tableView = nullptr;
        m_model = nullptr;
    });
    SetMainWindow(window);
    // The menus below refer to the commands by the names in these rows, so the table is filled
    // first.
    m_commands.Add(CommandRows(*window));
    // Cut, Copy and Delete need a record selected, Paste rows on the clipboard:
    // while the Edit menu is open.
    InstallWindowMenus(*window, m_commands,
                       {{"&File", {"saveAction", "saveAsAction", "printAction"}},
                        {"&Edit",
                         {"cutAction", "copyAction", "pasteAction", "deleteAction", kSeparator, "sortUniqueAction"},
                         MenuRules::OwnWhileOpen}});
    RowsChanged(false);
}

CommandTable ComponentDatabaseDocument::CommandRows(QMainWindow& window) {
    const auto selected = [this] { return HasSelectedRecord(); };
    return {
        {"saveAction", "Save", QKeySequence::Save, kNoImage, kAlways, [this] { Save(); }},
        {"saveAsAction", "Save As...", "Ctrl+Shift+S", kNoImage, kAlways, [this] { AskSaveAs(); }},
        PrintCommand(window, *this, [this](const std::filesystem::path& path) { return PrintToPdf(path); }),
        {"cutAction", "Cut", QKeySequence::Cut, kNoImage, selected, [this] { Cut(); }},
        {"copyAction", "Copy", QKeySequence::Copy, kNoImage, selected, [this] { Copy(); }},
        {"pasteAction", "Paste", QKeySequence::Paste, kNoImage, [this] { return ClipboardHasRows(); }, [this] { Paste(); }},
        {"deleteAction", "Delete", QKeySequence::Delete, kNoImage, selected, [this] { Delete(); }},
        {"sortUniqueAction", "Sort && Unique", {}, kNoImage, kAlways, [this] { SortAndUniqueAction(); }},
    };
}

void ComponentDatabaseDocument::AskSaveAs() {
    const QString chosen = QFileDialog::getSaveFileName(MainWindow(), QStringLiteral("Save Database As"),
                                                        QString::fromStdWString(platform::PathText(FilePath())));
    if (!chosen.isEmpty()) SaveAs(platform::PathFromText(chosen.toStdWString()));
}

bool ComponentDatabaseDocument::ClipboardHasRows() const {
    // Only decides whether Paste is offered; Paste() reads the clipboard again, as its text can
    // change in between.
    return PasteboardHasRows(m_kind, QApplication::clipboard()->text().toStdWString());
}

bool ComponentDatabaseDocument::HasSelectedRecord() const {
    const std::vector<std::size_t> selected = SelectedRows();
    // The blank last row can be selected but is no record. With 3 records, row 3 alone does not
    // count, while any two rows include at least one record.
    return selected.size() > 1 || (selected.size() == 1 && selected[0] < m_db.size());
}

// Printing puts the table as the window shows it on one landscape page.
bool ComponentDatabaseDocument::PrintToPdf(const std::filesystem::path& path) {
    if (!m_tableView) return false;
    return platform::PrintPageToPdf(path, platform::PageOrientation::Landscape, [this](QPainter& painter, const QRect& page) {
        const QSize size = m_tableView->size();
        // Shrinks to the tighter side and never enlarges: a table of 1000 by 500 on a page of 800
        // by 600 gives 0.8 and 1.2, so 0.8 is used.
        const double scale =
            std::min(1.0, std::min(page.width() / double(size.width()), page.height() / double(size.height())));
        painter.translate(page.topLeft());
        painter.scale(scale, scale);
        m_tableView->render(&painter);
    });
}

void ComponentDatabaseDocument::LayOutColumns() {
    if (!m_tableView) return;
    // The viewport already leaves out a shown vertical scroller.
    const int width = m_tableView->viewport()->width() - 7;
    if (width <= 0) return;
    const std::vector<ComponentColumn>& columns = ComponentColumns(m_kind);
    // Each width is rounded down, so the columns together stay within the width as long as their
    // shares add up to at most 1.
    for (std::size_t c = 0; c < columns.size(); ++c)
        m_tableView->setColumnWidth(static_cast<int>(c), static_cast<int>(std::floor(width * columns[c].share)));
}

void ComponentDatabaseDocument::RowsChanged(bool edited) {
    // False does not clear the mark, it only refreshes the title; SaveAs() clears the mark itself
    // before calling.
    if (edited) SetEdited(true);
    if (QMainWindow* window = MainWindow())
        window->setWindowTitle(QString::fromStdWString(DisplayName()) + (IsEdited() ? QStringLiteral(" *") : QString()));
}

std::vector<std::size_t> ComponentDatabaseDocument::SelectedRows() const {
    std::vector<std::size_t> rows;
    if (!m_tableView) return rows;
    for (const QModelIndex& index : m_tableView->selectionModel()->selectedRows())
        rows.push_back(static_cast<std::size_t>(index.row()));
    // The selection model gives the rows in no set order; the callers get them ascending.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ComponentDatabaseDocument::Delete() {
    const std::vector<std::size_t> selected = SelectedRows();
    if (m_db.empty() || selected.empty()) return;
    // The row numbers are already copied, so the selection can go before the rows it points to do.
    if (m_tableView) m_tableView->clearSelection();
    DeleteComponentRows(m_db, selected);
    if (m_model) m_model->Reload();
    RowsChanged(true);
}

void ComponentDatabaseDocument::Copy() {
    const std::vector<std::size_t> selected = SelectedRows();
    if (selected.empty()) return;
    QApplication::clipboard()->setText(QString::fromStdWString(CopyComponentRows(m_kind, m_db, selected)));
}

void ComponentDatabaseDocument::Cut() {
    // Copying comes first because Delete() clears the selection that Copy() reads.
    Copy();
    Delete();
}

void ComponentDatabaseDocument::Paste() {
    // Refused text causes a beep and neither a reload nor an edited mark.
    if (!PasteComponentRows(m_kind, m_db, SelectedRows(), QApplication::clipboard()->text().toStdWString())) {
        QApplication::beep();
        return;
    }
    if (m_model) m_model->Reload();
    RowsChanged(true);
}

void ComponentDatabaseDocument::SortByColumn(int column) {
    // The qualified name is needed, as inside the class the member of the same name hides the free
    // function. The new order is not marked as an edit, but a later save writes it.
    tarvex::SortByColumn(m_kind, m_db, static_cast<std::size_t>(column));
    if (m_model) m_model->Reload();
}

void ComponentDatabaseDocument::SortAndUniqueAction() {
    const bool removed = SortAndUnique(m_kind, m_db, m_lastReport);
    SortComponentRows(m_kind, m_db);
    if (m_model) m_model->Reload();
    // Only removed records count as an edit and bring up the report; a mere reordering is shown
    // but leaves the edited mark as it was.
    if (!removed) return;
    RowsChanged(true);
    platform::ShowAlert(m_lastReport);
}

bool ComponentDatabaseDocument::Save() {
    // Without a path this fails and opens no dialog; AskSaveAs() is what asks for one.
    if (FilePath().empty()) return false;
    return SaveAs(FilePath());
}

bool ComponentDatabaseDocument::SaveAs(const std::filesystem::path& target) {
    const std::wstring targetText = platform::PathText(target);
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    // Refuses a file with no write bit for owner, group or others: 0444 & 0222 is 0, while 0644
    // leaves 0200 and goes on.
    if (exists && (info.st_mode & 0222) == 0) {
        platform::ShowAlert(L"Trouble saving \"" + targetText + L"\": the file is read-only.");
        return false;
    }
    m_fileData = EncodeComponentArchive(m_kind, m_db);
    // A view into m_fileData, which must stay unchanged until the write is done.
    const std::string_view bytes(reinterpret_cast<const char*>(m_fileData.data()), m_fileData.size());
    // An existing file's permission bits are passed on, so mode 0600 is not widened to the 0644
    // that a new file gets.
    if (!ReplaceFileAtomically(target, bytes, exists ? (info.st_mode & 07777) : 0644)) {
        platform::ShowAlert(L"Trouble saving \"" + targetText + L"\".");
        return false;
    }
    // Reached only after a successful write: a failed save keeps the old path and the edited mark.
    SetSavedFilePath(std::filesystem::absolute(target));
    // A saved database has nothing left to save: closing it asks nothing.
    SetEdited(false);
    RowsChanged(false);
    return true;
}

void RegisterComponentDatabaseDocuments() {
    // The type name is given twice, as the key of the registration and as the document's own type;
    // the two must match.
    ShellDocuments::RegisterStartUpDocumentClass(
        "CAPdocument", [] { return std::make_unique<ComponentDatabaseDocument>("CAPdocument", ComponentKind::Capacitor); });
    ShellDocuments::RegisterStartUpDocumentClass(
        "INDdocument", [] { return std::make_unique<ComponentDatabaseDocument>("INDdocument", ComponentKind::Inductor); });
    ShellDocuments::RegisterStartUpDocumentClass(
        "RESdocument", [] { return std::make_unique<ComponentDatabaseDocument>("RESdocument", ComponentKind::Resistor); });
    // A model list is edited as netlist text; its extension keeps it from running.
    for (const char* type : {"BJTdocument", "DIOdocument", "MOSdocument", "JFTdocument"})
        ShellDocuments::RegisterStartUpDocumentClass(type, [] { return std::make_unique<NetlistDocument>(); });
}

} // namespace tarvex
