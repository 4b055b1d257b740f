// The program's notifications: one object for the whole run, on the GUI thread, whose signals any part of
// the program may observe.
#pragma once

#include <QObject>

namespace zivo {

class AppNotifier : public QObject {
    Q_OBJECT

public:
    static AppNotifier& shared();

signals:
    // The audio player has started playing; a video playing meanwhile gives way.
    void audioStartedPlaying();

private:
    AppNotifier() = default;
};

} // namespace zivo
