/*
 * Converts paths to wide text and back with QFile's name coding, working from the path's native
 * bytes rather than a locale.
 */
#include "platform/path_text.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tarvex::platform {

std::wstring PathText(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native())).toStdWString();
}

std::filesystem::path PathFromText(const std::wstring& text) {
    return std::filesystem::path(QFile::encodeName(QString::fromStdWString(text)).toStdString());
}

} // namespace tarvex::platform
