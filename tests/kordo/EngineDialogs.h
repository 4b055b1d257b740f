// Raises real dialogs on an engine instance the way the engine's own modules do, each waiting one
// on a thread of its own.
#pragma once

#include <vlc/vlc.h>

#include <future>
#include <string>

namespace kordo::test {

struct LoginAnswer {
    // 1: answered, 0: dismissed or cancelled.
    int result = -1;
    std::string username;
    std::string password;
    bool store = false;
};

class EngineDialogs {
public:
    explicit EngineDialogs(libvlc_instance_t* instance);

    // A null default user name or cancel text is passed on as such.
    std::future<LoginAnswer> login(const char* title, const char* text, const char* defaultUsername, bool askStore) const;
    // The chosen action (1 or 2), or 0 when dismissed or cancelled.
    std::future<int> question(int type, const char* title, const char* text, const char* cancelText,
                              const char* action1Text, const char* action2Text) const;
    // On the calling thread, with its wait already interrupted: the engine shows the question and
    // cancels it before this returns.
    int questionCancelledAtOnce(int type, const char* title, const char* text, const char* cancelText) const;
    // The engine's own handle of the progress dialog.
    using ProgressDialog = void*;

    ProgressDialog showProgress(const char* title, const char* text, bool indeterminate, float position,
                                   const char* cancelText) const;
    // A null text keeps the one shown.
    void updateProgress(ProgressDialog dialog, float position, const char* text) const;
    // The engine cancels the progress dialog.
    void releaseProgress(ProgressDialog dialog) const;
    void showError(const char* title, const char* text) const;

private:
    void* m_engine;
};

} // namespace kordo::test
