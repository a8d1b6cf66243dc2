/*
 * Builds Qt file dialogs, opens them as sheets and passes the picked path to a callback. Both
 * panels start from NewFilePanel and finish in BeginSheet. The open panel narrows its list with a
 * proxy model that asks OpenPanelOffers about each file, while the save panel uses a name filter
 * and a default suffix.
 */
#include "platform/file_panels.h"

#include "platform/path_text.h"
#include "platform/sheets.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QString>

#include <strings.h>

#include <utility>

namespace tarvex::platform {

namespace {

// Hides the files that the panel does not offer; folders stay.
class OpenPanelTypeFilter : public QSortFilterProxyModel {
public:
    OpenPanelTypeFilter(std::vector<std::string> extensions, QObject* parent)
        : QSortFilterProxyModel(parent), m_extensions(std::move(extensions)) {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        // With any other source model there is no path to judge, so every row stays.
        if (!files) return true;
        const QModelIndex index = files->index(row, 0, parent);
        if (files->isDir(index)) return true;
        return OpenPanelOffers(files->filePath(index).toStdString(), m_extensions);
    }

private:
    std::vector<std::string> m_extensions;
};

// A panel the toolkit draws itself, so that it opens as a sheet on the window
// and keeps its object name, freed when it closes.
QFileDialog* NewFilePanel(QWidget* window, const std::wstring& message, const QString& folder, const char* objectName) {
    auto* panel = new QFileDialog(window, QString::fromStdWString(message), folder);
    panel->setObjectName(QString::fromLatin1(objectName));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // The proxy model of the open panel also depends on this: QFileDialog applies one only to the
    // dialog it draws itself.
    panel->setOption(QFileDialog::DontUseNativeDialog);
    return panel;
}

} // namespace

bool OpenPanelOffers(const std::filesystem::path& path, const std::vector<std::string>& extensions) {
    if (extensions.empty()) return true;
    const std::string name = path.filename().string();
    // Only the last dot counts: "a.tar.gz" has the extension "gz", and ".profile" has "profile".
    // "notes." has a dot but an empty extension, so neither "" nor a named extension matches it.
    const std::size_t dot = name.find_last_of('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (const std::string& allowed : extensions) {
        if (allowed.empty() ? dot == std::string::npos
                            : dot != std::string::npos && ::strcasecmp(allowed.c_str(), extension.c_str()) == 0)
            return true;
    }
    return false;
}

void BeginOpenPanel(QWidget* window, const std::wstring& message, const std::vector<std::string>& extensions,
                    std::function<void(const std::filesystem::path& path)> chosen, const std::filesystem::path& folder,
                    const std::wstring& name) {
    QFileDialog* panel = NewFilePanel(
        window, message, folder.empty() ? QDir::currentPath() : QString::fromStdWString(PathText(folder)), kOpenPanelName);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    // The panel is the filter's parent, so the filter is freed with it.
    if (!extensions.empty()) panel->setProxyModel(new OpenPanelTypeFilter(extensions, panel));
    if (!name.empty()) panel->selectFile(QString::fromStdWString(name));
    // The callback is moved into the connection, whose context is the panel; it therefore stays
    // alive after this function returns and goes when the panel is deleted.
    QObject::connect(panel, &QFileDialog::fileSelected, panel, [chosen = std::move(chosen)](const QString& file) {
        if (chosen && !file.isEmpty()) chosen(std::filesystem::path(file.toStdString()));
    });
    BeginSheet(panel, window, nullptr);
}

void BeginSavePanel(QWidget* window, const std::wstring& message, const std::filesystem::path& suggested,
                    const std::wstring& typeName, const std::string& extension,
                    std::function<void(const std::filesystem::path& path)> chosen, const char* objectName) {
    QFileDialog* panel = NewFilePanel(window, message, QString(), objectName);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    const QString suffix = QString::fromStdString(extension);
    // `extension` comes without its dot: "Log" and "log" give "Log (*.log)". Both places are
    // filled in a single arg call, so a "%2" inside the type name is not replaced.
    panel->setNameFilter(QStringLiteral("%1 (*.%2)").arg(QString::fromStdWString(typeName), suffix));
    panel->setDefaultSuffix(suffix);
    // For an absolute path selectFile also moves the panel to that folder, which is why no
    // starting folder is passed above.
    if (!suggested.empty()) panel->selectFile(QString::fromStdWString(PathText(suggested)));
    QObject::connect(panel, &QFileDialog::fileSelected, panel, [chosen = std::move(chosen)](const QString& file) {
        if (chosen && !file.isEmpty()) chosen(PathFromText(file.toStdWString()));
    });
    BeginSheet(panel, window, nullptr);
}

} // namespace tarvex::platform
