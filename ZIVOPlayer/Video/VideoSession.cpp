#include "ZIVOPlayer/Video/VideoSession.h"

#include "Kordo/Base/GuiThread.h"
#include "Kordo/Base/UtilityQueue.h"
#include "Kordo/Base/VLCInstance.h"
#include "Kordo/Player/Player.h"
#include "ZIVOPlayer/Video/VideoLog.h"
#include "platform/files/RegularFile.h"
#include "platform/media/URLAsset.h"

#include <QFile>

namespace zivo {

// What the worker found out about the file: whether it is one at all, whether the platform plays it, and otherwise
// the engine instance made for it (none when it could not be made).
struct VideoSession::Examined {
    bool isRegularFile = false;
    media::URLAsset asset;
    std::shared_ptr<kordo::VLCInstance> instance;
};

VideoSession::VideoSession(QObject* parent)
    : VideoSession(media::PlayerOutputs{}, parent)
{
}

VideoSession::VideoSession(media::PlayerOutputs outputs, QObject* parent)
    : QObject(parent)
    , m_player(std::move(outputs))
{
}

VideoSession::~VideoSession()
{
    stop();
}

void VideoSession::start(const std::optional<MediaItem>& item)
{
    if (!item || m_isStopped || std::exchange(m_isStarted, true))
        return;
    m_model.setTitle(item->shownTitle());
    const std::optional<QUrl> location = m_access.open(*item);
    if (!location) {
        qCInfo(videoLog) << "The file of" << item->shownTitle() << "cannot be found";
        m_errorMessage = tr("“%1” can't be found any more. It may have been moved or deleted.").arg(item->shownTitle());
        emit errorMessageChanged();
        return;
    }
    // The file is examined, and an engine instance made when the platform cannot play it, off the GUI
    // thread; a session stopped meanwhile takes nothing of it.
    kordo::UtilityQueue::async([session = QPointer(this), location = *location] {
        Examined examined;
        // Neither player is given a pipe or a device: opening one waits for a writer that may never come.
        examined.isRegularFile = static_cast<bool>(files::RegularFile::open(QFile::encodeName(location.toLocalFile()).constData()));
        if (examined.isRegularFile)
            examined.asset = media::URLAsset::load(location.toLocalFile());
        if (examined.isRegularFile && !examined.asset.isPlayable() && !examined.asset.isStillImage()) {
            // The picture goes through memory: hardware decoding would only be tried and refused.
            QStringList arguments = kordo::VLCInstance::defaultArguments();
            arguments << QStringLiteral("--codec=avcodec,any") << QStringLiteral("--avcodec-hw=none");
            if (auto instance = kordo::VLCInstance::create(arguments))
                examined.instance = std::move(*instance);
        }
        kordo::dispatchToGuiThread([session, location, examined = std::move(examined)]() mutable {
            if (session && !session->m_isStopped)
                session->play(location, std::move(examined));
        });
    });
}

void VideoSession::play(const QUrl& location, Examined examined)
{
    const QString path = location.toLocalFile();
    // The engine would show a picture under a video's name as a still video for seconds: nothing plays.
    if (!examined.isRegularFile || examined.asset.isStillImage()) {
        qCInfo(videoLog) << path << (examined.isRegularFile ? "is a picture: refused" : "is no regular file that can be read: refused");
        m_errorMessage = tr("This file couldn't be played. It may be damaged or use a format this app can't read yet.");
        emit errorMessageChanged();
        return;
    }
    if (examined.asset.isPlayable()) {
        qCInfo(videoLog) << path << "plays through GStreamer:" << examined.asset.container();
        auto item = std::make_shared<media::PlayerItem>(location);
        m_player.replaceCurrentItem(item);
        m_model.attach(std::move(item), examined.asset, [session = QPointer(this)] {
            if (session && !session->m_isStopped)
                session->m_player.play();
        });
        return;
    }
    if (examined.asset.container().isEmpty())
        qCInfo(videoLog) << path << "plays through the engine: GStreamer cannot read it";
    else
        qCInfo(videoLog) << path << "plays through the engine: GStreamer does not take" << examined.asset.container();
    m_vlcURL = location;
    m_engineModel.setURL(location);
    emit vlcURLChanged();
    m_vlcInstance = std::move(examined.instance);
    std::shared_ptr<kordo::VLCInstance> instance = m_vlcInstance;
    if (!instance) {
        // The shared instance, on the default arguments alone, serves instead.
        if (const auto& shared = kordo::VLCInstance::shared())
            instance = *shared;
    }
    if (!instance) {
        qCWarning(videoLog) << "No engine instance plays" << path;
        return;
    }
    m_vlcPlayer = kordo::Player::create(std::move(instance));
    m_engineModel.setPlayer(m_vlcPlayer.get());
    emit vlcPlayerChanged();
}

void VideoSession::stop()
{
    m_isStopped = true;
    if (auto player = std::exchange(m_vlcPlayer, nullptr)) {
        player->stop();
        m_engineModel.setPlayer(nullptr);
        emit vlcPlayerChanged();
    }
    m_player.pause();
    m_player.replaceCurrentItem(nullptr);
    m_access.close();
}

} // namespace zivo
