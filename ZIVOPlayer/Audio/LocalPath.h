// The file-system path of a local file's URL, in the bytes the system names it by.
#pragma once

#include <QFile>
#include <QUrl>

#include <filesystem>

namespace zivo {

inline std::filesystem::path localPath(const QUrl& url)
{
    return QFile::encodeName(url.toLocalFile()).toStdString();
}

} // namespace zivo
