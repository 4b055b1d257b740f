// An engine instance without sound or picture output, shared by the tests of one process. Files are
// read without a cache, so the engine reports their end when the sound has really run out. It keeps
// its messages off the console, where thousands of them would bury a failing test's report.
#pragma once

#include "Kordo/Base/VLCInstance.h"

#include <memory>

namespace kordo::test {

// Never released: the engine unloads its plug-ins with its last instance, after which what a
// plug-in keeps for the whole run could no longer be traced to it by the leak checker.
inline std::shared_ptr<VLCInstance> headlessInstance()
{
    static const auto* const instance = new VLCInstance::Result(VLCInstance::create({"--aout=adummy", "--vout=vdummy", "--file-caching=0", "--quiet"}));
    return instance->value_or(nullptr);
}

// Sound goes to the sound system's null device, so the engine keeps and reports its volume and mute as
// with a loudspeaker. Never released, for the reason above.
inline std::shared_ptr<VLCInstance> nullDeviceInstance()
{
    static const auto* const instance =
        new VLCInstance::Result(VLCInstance::create({"--aout=alsa", "--alsa-audio-device=null", "--vout=vdummy", "--file-caching=0"}));
    return instance->value_or(nullptr);
}

} // namespace kordo::test
