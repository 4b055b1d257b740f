/*
 * Keeps the current track and controls and mirrors them to D-Bus clients. A worker makes first
 * contact with the bus, then offerOnBus() runs on the application's thread, exports the object and
 * asks for the name. The setters take a snapshot of the announced properties, store the new value
 * and send just the differences, once the object is registered. Commands travel the other way, as
 * signals the player adaptor emits on this object.
 */
#include "platform/now-playing/NowPlayingCenter.h"

#include "platform/now-playing/MprisPlayerAdaptor.h"
#include "platform/now-playing/MprisRootAdaptor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace zivo::nowplaying {

namespace {

const QString objectPath = u"/org/mpris/MediaPlayer2"_s;
const QString playerInterface = u"org.mpris.MediaPlayer2.Player"_s;
const QString noTrack = u"/org/mpris/MediaPlayer2/TrackList/NoTrack"_s;

// Seconds as the whole microseconds MPRIS counts in; what no 64-bit count holds is held to its end.
qint64 microseconds(double seconds)
{
    // Written as a negation so that NaN, which fails any comparison, also gives 0.
    if (!(seconds > 0))
        return 0;
    // 1.5 becomes 1,500,000. The cap gives 9.2e18, just below the 64-bit limit of about 9.22e18,
    // so even infinity converts to a defined value.
    return std::llround(std::min(seconds, 9.2e12) * 1e6);
}

// Without an address or the user's bus socket there is no session bus; the bus library would otherwise
// try to start one of its own for an X11 display.
bool sessionBusConfigured()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + u"/bus"_s);
}

// Addressed to the bus daemon itself, which hands out and takes back names.
QDBusMessage busCall(const QString& method, const QVariantList& arguments)
{
    auto call = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                               u"org.freedesktop.DBus"_s, method);
    call.setArguments(arguments);
    return call;
}

} // namespace

NowPlayingCenter::NowPlayingCenter(const QString& name, const QString& identity, QObject* parent)
    : QObject(parent), m_serviceName(u"org.mpris.MediaPlayer2."_s + name), m_identity(identity)
{
    // Both adaptors must exist before offerOnBus() exports what is attached to this object. Qt
    // deletes them with it.
    new MprisRootAdaptor(*this);
    m_player = new MprisPlayerAdaptor(*this);
    // Connecting to the bus waits for it: that happens on a worker, the rest here once it answered.
    if (!QCoreApplication::instance())
        return;
    // The center may be destroyed while the worker waits, hence the guarded pointer. It is
    // examined back on the application's thread, and the call is posted to the application object
    // because the center may no longer be there to receive it.
    m_busReach.async([center = QPointer(this)] {
        const bool connected = sessionBusConfigured() && QDBusConnection::sessionBus().isConnected();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [center, connected] {
                if (center && connected)
                    center->offerOnBus();
            },
            Qt::QueuedConnection);
    });
}

NowPlayingCenter::~NowPlayingCenter()
{
    // Nothing was exported, so there is nothing to take back, and the bus is left alone: a first
    // call to sessionBus() would connect and could block.
    if (!m_objectRegistered)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(objectPath);
    // Sent without waiting for an answer, and just when the name was really obtained.
    if (m_onBus)
        bus.asyncCall(busCall(u"ReleaseName"_s, {m_serviceName}));
}

void NowPlayingCenter::offerOnBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Exported before the name is requested, so that a client that sees the name appear finds the
    // object behind it.
    if (!bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors))
        return;
    m_objectRegistered = true;
    // Another program (or another instance) may own the name: this one then stays off the bus.
    constexpr uint doNotQueue = 4;
    // As a child of the center the watcher goes with it, so a late answer cannot reach a destroyed
    // object.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(busCall(u"RequestName"_s, {m_serviceName, doNotQueue})), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answered) {
        constexpr uint primaryOwner = 1;
        constexpr uint alreadyOwner = 4;
        const QDBusPendingReply<uint> reply = *answered;
        answered->deleteLater();
        // Only the two codes that mean the name is ours count as success; a name owned elsewhere
        // is answered with 3.
        if (reply.isError() || (reply.value() != primaryOwner && reply.value() != alreadyOwner))
            return;
        m_onBus = true;
        emit isOnBusChanged();
    });
}

void NowPlayingCenter::setNowPlayingInfo(const std::optional<NowPlayingInfo>& info)
{
    // Taken before the assignment, which overwrites the old values. Elapsed time is not among
    // them, so an update that changes nothing else sends no signal.
    const QVariantMap before = announcedProperties();
    m_info = info;
    announcePropertyChanges(before);
}

