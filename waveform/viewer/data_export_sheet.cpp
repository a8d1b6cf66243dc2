/*
 * Runs the export dialog from opening to the written file. OpenDataExportTool finds or makes the
 * sheet, hands it the document, fills it and then begins it; the document must be set before the
 * filling, which otherwise ends the sheet. OK gathers the choices into a request, has it checked,
 * may ask about overwriting, and writes. A refusal or a failed write shows an alert and leaves the
 * sheet open with its entries. OK and Cancel both end in Finish, which lets go of the document
 * because the sheet itself is kept for later openings.
 */
#include "waveform/viewer/data_export_sheet.h"

#include "engine/core/file_utils.h"
#include "platform/alerts.h"
#include "platform/platform_painting.h"
#include "platform/sheets.h"
#include "waveform/data/data_export.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/plot/plot_view_model.h"
#include "waveform/viewer/waveform_document.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QString>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace tarvex {

namespace {

constexpr const wchar_t* kWouldOverwrite = L"There already is a file by that name.  It would be overwritten.";
constexpr const wchar_t* kBrowseMessage = L"Specifiy File for ASCII exported waveform data.";

// Blanks around the path are dropped, so a field of spaces counts as empty.
std::wstring StrippedText(const QLineEdit* field) { return field->text().trimmed().toStdWString(); }

} // namespace

// Builds the widgets once; what depends on the document is filled in later by UpdateGUIfromData.
DataExportTool::DataExportTool(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dataExportSheet"));
    setWindowTitle(QStringLiteral("Export Waveform Data"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select Waveforms to Export:"), this));
    m_collection = new QListWidget(this);
    m_collection->setObjectName(QStringLiteral("exportNames"));
    m_collection->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_collection->setViewMode(QListView::IconMode);
    m_collection->setFlow(QListView::LeftToRight);
    m_collection->setWrapping(true);
    m_collection->setResizeMode(QListView::Adjust);
    // Static keeps the user from dragging names about in icon mode.
    m_collection->setMovement(QListView::Static);
    layout->addWidget(m_collection, 1);

    auto* formatRow = new QHBoxLayout;
    m_formatLabel = new QLabel(QStringLiteral("Complex Number Format:"), this);
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("exportFormat"));
    // The order of these entries matters: OnOK takes index 0 as polar.
    m_format->addItem(QStringLiteral("Polar: (dB,deg)"));
    m_format->addItem(QStringLiteral("Cartesian: re,im"));
    formatRow->addWidget(m_formatLabel);
    formatRow->addWidget(m_format, 1);
    layout->addLayout(formatRow);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Output File:"), this));
    m_fileField = new QLineEdit(this);
    m_fileField->setObjectName(QStringLiteral("exportFile"));
    auto* browse = new QPushButton(QStringLiteral("Browse..."), this);
    browse->setObjectName(QStringLiteral("exportBrowse"));
    // An auto-default button with the focus would take the Enter key; switched off here and for
    // Cancel, Enter stays with OK.
    browse->setAutoDefault(false);
    fileRow->addWidget(m_fileField, 1);
    fileRow->addWidget(browse);
    layout->addLayout(fileRow);

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    m_OKbutton = new QPushButton(QStringLiteral("OK"), this);
    m_OKbutton->setObjectName(QStringLiteral("exportOK"));
    m_OKbutton->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_OKbutton);
    layout->addLayout(buttons);
    resize(520, 380);
    // Fixes the size just set, 520 by 380, as the smallest one.
    setMinimumSize(size());

    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    // The button as sender is neither null nor the sheet, so this way includes the overwrite
    // question.
    connect(m_OKbutton, &QPushButton::clicked, this, [this] { OnOK(m_OKbutton); });
    // A double click only selects here: it sends OK without a sender.
    connect(m_collection, &QListWidget::itemDoubleClicked, this, [this] { OnOK(nullptr); });
}

