/*
 * Checks the texts and links of the about page and the lists of software notices. Tables of cases
 * drive the version and privacy-policy tests, which pass their inputs in; the other tests read the
 * values the program itself gives.
 */
#include "ZIVOPlayer/App/About.h"
#include "ZIVOPlayer/App/OpenSourceNotices.h"
#include "tests/app/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The version and the build fall back separately, to 1.0 and to 1, so a missing one leaves the
// other as given. The last check runs on the program's real values and fixes only their form:
// three numbers, then the build in brackets.
TEST(About, VersionTextFallsBackForAMissingVersionOrBuild)
{
    const struct {
        std::optional<QString> shortVersion;
        std::optional<QString> build;
        QString expected;
    } cases[] = {
        {u"2.3"_s, u"41"_s, u"2.3 (41)"_s},
        {u"2.0"_s, std::nullopt, u"2.0 (1)"_s},
        {std::nullopt, u"7"_s, u"1.0 (7)"_s},
        {std::nullopt, std::nullopt, u"1.0 (1)"_s},
    };
    for (const auto& [shortVersion, build, expected] : cases)
        EXPECT_EQ(zivo::versionText(shortVersion, build), expected);
    // The build's own: the project's version and its build number.
    EXPECT_TRUE(QRegularExpression(u"^\\d+\\.\\d+\\.\\d+ \\(\\d+\\)$"_s).match(zivo::About().property("versionText").toString()).hasMatch());
}

// Only the first language counts: en-GB before es gives the default page. The language part
// decides, not the region, so es-419 is Spanish and eu-ES is not. The match is case-sensitive, as
// ES shows, and an empty list gives the default page.
TEST(About, ThePrivacyPolicyFollowsTheFirstPreferredLanguage)
{
    const QString site = u"https://maker.example/"_s;
    const struct {
        QStringList preferred;
        QString expected;
    } cases[] = {
        {{u"es-MX"_s, u"en"_s}, u"https://maker.example/es/privacy-policy/?from=player"_s},
        {{u"es"_s}, u"https://maker.example/es/privacy-policy/?from=player"_s},
        {{u"es-419"_s}, u"https://maker.example/es/privacy-policy/?from=player"_s},
        {{u"en-GB"_s, u"es"_s}, u"https://maker.example/privacy-policy/?from=player"_s},
        {{u"eu-ES"_s}, u"https://maker.example/privacy-policy/?from=player"_s},
        {{u"ES"_s}, u"https://maker.example/privacy-policy/?from=player"_s},
        {{}, u"https://maker.example/privacy-policy/?from=player"_s},
    };
    for (const auto& [preferred, expected] : cases)
        EXPECT_EQ(zivo::privacyPolicyURL(site, preferred), QUrl(expected)) << preferred.join(u',').toStdString();
}

TEST(About, EveryOutsideAddressIsAbsoluteAndTheSiteLinkSaysWhereItCameFrom)
{
    const zivo::About about;
    // Read by property name, as QML would; a misspelt or removed property gives an empty URL and
    // fails here under its name.
    for (const char* name : {"website", "djBoothPage", "lumafloPage", "drowselPage", "vlcSourcePage", "lgplTextPage", "libVLCPage"}) {
        const QUrl address = about.property(name).toUrl();
        EXPECT_TRUE(address.isValid() && !address.isRelative() && address.scheme().startsWith(u"http"_s)) << name;
    }
    EXPECT_TRUE(about.property("website").toUrl().toString().endsWith(u"/?from=player"_s));
    EXPECT_TRUE(zivo::About::privacyPolicyURL().toString().endsWith(u"privacy-policy/?from=player"_s));
}

TEST(OpenSourceNotices, NameEachPieceOfSoftwareOnceWithItsLicence)
{
    for (const auto& [list, text] : {std::pair{zivo::programLibraries(), zivo::programLibrariesText()},
                                     std::pair{zivo::bundledFonts(), zivo::bundledFontsText()},
                                     std::pair{zivo::engineLibraries(), zivo::engineLibrariesText()}}) {
        // Stops the test on an empty list, because list.back() below needs an element.
        ASSERT_FALSE(list.empty());
        QStringList names;
        for (const zivo::SoftwareNotice& notice : list) {
            EXPECT_FALSE(QString::fromUtf8(notice.licence).isEmpty()) << notice.name;
            EXPECT_FALSE(names.contains(QString::fromUtf8(notice.name))) << notice.name << " twice";
            names.append(QString::fromUtf8(notice.name));
        }
        // The text ends with the last entry as name and licence, with nothing after it.
        EXPECT_TRUE(text.endsWith(u"%1 (%2)"_s.arg(QString::fromUtf8(list.back().name), QString::fromUtf8(list.back().licence))));
        // Counts the joints between entries: three entries have two. A name or licence that itself
        // contains a closing bracket, comma and space would upset the count.
        EXPECT_EQ(text.count(u"), "_s), static_cast<qsizetype>(list.size()) - 1);
    }
    // Made once per run.
    EXPECT_EQ(&zivo::engineLibrariesText(), &zivo::engineLibrariesText());
    // Fixes the order and the wording of the first two entries; a change to either in the list
    // must be made here too.
    EXPECT_TRUE(zivo::engineLibrariesText().startsWith(u"FFmpeg (GPL 2+, as Debian builds it), dav1d (BSD 2-clause)"_s));
}

TEST(OpenSourceNotices, NameTheLibVLCThisProgramRunsWith)
{
    // Accepts any 3.0 release but no other series, so moving to a new one fails here until the
    // pattern is changed.
    EXPECT_TRUE(QRegularExpression(u"^3\\.0\\.\\d+$"_s).match(zivo::libVLCVersion()).hasMatch()) << zivo::libVLCVersion().toStdString();
    const QString licence = zivo::kordoLicenceText();
    EXPECT_TRUE(licence.startsWith(u"Copyright (c) "_s));
    EXPECT_TRUE(licence.contains(u"Permission is hereby granted, free of charge"_s));
}

} // namespace
