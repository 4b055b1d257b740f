// Programs a test runs: started with the test's environment, ended by their process id, their standard
// output (and, if asked, their standard error) readable through a pipe.
#pragma once

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace zivo::test {

inline bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (std::size_t start = 0; start <= dirs.size();) {
        const auto end = std::min(dirs.find(':', start), dirs.size());
        if (access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

class ChildProcess {
public:
    ChildProcess(std::vector<std::string> arguments, bool readOutput, bool readErrors = false)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int pipeEnds[2] = {-1, -1};
        if (readOutput && pipe(pipeEnds) == 0) {
            posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
            posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        } else {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        }
        if (readErrors && pipeEnds[1] >= 0)
            posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
        else
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (pipeEnds[1] >= 0)
            close(pipeEnds[1]);
        output_ = pipeEnds[0];
    }

    ~ChildProcess()
    {
        end();
        if (output_ >= 0)
            close(output_);
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    int output() const { return output_; }
    // Stops reading: what the program writes there from now on finds no reader.
    void closeOutput()
    {
        if (output_ >= 0)
            close(output_);
        output_ = -1;
    }
    pid_t pid() const { return pid_; }

    // Waits for the program: true when it ran and exited with status 0.
    bool succeeds()
    {
        int status = 0;
        const bool exited = pid_ > 0 && waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        status_ = status;
        return exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Looks without waiting: true once the program has exited (succeeded() then tells how).
    bool exited()
    {
        if (pid_ <= 0)
            return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_)
            return false;
        pid_ = -1;
        status_ = status;
        return true;
    }

    bool succeeded() const { return WIFEXITED(status_) && WEXITSTATUS(status_) == 0; }

    // Asks it to end, without waiting.
    void terminate()
    {
        if (pid_ > 0)
            kill(pid_, SIGTERM);
    }

    void end()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    int status_ = -1;
};

} // namespace zivo::test
