// The cover pictures the system's now-playing display reads by address: written once per picture under
// the cache folder, the newest few kept. Writes files: call it off the GUI thread; safe from several
// threads at once.
#pragma once

#include <QByteArray>
#include <QUrl>

#include <optional>

namespace zivo {

class NowPlayingArtworkFiles {
public:
    static constexpr int keptFiles = 16;

    // The file's address; nothing when there is no cache folder or it cannot be written.
    static std::optional<QUrl> store(const QByteArray& encodedPicture);
};

} // namespace zivo
