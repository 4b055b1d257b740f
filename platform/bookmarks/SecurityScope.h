// Start and stop of read access to a user-chosen location. Linux has no sandbox scopes, so a start
// always grants; the open scopes are still counted per location so that callers can be checked for
// balanced starts and stops.
#pragma once

#include <QString>

#include <utility>

namespace zivo::bookmarks {

bool startAccessingSecurityScopedResource(const QString& path);
void stopAccessingSecurityScopedResource(const QString& path);

// Starts minus stops for one location (negative when stopped more often than started).
int openSecurityScopeCount(const QString& path);
// The sum over all locations.
int openSecurityScopeCount();

// Holds read access to a location from construction to destruction, stopping it only if it was granted.
class ScopedSecurityAccess {
public:
    explicit ScopedSecurityAccess(QString path)
        : m_path(std::move(path))
        , m_granted(startAccessingSecurityScopedResource(m_path))
    {
    }
    ~ScopedSecurityAccess()
    {
        if (m_granted)
            stopAccessingSecurityScopedResource(m_path);
    }
    ScopedSecurityAccess(const ScopedSecurityAccess&) = delete;
    ScopedSecurityAccess& operator=(const ScopedSecurityAccess&) = delete;

private:
    QString m_path;
    bool m_granted;
};

} // namespace zivo::bookmarks
