/*
 * Times a named stretch of code and logs it once, at an explicit end or else, with an empty
 * message, at destruction; whether it logs is settled at construction.
 */
#include "Kordo/Base/Signposts.h"

namespace kordo {

Q_LOGGING_CATEGORY(signposts, "org.kordo", QtInfoMsg)

SignpostInterval::SignpostInterval(const char* name)
    : m_name(name)
    , m_enabled(signposts().isDebugEnabled())
{
    if (m_enabled)
        m_timer.start();
}

SignpostInterval::~SignpostInterval()
{
    if (m_enabled)
        end({});
}

void SignpostInterval::end(const QString& message)
{
    if (!m_enabled || m_ended)
        return;
    m_ended = true;
    qCDebug(signposts).noquote() << m_name << message << m_timer.nsecsElapsed() << "ns";
}

} // namespace kordo
