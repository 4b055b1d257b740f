// Interval timing of the wrapper, logged at debug level under "org.kordo". Off unless enabled
// (QT_LOGGING_RULES="org.kordo.debug=true"), and then cheap to skip: one flag read per interval.
#pragma once

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QString>

namespace kordo {

Q_DECLARE_LOGGING_CATEGORY(signposts)

class SignpostInterval {
public:
    explicit SignpostInterval(const char* name);
    ~SignpostInterval();

    SignpostInterval(const SignpostInterval&) = delete;
    SignpostInterval& operator=(const SignpostInterval&) = delete;

    bool isEnabled() const { return m_enabled; }
    // Ends the interval with `message`; only the first end counts.
    void end(const QString& message);

private:
    const char* m_name;
    bool m_enabled;
    bool m_ended = false;
    QElapsedTimer m_timer;
};

} // namespace kordo
