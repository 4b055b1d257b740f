// Gives a test its own preferences, data and Documents folders, so nothing of the user's is read or
// written. Create it before anything that reads them.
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
    }

    // Where the library's files are stored.
    QString dataFolder() const { return m_root.filePath("data"); }

    // The file the program's preferences are stored in.
    QString preferencesFile() const { return m_root.filePath("config/ZIVO Systems/ZIVO Player.conf"); }

private:
    QTemporaryDir m_root;
};

} // namespace zivo::test
