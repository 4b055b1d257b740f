// The MPRIS root interface: who the player is and what it cannot do (raise a window, quit, keep a track
// list, open addresses).
#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>

namespace zivo::nowplaying {

class NowPlayingCenter;

class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(bool CanQuit READ no)
    Q_PROPERTY(bool CanRaise READ no)
    Q_PROPERTY(bool HasTrackList READ no)
    Q_PROPERTY(QStringList SupportedUriSchemes READ none)
    Q_PROPERTY(QStringList SupportedMimeTypes READ none)

public:
    explicit MprisRootAdaptor(NowPlayingCenter& center);

    QString identity() const;
    bool no() const { return false; }
    QStringList none() const { return {}; }

public slots:
    void Raise() {}
    void Quit() {}

private:
    const NowPlayingCenter& m_center;
};

} // namespace zivo::nowplaying