CRawSimDataSet* DataExportTool::DataSet() const { return m_document ? m_document->DataSet() : nullptr; }

void DataExportTool::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The pointer jumps to OK at the first show after a filling; the flag stops further show
    // events of the same opening from moving it again.
    if (!m_mouseAutoPositioned) {
        AutoWarpMouseToCentre(*m_OKbutton);
        m_mouseAutoPositioned = true;
    }
}

// Resets the path, the list and the selection for each opening. The complex format keeps its last
// choice, since the sheet is reused and the box is not reset here.
void DataExportTool::UpdateGUIfromData() {
    CRawSimDataSet* set = DataSet();
    if (!set) {
        OnCancel();
        return;
    }
    m_mouseAutoPositioned = false;
    m_fileField->setText(QString::fromStdWString(DefaultExportPath(set->m_path)));
    const bool complex = set->IsComplex();
    m_formatLabel->setVisible(complex);
    m_format->setVisible(complex);
    // The list must be rebuilt before selecting, because the selection is set on its items.
    UpdateCollection();
    SetInitialSelections();
}

// Lists the view's expressions first, then the data set's variables from index 1 on, leaving out
// those without a name. Without variables the list stays empty.
void DataExportTool::UpdateCollection() {
    m_collection->clear();
    CRawSimDataSet* set = DataSet();
    if (!set || !set->m_vars || set->m_nVariables == 0) return;
    std::vector<std::wstring> names = m_document->Model().NonDataFileExpressions();
    for (std::uint32_t k = 1; k < set->m_nVariables; ++k)
        if (set->m_vars[k].m_name) names.emplace_back(set->m_vars[k].m_name);
    const QFontMetrics metrics(font());
    // Starting values give the smallest cell. All names share one cell size: a widest name of 84
    // pixels and a text height of 16 give a grid of 94 by 21.
    int w = 50, h = 13;
    for (const std::wstring& name : names) {
        const QString text = QString::fromStdWString(name);
        m_collection->addItem(text);
        w = std::max(w, metrics.horizontalAdvance(text));
        h = std::max(h, metrics.height());
    }
    m_collection->setGridSize(QSize(w + 10, h + 5));
}

// Preselects what is plotted in some pane. The item's text is the key, so it must remain the exact
// name.
void DataExportTool::SetInitialSelections() {
    if (!m_document) return;
    for (int k = 0; k < m_collection->count(); ++k) {
        QListWidgetItem* item = m_collection->item(k);
        item->setSelected(m_document->Model().IsPlottedInAnyPane(item->text().toStdWString().c_str()));
    }
}

std::vector<std::wstring> DataExportTool::ListedNames() const {
    std::vector<std::wstring> names;
    for (int k = 0; k < m_collection->count(); ++k)
        names.push_back(m_collection->item(k)->text().toStdWString());
    return names;
}

// Names come in list order, whatever order they were clicked in.
std::vector<std::wstring> DataExportTool::SelectedNames() const {
    std::vector<std::wstring> names;
    for (int k = 0; k < m_collection->count(); ++k)
        if (m_collection->item(k)->isSelected()) names.push_back(m_collection->item(k)->text().toStdWString());
    return names;
}

// The box is kept after its answer, so its being visible, not its existence, tells whether the
// question is open.
QMessageBox* DataExportTool::PendingQuestion() const {
    return m_theVerifyWantBUSed && m_theVerifyWantBUSed->isVisible() ? m_theVerifyWantBUSed : nullptr;
}

