// A fresh data folder, Documents folder and folder of user files for each library test.
#pragma once

#include "ZIVOPlayer/App/AppLanguage.h"
#include "ZIVOPlayer/Core/MediaItem.h"
#include "ZIVOPlayer/Store/MediaLibrary.h"
#include "ZIVOPlayer/Core/Playlist.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure output for texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace zivo::test {

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString dataPath(const QString& name) const;
    QString documentsPath(const QString& name) const;
    QString userPath(const QString& relativePath) const;

    // A file of the user's below the user folder (parent folders made as needed); returns its URL.
    QUrl makeUserFile(const QString& relativePath, const QByteArray& content = "data") const;
    QUrl makeDocumentsFile(const QString& name) const;

    void writeStoredItems(const QList<MediaItem>& items) const;
    void writeStoredPlaylists(const QList<Playlist>& playlists) const;
    void writeDataFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readDataFile(const QString& name) const;

    // Overwrites a data file with a marker, so that a later check tells whether the library rewrote it.
    void markDataFile(const QString& name) const;
    bool isMarked(const QString& name) const;

    // An item that refers to a user file by bookmark, as an import makes it.
    MediaItem bookmarkedItem(const QUrl& file, MediaKind kind = MediaKind::audio) const;
    static MediaItem localItem(const QString& localName, MediaKind kind = MediaKind::audio);

    QTemporaryDir m_root;
};

QList<QString> displayNames(const QList<MediaItem>& items);

// The interface's texts in one language while it lives, installed as the program installs them at its start.
class InterfaceTexts {
public:
    explicit InterfaceTexts(AppLanguage language);
    ~InterfaceTexts();
    InterfaceTexts(const InterfaceTexts&) = delete;
    InterfaceTexts& operator=(const InterfaceTexts&) = delete;

    bool installed() const { return m_installed; }

private:
    QTranslator m_translator;
    bool m_installed;
};

// An audio file whose path the program cannot hold: named by bytes that are not UTF-8, or lying deeper than the
// system's path limit (in folders whose own paths are within it). Removed with the object, by its bytes.
class FileOutOfReach {
public:
    enum class Reason { undecodableName, pathBeyondLimit };

    FileOutOfReach(const QString& folder, Reason reason, int number = 0);
    ~FileOutOfReach();
    FileOutOfReach(const FileOutOfReach&) = delete;
    FileOutOfReach& operator=(const FileOutOfReach&) = delete;

    bool made() const { return m_made; }

private:
    int m_folder = -1;
    QByteArray m_name;
    bool m_made = false;
};

} // namespace zivo::test