void NowPlayingCenter::setControls(const PlayerControls& controls)
{
    const QVariantMap before = announcedProperties();
    m_controls = controls;
    announcePropertyChanges(before);
}

void NowPlayingCenter::setElapsedTimeSource(std::function<double()> source)
{
    // An empty function brings back the elapsed time stored with the track.
    m_elapsedTimeSource = std::move(source);
}

void NowPlayingCenter::announceSeek(double elapsed)
{
    // Clients assume that the position advances steadily at the current rate, so a jump has to be
    // told; 12.5 s goes out as 12,500,000.
    emit m_player->Seeked(microseconds(elapsed));
}

QString NowPlayingCenter::playbackStatus() const
{
    switch (m_info ? m_info->status : PlaybackStatus::stopped) {
    case PlaybackStatus::playing:
        return u"Playing"_s;
    case PlaybackStatus::paused:
        return u"Paused"_s;
    case PlaybackStatus::stopped:
        break;
    }
    return u"Stopped"_s;
}

// Gives 1, normal speed, without a track and for a rate that is zero, negative or not finite.
double NowPlayingCenter::rate() const
{
    // Clients may not be told 0: a pause shows in the playback status.
    if (!m_info || !std::isfinite(m_info->rate) || m_info->rate <= 0)
        return 1;
    return m_info->rate;
}

QString NowPlayingCenter::trackObjectPath() const
{
    // The ID becomes part of a D-Bus object path, so it must keep to letters, digits and
    // underscores.
    return m_info ? u"/org/zivoplayer/track/"_s + m_info->trackID : noTrack;
}

QVariantMap NowPlayingCenter::metadata() const
{
    if (!m_info)
        return {};
    // The wrapped values keep their D-Bus types: an object path, not a string, and a 64-bit
    // length.
    QVariantMap metadata{
        {u"mpris:trackid"_s, QVariant::fromValue(QDBusObjectPath(trackObjectPath()))},
        {u"mpris:length"_s, QVariant::fromValue(microseconds(m_info->duration))},
        {u"xesam:title"_s, m_info->title},
    };
    // MPRIS expects a list of artists even for one name. An absent artist or artwork leaves its
    // key out.
    if (m_info->artist)
        metadata.insert(u"xesam:artist"_s, QStringList{*m_info->artist});
    if (m_info->artworkURL)
        metadata.insert(u"mpris:artUrl"_s, m_info->artworkURL->toString());
    return metadata;
}

qint64 NowPlayingCenter::positionMicroseconds() const
{
    // Without a track the answer is 0 and the time source is not asked.
    if (!m_info)
        return 0;
    return microseconds(m_elapsedTimeSource ? m_elapsedTimeSource() : m_info->elapsed);
}

QVariantMap NowPlayingCenter::announcedProperties() const
{
    // The keys must match the property names in MprisPlayerAdaptor. A property added there but not
    // here would change without clients being told.
    return {
        {u"PlaybackStatus"_s, playbackStatus()},
        {u"Rate"_s, rate()},
        {u"Metadata"_s, metadata()},
        {u"Volume"_s, m_controls.volume},
        {u"LoopStatus"_s, loopStatusName(m_controls.loopStatus)},
        {u"Shuffle"_s, m_controls.shuffle},
        {u"MinimumRate"_s, m_controls.minimumRate},
        {u"MaximumRate"_s, m_controls.maximumRate},
        {u"CanGoNext"_s, m_controls.canGoNext},
        {u"CanGoPrevious"_s, m_controls.canGoPrevious},
        {u"CanPlay"_s, m_controls.canPlay},
        {u"CanPause"_s, m_controls.canPause},
        {u"CanSeek"_s, m_controls.canSeek},
    };
}

// Clients keep the properties they read and follow their changes; the position is read, never announced.
void NowPlayingCenter::announcePropertyChanges(const QVariantMap& before)
{
    if (!m_objectRegistered)
        return;
    QVariantMap changed;
    const QVariantMap now = announcedProperties();
    for (auto property = now.cbegin(); property != now.cend(); ++property) {
        // Metadata is compared as a whole: a new title sends the complete map again, while a pause
        // at an unchanged rate sends PlaybackStatus alone.
        if (before.value(property.key()) != property.value())
            changed.insert(property.key(), property.value());
    }
    if (changed.isEmpty())
        return;
    // Built by hand because Qt does not emit this signal for adaptor properties. The last argument
    // lists properties whose new value is withheld; it is empty, as the changes carry their
    // values.
    auto signal = QDBusMessage::createSignal(objectPath, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
    signal.setArguments({playerInterface, changed, QStringList()});
    QDBusConnection::sessionBus().send(signal);
}

} // namespace zivo::nowplaying
