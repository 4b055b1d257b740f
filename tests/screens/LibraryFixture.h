// The player with its library in temporary folders and an audio output that plays into nothing,
// files of the user's to import, and a library screen's model over the player's parts.
#pragma once

#include "ZIVOPlayer/App/ZIVOPlayerApp.h"
#include "ZIVOPlayer/Screens/LibraryScreenModel.h"

#include "tests/app/UserFolders.h"
#include "tests/screens/ScreenTest.h"
#include "tests/support/CheckedModel.h"

#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <optional>
#include <string>

namespace zivo::test {

class LibraryFixture : public ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Tests that reach the session bus start one of their own first.
    virtual bool wantsSessionBus() const { return false; }

    // Builds the player anew over what is stored now; the library screen's model below follows.
    void makeApp();

    // A file of the user's below their folder (parent folders made as needed): a copy of a generated
    // media file, or a few bytes when none is named (enough for the library, which classifies by name).
    QUrl userFile(const QString& relativePath, const std::string& fixture = {}) const;
    QUrl userFolder(const QString& relativePath) const;
    QString documentsPath(const QString& name) const;

    MediaLibrary& library() const { return m_app->library(); }
    AudioPlayerEngine& engine() const { return m_app->audioEngine(); }
    ZIVOPlayerApp& app() const { return *m_app; }
    // The library's newest item of that display name.
    MediaItem item(const QString& displayName) const;
    QStringList visibleNames() const;

    UserFolders m_folders;
    QTemporaryDir m_user;
    std::unique_ptr<ZIVOPlayerApp> m_app;
    std::optional<LibraryScreenModel> m_libraryScreenModel;
    // The model's item and playlist rows, under Qt's model tester for the whole test.
    std::optional<CheckedModel> m_checkedRows;
    std::optional<CheckedModel> m_checkedPlaylistRows;
};

} // namespace zivo::test
