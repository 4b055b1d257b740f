// Gives a test its own preferences, data, Documents and cache folders, so nothing of the user's is read
// or written. Create it before anything that reads them.
#pragma once

#include <QSettings>
#include <QTemporaryDir>

namespace zivo::test {

class UserFolders {
public:
    UserFolders()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_root.filePath("config"));
        qputenv("ZIVO_DATA_DIR", m_root.filePath("data").toUtf8());
        qputenv("ZIVO_DOCUMENTS_DIR", m_root.filePath("documents").toUtf8());
        qputenv("ZIVO_CACHE_DIR", m_root.filePath("cache").toUtf8());
    }

    // Where the library's files are stored.
    QString dataFolder() const { return m_root.filePath("data"); }

    // Where copies named by an item's local name lie; it does not exist until made.
    QString documentsFolder() const { return m_root.filePath("documents"); }

    // The file the program's preferences are stored in.
    QString preferencesFile() const { return m_root.filePath("config/ZIVO Systems/ZIVO Player.conf"); }

private:
    QTemporaryDir m_root;
};

} // namespace zivo::test
