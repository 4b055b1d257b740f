// What the settings and about sheet, the licences screen and the more-apps section show and link to:
// the version, the addresses outside the program (build settings), the open-source notices, and
// the interface-language choice.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zivo {

// "short (build)", such as "2.3 (41)"; "1.0" and "1" stand in for a missing version or build.
QString versionText(const std::optional<QString>& shortVersion, const std::optional<QString>& build);

// The privacy policy on the maker's site (which ends in "/"), in Spanish when the first preferred
// language is a Spanish one ("es", "es-MX", ...), else in English.
QUrl privacyPolicyURL(const QString& website, const QStringList& preferredLanguages);

class About : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The program's version and build, as the footer shows them.
    Q_PROPERTY(QString versionText MEMBER m_versionText CONSTANT)
    // The maker's site, with "?from=player", and its domain.
    Q_PROPERTY(QUrl website MEMBER m_website CONSTANT)
    Q_PROPERTY(QString webDomain MEMBER m_webDomain CONSTANT)
    Q_PROPERTY(QUrl djBoothPage MEMBER m_djBoothPage CONSTANT)
    Q_PROPERTY(QUrl lumafloPage MEMBER m_lumafloPage CONSTANT)
    Q_PROPERTY(QUrl drowselPage MEMBER m_drowselPage CONSTANT)
    Q_PROPERTY(QString contactEmail MEMBER m_contactEmail CONSTANT)
    Q_PROPERTY(QUrl vlcSourcePage MEMBER m_vlcSourcePage CONSTANT)
    Q_PROPERTY(QUrl lgplTextPage MEMBER m_lgplTextPage CONSTANT)
    Q_PROPERTY(QUrl libVLCPage MEMBER m_libVLCPage CONSTANT)
    Q_PROPERTY(QString videoLANDomain MEMBER m_videoLANDomain CONSTANT)
    Q_PROPERTY(QString libVLCVersion MEMBER m_libVLCVersion CONSTANT)
    Q_PROPERTY(QString kordoAuthor MEMBER m_kordoAuthor CONSTANT)
    Q_PROPERTY(QString kordoLicence MEMBER m_kordoLicence CONSTANT)
    Q_PROPERTY(QString programLibraries MEMBER m_programLibraries CONSTANT)
    Q_PROPERTY(QString bundledFonts MEMBER m_bundledFonts CONSTANT)
    Q_PROPERTY(QString engineLibraries MEMBER m_engineLibraries CONSTANT)

public:
    explicit About(QObject* parent = nullptr);

    // The privacy policy for the user's preferred languages as they are now.
    Q_INVOKABLE static QUrl privacyPolicyURL();

    // The stored interface-language choice: "system", "en" or "es".
    Q_INVOKABLE static QString storedLanguage();
    // Stores the choice; true when it differs from the one stored before, so a restart is needed.
    Q_INVOKABLE static bool changeLanguage(const QString& rawValue);

private:
    QString m_versionText;
    QUrl m_website;
    QString m_webDomain;
    QUrl m_djBoothPage;
    QUrl m_lumafloPage;
    QUrl m_drowselPage;
    QString m_contactEmail;
    QUrl m_vlcSourcePage;
    QUrl m_lgplTextPage;
    QUrl m_libVLCPage;
    QString m_videoLANDomain;
    QString m_libVLCVersion;
    QString m_kordoAuthor;
    QString m_kordoLicence;
    QString m_programLibraries;
    QString m_bundledFonts;
    QString m_engineLibraries;
};

} // namespace zivo
