/*
 * Gathers what the about screens show from the build settings and the notice texts, once, when the
 * object is made. Only the privacy address and the language choice are worked out at each call,
 * since the stored language can change during a run.
 */
#include "ZIVOPlayer/App/About.h"

#include "ZIVOPlayer/App/AppLanguage.h"
#include "ZIVOPlayer/App/BuildSettings.h"
#include "ZIVOPlayer/App/OpenSourceNotices.h"

using namespace Qt::StringLiterals;

namespace zivo {

namespace {

QUrl address(const QString& text)
{
    // Strict parsing: a malformed address gives an invalid, empty QUrl instead of a guessed
    // correction.
    return QUrl(text, QUrl::StrictMode);
}

QString text(const char* setting)
{
    return QString::fromUtf8(setting);
}

} // namespace

QString versionText(const std::optional<QString>& shortVersion, const std::optional<QString>& build)
{
    // One arg() call puts in both values, so a "%2" inside the first would stay as it is.
    return u"%1 (%2)"_s.arg(shortVersion.value_or(u"1.0"_s), build.value_or(u"1"_s));
}

QUrl privacyPolicyURL(const QString& website, const QStringList& preferredLanguages)
{
    const bool spanish = !preferredLanguages.isEmpty() && preferredLanguages.first().startsWith(u"es"_s);
    return address(website + (spanish ? u"es/privacy-policy"_s : u"privacy-policy"_s) + u"/?from=player"_s);
}

About::About(QObject* parent)
    : QObject(parent)
    , m_versionText(zivo::versionText(text(build::version), text(build::buildNumber)))
    , m_website(address(text(build::website) + u"?from=player"_s))
    , m_webDomain(text(build::webDomain))
    , m_djBoothPage(address(text(build::djBoothPage)))
    , m_lumafloPage(address(text(build::lumafloPage)))
    , m_drowselPage(address(text(build::drowselPage)))
    , m_contactEmail(text(build::contactEmail))
    , m_vlcSourcePage(address(text(build::vlcSourcePage)))
    , m_lgplTextPage(address(text(build::lgplTextPage)))
    , m_libVLCPage(address(text(build::libVLCPage)))
    , m_videoLANDomain(text(build::videoLANDomain))
    , m_libVLCVersion(libVLCVersion())
    , m_kordoAuthor(text(build::kordoAuthor))
    , m_kordoLicence(kordoLicenceText())
    , m_programLibraries(programLibrariesText())
    , m_bundledFonts(bundledFontsText())
    , m_engineLibraries(engineLibrariesText())
{
}

QUrl About::privacyPolicyURL()
{
    // The zivo:: is needed: inside the class the plain name finds this member, which takes no
    // arguments.
    return zivo::privacyPolicyURL(text(build::website), AppLanguage::preferredLanguages());
}

QString About::storedLanguage()
{
    return AppLanguage::current().rawValue();
}

bool About::changeLanguage(const QString& rawValue)
{
    // Text other than the three known values stores nothing and returns false.
    const auto language = AppLanguage::fromRawValue(rawValue);
    return language && language->choose();
}

} // namespace zivo
