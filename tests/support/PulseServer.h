// A private PulseAudio server whose null sink plays into nothing, started in a runtime folder of its own:
// every client of the process and of the programs it starts (SDL, GStreamer, libVLC, parec, pactl) finds
// it through the environment this sets, and no other.
#pragma once

#include "tests/support/ChildProcess.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zivo::test {

class PulseServer {
public:
    PulseServer(const std::string& runtimeFolder, const std::string& sinkName)
        : m_socket(runtimeFolder + "/pulse/native")
        , m_address("unix:" + m_socket)
    {
        setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
        setenv("PULSE_SERVER", m_address.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
        // Without rewinds, clients that write from a callback never stall.
        m_process = std::make_unique<ChildProcess>(
            std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "-L",
                                     "module-native-protocol-unix auth-anonymous=1", "-L",
                                     "module-null-sink sink_name=" + sinkName + " norewinds=1"},
            false);
    }

    bool started() const { return m_process->started(); }
    // Once the server listens.
    bool listens() const { return std::filesystem::exists(m_socket); }
    const std::string& address() const { return m_address; }
    // Ends the server, as a server that goes away while clients play.
    void end() { m_process->end(); }

private:
    const std::string m_socket;
    const std::string m_address;
    std::unique_ptr<ChildProcess> m_process;
};

} // namespace zivo::test
