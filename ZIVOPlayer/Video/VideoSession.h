// The playback of one video item in the "video" window. Starting opens the file and asks the platform
// whether it can play it: if so the platform player plays it (driven by `model`), otherwise the engine
// path is taken, where `engineModel` plays `vlcURL` on `vlcPlayer` once its picture is shown. A
// file that cannot be found, or a picture under a video's name, shows `errorMessage` instead. A session
// serves one item and ends with `stop`, after which nothing it started goes on.
#pragma once

// Qt first: moc reads this header.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "ZIVOPlayer/Core/MediaAccess.h"
#include "ZIVOPlayer/Core/MediaItem.h"
#include "ZIVOPlayer/Video/AVVideoModel.h"
#include "ZIVOPlayer/Video/VLCVideoModel.h"
#include "platform/media/MediaPlayer.h"

#include <memory>
#include <optional>

namespace kordo {
class Player;
class VLCInstance;
} // namespace kordo

namespace zivo::media {
class URLAsset;
} // namespace zivo::media

namespace zivo {

class VideoSession : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(kordo::Player* vlcPlayer READ vlcPlayer NOTIFY vlcPlayerChanged)
    Q_PROPERTY(QUrl vlcURL READ vlcURL NOTIFY vlcURLChanged)
    Q_PROPERTY(zivo::AVVideoModel* model READ model CONSTANT)
    Q_PROPERTY(zivo::VLCVideoModel* engineModel READ engineModel CONSTANT)

public:
    explicit VideoSession(QObject* parent = nullptr);
    // The platform player plays into `outputs` (tests, benchmarks).
    explicit VideoSession(media::PlayerOutputs outputs, QObject* parent = nullptr);
    ~VideoSession() override;

    // Null unless the file could not be found, or is a picture.
    const QString& errorMessage() const { return m_errorMessage; }
    kordo::Player* vlcPlayer() const { return m_vlcPlayer.get(); }
    const QUrl& vlcURL() const { return m_vlcURL; }
    AVVideoModel* model() { return &m_model; }
    // Follows `vlcPlayer` and `vlcURL`.
    VLCVideoModel* engineModel() { return &m_engineModel; }
    media::MediaPlayer& player() { return m_player; }

    // Once per session, and only with an item; returns before the file has been examined.
    Q_INVOKABLE void start(const std::optional<zivo::MediaItem>& item);
    // Ends playback on either path and closes the file; safe to call again.
    Q_INVOKABLE void stop();

signals:
    void errorMessageChanged();
    void vlcPlayerChanged();
    void vlcURLChanged();

private:
    struct Examined;

    void play(const QUrl& location, Examined examined);

    media::MediaPlayer m_player;
    AVVideoModel m_model{m_player};
    MediaAccess m_access;
    QString m_errorMessage;
    QUrl m_vlcURL;
    std::shared_ptr<kordo::VLCInstance> m_vlcInstance;
    std::shared_ptr<kordo::Player> m_vlcPlayer;
    VLCVideoModel m_engineModel;
    bool m_isStarted = false;
    bool m_isStopped = false;
};

} // namespace zivo
