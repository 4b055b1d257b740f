// The sound server's output devices, as the media player's `setAudioOutputDevice` names them.
// Synchronous, since the server is asked afresh: run it on a worker.
#pragma once

#include <QList>
#include <QString>

namespace zivo::media {

struct AudioOutputDevice {
    // What the output's "device" setting takes.
    QString id;
    QString name;

    friend bool operator==(const AudioOutputDevice&, const AudioOutputDevice&) = default;
};

QList<AudioOutputDevice> audioOutputDevices();

} // namespace zivo::media
