// The user's choice of interface language. It is stored at once and takes effect at the next start.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

namespace zivo {

class AppLanguage {
public:
    enum Case : std::uint8_t { system, en, es };

    static constexpr std::array<Case, 3> allCases{system, en, es};

    constexpr AppLanguage(Case value) : m_value(value) {}
    constexpr operator Case() const { return m_value; }

    // "system", "en" or "es"; any other text gives nothing.
    static std::optional<AppLanguage> fromRawValue(QStringView rawValue);

    // The stored choice; `system` when nothing valid is stored. Never writes.
    static AppLanguage current();

    QString rawValue() const;
    QString id() const { return rawValue(); }

    // Stores the choice under "appLanguageOverride" and the matching preferred-language list under
    // "AppleLanguages" (removed for `system`).
    void apply() const;
    // Applies the choice; true when it differs from the one stored before, which takes a restart.
    bool choose() const;

    // The user's languages, most preferred first: the list the stored choice holds, else the system's.
    static QStringList preferredLanguages();

private:
    Case m_value;
};

} // namespace zivo
