/*
 * Checks which language the interface takes, and that its translation reaches the texts a user
 * sees. The choice and the list of preferred languages go into interfaceLanguage() and
 * loadInterfaceTranslation(), and the latter fills a QTranslator. One test asks that translator
 * directly, without installing it; the last installs it and reads window titles and a playlist
 * name from a whole ZIVOPlayerApp.
 */
#include "ZIVOPlayer/App/InterfaceLanguage.h"
#include "tests/app/QStringPrinter.h"
#include "tests/app/UserFolders.h"
#include "ZIVOPlayer/App/ZIVOPlayerApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;
using zivo::AppLanguage;

namespace {

TEST(InterfaceLanguage, FollowsTheStoredChoiceElseTheFirstCarriedSystemLanguage)
{
    // A stored language wins over the list. For system the list is walked in order and the region
    // is ignored: fr-FR is passed over, es-ES gives es, and the en after it plays no part. With no
    // match, or an empty list, the result is English.
    const struct {
        AppLanguage choice;
        QStringList preferred;
        AppLanguage expected;
    } cases[] = {
        {AppLanguage::es, {u"en-US"_s}, AppLanguage::es},
        {AppLanguage::en, {u"es-ES"_s, u"es"_s}, AppLanguage::en},
        {AppLanguage::system, {u"es-ES"_s, u"es"_s}, AppLanguage::es},
        {AppLanguage::system, {u"es-419"_s}, AppLanguage::es},
        {AppLanguage::system, {u"es_MX"_s}, AppLanguage::es},
        {AppLanguage::system, {u"en-GB"_s, u"es-ES"_s}, AppLanguage::en},
        {AppLanguage::system, {u"fr-FR"_s, u"es-ES"_s, u"en"_s}, AppLanguage::es},
        {AppLanguage::system, {u"de-DE"_s, u"fr"_s}, AppLanguage::en},
        {AppLanguage::system, {u"C"_s}, AppLanguage::en},
        {AppLanguage::system, {}, AppLanguage::en},
    };
    for (const auto& [choice, preferred, expected] : cases)
        EXPECT_EQ(zivo::interfaceLanguage(choice, preferred), expected)
            << choice.rawValue().toStdString() << " " << preferred.join(',').toStdString();
}

TEST(InterfaceLanguage, EnglishCarriesThePluralFormsOfEveryTextWithACount)
{
    QTranslator english;
    ASSERT_TRUE(zivo::loadInterfaceTranslation(english, AppLanguage::system, {u"en-US"_s, u"es-ES"_s}));
    EXPECT_EQ(english.language(), u"en"_s);
    // The translator only picks the form for the count; %n stays in the text, since
    // QCoreApplication::translate() is what puts the number in.
    EXPECT_EQ(english.translate("zivo::LibraryScreenModel", "Remove %n items?", nullptr, 1), u"Remove %n item?"_s);
    EXPECT_EQ(english.translate("zivo::LibraryScreenModel", "Remove %n items?", nullptr, 2), u"Remove %n items?"_s);
    EXPECT_EQ(english.translate("zivo::LibraryScreenModel", "Nothing here yet"), QString()) << "the key is the text";

    // Every text with a count, as the Spanish table lists them.
    QFile spanish(QStringLiteral(ZIVO_SOURCE_DIR "/ZIVOPlayer/i18n/ZIVOPlayer_es.ts"));
    ASSERT_TRUE(spanish.open(QIODevice::ReadOnly));
    QXmlStreamReader table(&spanish);
    QString context;
    int counted = 0;
    // readNextStartElement() also returns false at a closing tag, so atEnd() decides when to stop,
    // and the isStartElement() checks pass over the closing tags.
    while (table.readNextStartElement() || !table.atEnd()) {
        if (table.isStartElement() && table.name() == u"name")
            context = table.readElementText();
        if (table.isStartElement() && table.name() == u"message" && table.attributes().value(QStringLiteral("numerus")) == u"yes") {
            // Moves to the first child element of the message, whose text is taken as the source.
            table.readNextStartElement();
            const QString source = table.readElementText();
            EXPECT_FALSE(english.translate(qUtf8Printable(context), qUtf8Printable(source), nullptr, 1).isEmpty())
                << context.toStdString() << ": " << source.toStdString();
            ++counted;
        }
    }
    // Keeps the test from passing when the loop found nothing to compare.
    EXPECT_GE(counted, 3);
}

// The whole start: the stored choice picks the translator before the windows and the library's
// texts are made.
TEST(InterfaceLanguage, StoredSpanishShowsSpanishTexts)
{
    zivo::test::UserFolders folders;
    AppLanguage(AppLanguage::es).apply();

    QTranslator translator;
    ASSERT_TRUE(zivo::loadInterfaceTranslation(translator, AppLanguage::current(), {u"en-US"_s}));
    // The application does not own the translator, so it is removed again below, before this local
    // object is destroyed.
    QCoreApplication::installTranslator(&translator);
    auto app = std::make_unique<zivo::ZIVOPlayerApp>();
    app->windows().launch();
    app->windows().openWindow(u"video"_s);
    app->windows().openWindow(u"photos"_s);

    EXPECT_EQ(app->windows().window(u"main"_s)->title(), u"ZIVO Player"_s);
    EXPECT_EQ(app->windows().window(u"video"_s)->title(), u"Vídeo"_s);
    EXPECT_EQ(app->windows().window(u"photos"_s)->title(), u"Fotos"_s);
    // A name of blanks alone gives way to the default name, which is translated too.
    EXPECT_EQ(app->library().createPlaylist(u" "_s, {}).name, u"Nueva lista"_s);
    app.reset();
    QCoreApplication::removeTranslator(&translator);
}

} // namespace
