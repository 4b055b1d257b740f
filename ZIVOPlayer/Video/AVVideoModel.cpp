/*
 * Keeps a cached copy of the player's position, length, play state and tracks, and signals only
 * when a cached value really changes. Player events and the periodic observer feed the cache;
 * requests go to the player or the tap. Seeks and track choices also refresh the cache at once,
 * while the play state follows only from the player's status. Sound outputs are listed on a worker
 * queue and shown back on the GUI thread.
 */
#include "ZIVOPlayer/Video/AVVideoModel.h"

#include "Kordo/Base/GuiThread.h"
#include "Kordo/Base/UtilityQueue.h"
#include "platform/media/URLAsset.h"

#include <QPointer>

#include <chrono>
#include <cmath>

namespace zivo {

namespace {

using media::MediaCharacteristic;

QList<TrackOption> optionsOf(const media::MediaPlayer& player, MediaCharacteristic characteristic)
{
    // An empty optional equals no index, so without a selection no option is marked.
    const std::optional<int> selected = player.selectedOption(characteristic);
    QList<TrackOption> options;
    for (const media::MediaSelectionOption& option : player.options(characteristic))
        options.append({option.index, option.displayName, selected == option.index});
    return options;
}

// Whether `field` changed.
template <typename T>
bool update(T& field, T value)
{
    // NaN is unequal to itself and would count as a change every time, so callers replace or drop
    // non-finite seconds first.
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

} // namespace

AVVideoModel::AVVideoModel(media::MediaPlayer& player, QObject* parent)
    : VideoModel(parent)
    , m_player(player)
{
    using namespace std::chrono_literals;
    m_player.addPeriodicTimeObserver(250ms, this, [this](double seconds) { tick(seconds); });
    const auto followStatus = [this] {
        setIsPlaying(m_player.timeControlStatus() != media::TimeControlStatus::paused);
    };
    connect(&m_player, &media::MediaPlayer::timeControlStatusChanged, this, followStatus);
    connect(&m_player, &media::MediaPlayer::mediaSelectionChanged, this, &AVVideoModel::refreshTracks);
    // The signal reports only later changes; this takes over the status the player already has.
    // Any status but paused counts as playing.
    followStatus();
}

void AVVideoModel::tick(double seconds)
{
    setCurrentSeconds(std::isfinite(seconds) && seconds >= 0 ? seconds : 0);
    // Fallback for an asset that gave no usable length: asks the player on each tick until a
    // length other than 0 is known.
    if (m_totalSeconds == 0 && m_player.currentItem()) {
        const double duration = m_player.currentItemDuration();
        if (std::isfinite(duration))
            setTotalSeconds(duration);
    }
}

void AVVideoModel::attach(std::shared_ptr<media::PlayerItem> item, const media::URLAsset& asset, std::function<void()> done)
{
    // Stored before whenReady, because refreshTracks does nothing while m_item is null.
    m_item = std::move(item);
    if (asset.duration() && std::isfinite(*asset.duration()))
        setTotalSeconds(*asset.duration());
    m_tap->attach(*m_item, asset);
    // The refresh comes before done, so that done finds the new tracks in place.
    m_player.whenReady(this, [this, done = std::move(done)](bool) {
        refreshTracks();
        done();
    });
}

void AVVideoModel::refreshTracks()
{
    if (!m_item)
        return;
    bool changed = update(m_audioTracks, optionsOf(m_player, MediaCharacteristic::audible));
    // |= rather than || runs each update even when an earlier one found a change. The next line
    // needs the new subtitle list; an empty list counts as off.
    changed |= update(m_subtitleTracks, optionsOf(m_player, MediaCharacteristic::legible));
    changed |= update(m_subtitlesOff, std::ranges::none_of(m_subtitleTracks, &TrackOption::isSelected));
    if (changed)
        emit tracksChanged();
}

void AVVideoModel::togglePlay()
{
    if (m_isPlaying) {
        m_player.pause();
        return;
    }
    // At the end, play starts again from the beginning.
    if (isAtEnd()) {
        m_player.seek(0);
        // Shows 0 now instead of waiting for the next tick. With a length of 60 the restart
        // applies from 59.7 on.
        setCurrentSeconds(0);
    }
    m_player.play();
}

void AVVideoModel::seek(double seconds)
{
    const double target = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    m_player.seek(target);
    setCurrentSeconds(target);
}

void AVVideoModel::selectAudioTrack(int id)
{
    if (!m_item || m_audioTracks.isEmpty())
        return;
    m_player.select(MediaCharacteristic::audible, id);
    refreshTracks();
}

void AVVideoModel::selectSubtitleTrack(int id)
{
    if (!m_item || m_subtitleTracks.isEmpty())
        return;
    // A negative id switches subtitles off.
    m_player.select(MediaCharacteristic::legible, id < 0 ? std::nullopt : std::optional(id));
    refreshTracks();
}

void AVVideoModel::applyVolume(double volume)
{
    m_tap->setWantedGain(float(volume));
}

void AVVideoModel::applySpeed(double speed)
{
    m_player.setDefaultRate(float(speed));
    if (m_isPlaying)
        m_player.setRate(float(speed));
}

void AVVideoModel::applyEqualizer(double low, double mid, double high)
{
    m_tap->setWantedBands(low, mid, high);
}

void AVVideoModel::refreshAudioOutputs()
{
    // The model may be gone before the list is ready, so only a QPointer travels along, and it is
    // tested on the GUI thread.
    kordo::UtilityQueue::async([model = QPointer(this)] {
        auto devices = media::audioOutputDevices();
        kordo::dispatchToGuiThread([model, devices = std::move(devices)]() mutable {
            if (model)
                model->showAudioOutputs(std::move(devices));
        });
    });
}

// The first entry is the server's own choice; the devices follow.
void AVVideoModel::showAudioOutputs(QList<media::AudioOutputDevice> devices)
{
    m_outputDevices = std::move(devices);
    m_outputDevices.prepend({QString(), tr("Default Output")});
    const QString current = m_player.audioOutputDevice();
    QList<TrackOption> outputs;
    // An output's id is its position in m_outputDevices, which selectAudioOutput uses as the
    // index.
    for (int index = 0; index < m_outputDevices.size(); ++index)
        outputs.append({index, m_outputDevices[index].name, m_outputDevices[index].id == current});
    if (update(m_audioOutputs, std::move(outputs)))
        emit audioOutputsChanged();
}

void AVVideoModel::selectAudioOutput(int id)
{
    if (id < 0 || id >= m_outputDevices.size())
        return;
    m_player.setAudioOutputDevice(m_outputDevices[id].id);
    // Drops entry 0, because showAudioOutputs prepends it again: from default, A, B it passes A,
    // B.
    showAudioOutputs(m_outputDevices.mid(1));
}

void AVVideoModel::setCurrentSeconds(double seconds)
{
    if (update(m_currentSeconds, seconds))
        emit timeChanged();
}

void AVVideoModel::setTotalSeconds(double seconds)
{
    if (update(m_totalSeconds, seconds))
        emit timeChanged();
}

void AVVideoModel::setIsPlaying(bool playing)
{
    if (update(m_isPlaying, playing))
        emit playbackChanged();
}

} // namespace zivo