void DataExportTool::OnBrowse() {
    std::wstring path = StrippedText(m_fileField);
    // With an empty field the panel starts from the default export path.
    if (path.empty() && DataSet()) path = DefaultExportPath(DataSet()->m_path);
    const QFileInfo info(QString::fromStdWString(path));
    auto* panel = new QFileDialog(this, QString::fromStdWString(kBrowseMessage), info.absolutePath());
    panel->setObjectName(QStringLiteral("exportFilePanel"));
    // The panel is made anew for each Browse and deletes itself when closed.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    // OK asks before it overwrites; the panel only names the file.
    panel->setOption(QFileDialog::DontConfirmOverwrite);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->selectFile(info.fileName());
    // The field changes when a file is accepted; cancelling the panel leaves it as it was.
    connect(panel, &QFileDialog::fileSelected, this, [this](const QString& file) {
        if (!file.isEmpty()) m_fileField->setText(file);
    });
    platform::BeginSheet(panel, this, nullptr);
}

// After a Yes this runs again from the top, so the fields are read and the request is checked a
// second time before writing.
void DataExportTool::OnOK(const QObject* sender) {
    if (!sender) return;
    CRawSimDataSet* set = DataSet();
    if (m_collection->count() == 0 || !set) {
        Finish(1);
        return;
    }
    DataExportRequest request;
    request.names = SelectedNames();
    request.path = StrippedText(m_fileField);
    // Read for real data too, although the box is hidden then.
    request.polar = m_format->currentIndex() == 0;
    request.stepInfo = set->IsStepped() ? set->m_stepInfo : nullptr;
    std::wstring target;
    // An empty text means the request was accepted; `target` then holds the path used from here
    // on.
    if (std::wstring refused = CheckDataExportRequest(request, &target); !refused.empty()) {
        platform::ShowAlert(refused);
        return;
    }
    std::error_code ec;
    // The sender is tested first, so a Yes does not lead to the same question again. With an
    // error_code, exists() reports trouble without throwing.
    if (sender != this && std::filesystem::exists(std::filesystem::path(WideToNarrowStatic(target.c_str())), ec)) {
        if (!m_theVerifyWantBUSed) {
            m_theVerifyWantBUSed = new QMessageBox(QMessageBox::Question, QStringLiteral("Tarvex"),
                                                   QString::fromStdWString(kWouldOverwrite),
                                                   QMessageBox::Yes | QMessageBox::No, this);
            m_theVerifyWantBUSed->setObjectName(QStringLiteral("exportOverwriteQuestion"));
        }
        platform::BeginSheet(m_theVerifyWantBUSed, this, [this](int code) {
            // Any other answer leaves the sheet open, so the user can change the name.
            if (code == QMessageBox::Yes) OnOK(this);
        });
        return;
    }
    // Writes to the very path that was tested for existence, not to the text as typed.
    request.path = target;
    if (std::wstring failed = WriteDataExport(set, request); !failed.empty()) {
        platform::ShowAlert(failed);
        return;
    }
    Finish(1);
}

void DataExportTool::OnCancel() { Finish(0); }

void DataExportTool::Finish(int code) {
    // Until the next SetDocument, DataSet() gives null, so the kept sheet holds no pointer to a
    // document that may go away.
    m_document = nullptr;
    platform::EndSheet(this, code);
}

// Without data no sheet is made and `done` gets 0 at once. `done` may be empty here.
void OpenDataExportTool(QWidget* window, WaveformDocument& document, std::function<void(int code)> done) {
    if (!document.DataSet()) {
        if (done) done(0);
        return;
    }
    // One sheet per window, kept for the next opening (one for the application without a window).
    static DataExportTool* s_windowless = nullptr;
    // Direct children only, so a sheet belonging to a window nested in this one is not picked up.
    DataExportTool* tool = window ? window->findChild<DataExportTool*>(QStringLiteral("dataExportSheet"),
                                                                       Qt::FindDirectChildrenOnly)
                                  : s_windowless;
    // The window becomes the parent and so deletes the sheet with itself.
    if (!tool) tool = new DataExportTool(window);
    if (!window) s_windowless = tool;
    tool->SetDocument(&document);
    tool->UpdateGUIfromData();
    platform::BeginSheet(tool, window, std::move(done));
}

} // namespace tarvex
