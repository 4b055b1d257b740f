/*
 * Stores the language choice in the program's settings under two keys: the choice itself, read
 * back by current(), and a language list, read back by preferredLanguages(). apply() writes both,
 * so that they stay in step.
 */
#include "ZIVOPlayer/App/AppLanguage.h"

#include "ZIVOPlayer/Core/AppIdentity.h"

#include <QLocale>
#include <QSettings>
#include <QStringList>

#include <array>

using namespace Qt::StringLiterals;

namespace zivo {

namespace {

constexpr auto overrideKey = "appLanguageOverride"_L1;
constexpr auto preferredLanguagesKey = "AppleLanguages"_L1;
// Indexed by AppLanguage::Case.
constexpr std::array rawValues{"system"_L1, "en"_L1, "es"_L1};

} // namespace

std::optional<AppLanguage> AppLanguage::fromRawValue(QStringView rawValue)
{
    for (const AppLanguage language : allCases) {
        if (rawValue == language.rawValue())
            return language;
    }
    return std::nullopt;
}

AppLanguage AppLanguage::current()
{
    const QSettings settings(organizationName, applicationName);
    // A missing or unknown entry matches no case and so gives `system`.
    return fromRawValue(settings.value(overrideKey).toString()).value_or(system);
}

QString AppLanguage::rawValue() const
{
    return rawValues[m_value];
}

void AppLanguage::apply() const
{
    QSettings settings(organizationName, applicationName);
    settings.setValue(overrideKey, rawValue());
    if (m_value == system)
        settings.remove(preferredLanguagesKey);
    else
        settings.setValue(preferredLanguagesKey, QStringList{rawValue()});
}

bool AppLanguage::choose() const
{
    // Read before apply() overwrites it; afterwards the two would always be equal.
    const AppLanguage before = current();
    apply();
    return m_value != before;
}

QStringList AppLanguage::preferredLanguages()
{
    const QSettings settings(organizationName, applicationName);
    const QStringList stored = settings.value(preferredLanguagesKey).toStringList();
    // Once "es" is applied this gives {"es"} at once, without a restart; `system` removes the key,
    // so the operating system's list counts again.
    return stored.isEmpty() ? QLocale::system().uiLanguages() : stored;
}

} // namespace zivo
