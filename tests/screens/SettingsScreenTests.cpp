/*
 * Drives the settings sheet in a live window with mouse clicks and keys, then checks what comes
 * out: properties of the items, stored settings and addresses handed to the desktop. Tests start
 * from showSettings(), which loads the sheet inside a small QML wrapper that counts dismiss
 * requests, and then find items by name. Web links end up in a list instead of a browser, and
 * settings are read back through QSettings under the program's own organisation and application
 * names. Items must be scrolled into view before a click, and page changes must finish before
 * positions are measured.
 */
#include "ZIVOPlayer/App/About.h"
#include "ZIVOPlayer/Core/AppIdentity.h"
#include "ZIVOPlayer/App/AppLanguage.h"

#include "tests/app/UserFolders.h"
#include "tests/screens/ScreenTest.h"
#include "tests/support/TestSupport.h"

#include <QDesktopServices>
#include <QSettings>
#include <QTest>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

using zivo::test::waitUntil;

// The wrapper only counts dismiss requests and closes nothing, so one test can try several ways of
// closing in a row on the same sheet. The fixed 540 by 680 size applies just when the view has no
// parent.
const QString settingsSource = uR"(
    import QtQuick
    import ZIVOPlayer
    SettingsView {
        property int dismissals: 0
        width: parent ? parent.width : 540
        height: parent ? parent.height : 680
        onDismissRequested: dismissals += 1
    }
)"_s;

// Takes the addresses the program hands to the desktop instead of a browser.
class Browser : public QObject {
    Q_OBJECT

public:
    // QDesktopServices finds the receiving method by its name, so open must stay a slot with a
    // single QUrl parameter.
    Browser()
    {
        for (const QString& scheme : {u"http"_s, u"https"_s})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }

    // URL handlers are registered for the whole process, so both schemes are given back here;
    // otherwise they would stay claimed beyond the test that needed them.
    ~Browser() override
    {
        for (const QString& scheme : {u"http"_s, u"https"_s})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    // Oldest first. Tests empty it or take the last entry, so that a check concerns its own click
    // and not an earlier one.
    QList<QUrl> opened;

public slots:
    void open(const QUrl& address) { opened.append(address); }
};

class SettingsScreen : public zivo::test::ScreenTest {
protected:
    // Returns null when the QML fails to load, so callers assert on the result before using it.
    // Activation is asynchronous, and the tests that send Escape need the window active, hence the
    // wait.
    QQuickItem* showSettings(QSize size = {540, 680})
    {
        QQuickItem* view = show(settingsSource, {}, size);
        if (view) {
            window().requestActivate();
            EXPECT_TRUE(waitUntil([&] { return window().isActive(); }));
        }
        return view;
    }

    // Anything the window shows, the alert's pop-up included.
    QQuickItem* shown(const char* name) { return qobject_cast<QQuickItem*>(zivo::test::findShown(window().contentItem(), QString::fromLatin1(name))); }

    // Clicks the middle of the item: a 100 by 20 item at scene position (10, 30) is clicked at
    // (60, 40). The assertion leaves only this helper, so after a missing item the test is marked
    // as failed but runs on.
    void click(QQuickItem* item)
    {
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(&window(), Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
    }

    // Looks the name up at the moment of the click, so the item found is the one present now, even
    // after a page was replaced.
    void click(const char* name) { click(shown(name)); }

    // Scrolls the page so that the item is on screen.
    void reveal(const char* scroller, const char* name)
    {
        QQuickItem* flickable = shown(scroller);
        QQuickItem* item = shown(name);
        ASSERT_TRUE(flickable && item);
        // Measured against the content item rather than the window, so the result doesn't depend
        // on how far the page is already scrolled.
        const QPointF inContent = item->mapToItem(flickable->property("contentItem").value<QQuickItem*>(), {0, 0});
        // The furthest the page can scroll; zero when the content is shorter than the view, which
        // also keeps the clamp below valid, as its upper bound may not be less than its lower one.
        const double end = std::max(0.0, flickable->property("contentHeight").toDouble() - flickable->height());
        // Leaves 60 above the item where possible. With content 900 high in a view of 600 the end
        // is 300: an item at 200 scrolls to 140, one at 500 stops at 300, and one at 40 stays at
        // 0.
        flickable->setProperty("contentY", std::clamp(inContent.y() - 60, 0.0, end));
    }

    // Reads the property from the object as found, without the cast in shown(), which gives null
    // for an object that isn't a QQuickItem.
    bool alertShown() { return zivo::test::findShown(window().contentItem(), u"restartAlert"_s)->property("visible").toBool(); }

    QString selectedLanguage()
    {
        for (const char* name : {"language-system", "language-en", "language-es"}) {
            // The part after the dash is the language code, so "language-en" gives "en". The first
            // selected button wins, and an empty string means that none is selected.
            if (shown(name)->property("selected").toBool())
                return QString::fromLatin1(name).section(u'-', 1);
        }
        return {};
    }

    // The texts of every item below `item`.
    static QStringList texts(QQuickItem* item)
    {
        QStringList found;
        for (QQuickItem* child : item->childItems()) {
            // An item without a text property gives an invalid QVariant and is passed over,
            // whereas an empty text is still listed.
            if (const QVariant text = child->property("text"); text.isValid())
                found.append(text.toString());
            // Goes down depth first, so an item's own text comes before those of its children. The
            // text of the starting item itself is left out.
            found.append(texts(child));
        }
        return found;
    }

    // A key that isn't stored gives an invalid QVariant, which lets tests tell "never written" or
    // "removed" from an empty value.
    static QVariant stored(const char* key)
    {
        return QSettings(zivo::organizationName, zivo::applicationName).value(QLatin1StringView(key));
    }

    zivo::test::UserFolders folders;
    Browser browser;
};

// Walks through system, English and back to system. Choosing what is already selected must have no
// effect, while both real changes must be stored and raise the alert.
TEST_F(SettingsScreen, TheLanguageChoiceIsStoredAndAsksForARestartOnlyWhenItChanges)
{
    QQuickItem* view = showSettings();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(selectedLanguage(), u"system"_s);
    click("language-system");
    EXPECT_FALSE(alertShown());
    EXPECT_FALSE(stored("appLanguageOverride").isValid()) << "nothing changed, nothing written";

    click("language-en");
    EXPECT_EQ(selectedLanguage(), u"en"_s);
    EXPECT_EQ(stored("appLanguageOverride").toString(), u"en"_s);
    // A language choice is kept under two keys: the program's own override, and a list of
    // languages with the chosen one as its entry.
    EXPECT_EQ(stored("AppleLanguages").toStringList(), QStringList{u"en"_s});
    // The alert may take some event loop turns to open or close, so its state is polled rather
    // than read once.
    ASSERT_TRUE(waitUntil([&] { return alertShown(); }));
    EXPECT_EQ(zivo::test::findShown(window().contentItem(), u"restartAlert"_s)->property("title").toString(), u"Restart needed"_s);
    click("restartAlertOK");
    EXPECT_TRUE(waitUntil([&] { return !alertShown(); }));

    click("language-system");
    EXPECT_EQ(stored("appLanguageOverride").toString(), u"system"_s);
    // Going back to the system language stores the word "system" as the override but removes the
    // language list, so no forced language remains there.
    EXPECT_FALSE(stored("AppleLanguages").isValid());
    EXPECT_TRUE(waitUntil([&] { return alertShown(); }));
    // Escape closes the alert, not the sheet.
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !alertShown(); }));
    // Had Escape reached the sheet as well, the wrapper would have counted one dismissal.
    EXPECT_EQ(view->property("dismissals").toInt(), 0);
}

TEST_F(SettingsScreen, AChoiceStoredInAnotherFormOpensOnSystem)
{
    // The temporary QSettings is destroyed at the end of this statement, before the sheet loads.
    // "fr" is none of the three choices on offer, so the sheet must fall back to system instead of
    // showing nothing selected.
    QSettings(zivo::organizationName, zivo::applicationName).setValue(u"appLanguageOverride"_s, u"fr"_s);
    ASSERT_NE(showSettings(), nullptr);
    EXPECT_EQ(selectedLanguage(), u"system"_s);
    click("language-es");
    EXPECT_TRUE(waitUntil([&] { return alertShown(); }));
    // Reads the choice back through the program's own type, which shows that the unusable value
    // has been replaced.
    EXPECT_EQ(zivo::AppLanguage::current(), zivo::AppLanguage::es);
}

TEST_F(SettingsScreen, ItClosesFourWaysAndShowsTheVersion)
{
    QQuickItem* view = showSettings();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->property("title").toString(), u"About"_s);
    EXPECT_EQ(shown("versionText")->property("text").toString(), u"ZIVO Player "_s + zivo::About().property("versionText").toString());

    // Three buttons and the Escape key add one request each. This works in sequence because the
    // wrapper leaves the sheet open.
    click("closeButton");
    click("toolbarDoneButton");
    click("doneButton");
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_EQ(view->property("dismissals").toInt(), 4);
}

TEST_F(SettingsScreen, LinksGoToTheBrowserAndThePrivacyPolicyFollowsTheLanguage)
{
    const struct {
        zivo::AppLanguage language;
        QString path;
    } languages[] = {{zivo::AppLanguage::es, u"es/privacy-policy/"_s}, {zivo::AppLanguage::en, u"privacy-policy/"_s}};
    for (const auto& [language, path] : languages) {
        // The language is applied before the sheet is shown again, so that the link is built under
        // the new choice.
        language.apply();
        ASSERT_NE(showSettings(), nullptr);
        browser.opened.clear();
        reveal("settingsScroller", "privacyLink");
        click("privacyLink");
        ASSERT_EQ(browser.opened.size(), 1);
        // The website address carries a query of its own, which has to come off before the path is
        // appended; otherwise the path would land behind the question mark. The query is then
        // added again at the end.
        EXPECT_EQ(browser.opened.first().toString(), zivo::About().property("website").toUrl().adjusted(QUrl::RemoveQuery).toString() + path + u"?from=player"_s);
    }

    browser.opened.clear();
    const zivo::About about;
    const struct {
        const char* card;
        const char* page;
    } cards[] = {{"card-db", "djBoothPage"}, {"card-lf", "lumafloPage"}, {"card-dw", "drowselPage"}, {"siteLink", "website"}};
    for (const auto& [card, page] : cards) {
        reveal("settingsScroller", card);
        click(card);
        ASSERT_FALSE(browser.opened.isEmpty()) << card;
        // Taking the entry out leaves the list empty again, so the check for emptiness in the next
        // round can't be satisfied by this click.
        EXPECT_EQ(browser.opened.takeLast(), about.property(page).toUrl()) << card;
    }
    EXPECT_TRUE(about.property("website").toUrl().toString().endsWith(u"?from=player"_s));
}

TEST_F(SettingsScreen, TheMakersAppsShowInTheirOrderWithTheirOwnColours)
{
    ASSERT_NE(showSettings(), nullptr);
    const struct {
        const char* card;
        QString name;
        QString symbol;
        QColor colour;
    } cards[] = {
        {"card-db", u"Tolvar’s DJ Booth"_s, u"dial.medium"_s, QColor::fromRgbF(1, 0.72f, 0.25f)},
        {"card-lf", u"Lumaflo"_s, u"waveform.path"_s, QColor::fromRgbF(0.55f, 0.68f, 0.95f)},
        {"card-dw", u"Drowsel"_s, u"moon.stars"_s, QColor::fromRgbF(0.6f, 0.55f, 0.95f)},
    };
    // Starts below zero so that a first card at y = 0 passes. Later cards must lie strictly lower
    // than the one before.
    double previousY = -1;
    for (const auto& [card, name, symbol, colour] : cards) {
        QQuickItem* item = shown(card);
        ASSERT_NE(item, nullptr) << card;
        EXPECT_GT(item->y(), previousY) << card;
        previousY = item->y();
        QQuickItem* icon = qobject_cast<QQuickItem*>(zivo::test::findShown(item, u"symbol"_s));
        EXPECT_EQ(icon->property("name").toString(), symbol);
        // A small difference is allowed because the fractions seldom fall on a whole 8-bit level:
        // 0.72 of 255 is 183.6. The white tile below is held to an exact match.
        EXPECT_TRUE(near(icon->property("color").value<QColor>(), colour, 2)) << card;
        EXPECT_TRUE(near(qobject_cast<QQuickItem*>(zivo::test::findShown(item, u"tile"_s))->property("color").value<QColor>(), QColor(255, 255, 255), 0));
        EXPECT_TRUE(texts(item).contains(name)) << card;
    }
    // The site link spans the column.
    EXPECT_EQ(shown("siteLink")->width(), shown("card-db")->width());
}

TEST_F(SettingsScreen, TheLicencesPageTellsWhatThisProgramUsesAndGoesBack)
{
    QQuickItem* view = showSettings({1000, 700});
    ASSERT_NE(view, nullptr);
    click("licencesLink");
    ASSERT_TRUE(waitUntil([&] { return view->property("title").toString() == u"Licences"_s; }));
    // The title changes before the page has finished sliding in. Positions measured while the
    // stack is busy would be those of a moving page.
    ASSERT_TRUE(waitUntil([&] { return !shown("navigationStack")->property("busy").toBool(); })) << "pushed";
    EXPECT_FALSE(shown("toolbarDoneButton")->isVisible());
    EXPECT_FALSE(shown("closeButton")->isVisible());

    // The column stays 720 wide with its padding, centred in the wider window.
    QQuickItem* column = shown("licencesColumn");
    EXPECT_EQ(column->width(), 680);
    // 720 less 20 of padding on both sides gives 680, and centring that in 1000 puts the left edge
    // at 160.
    EXPECT_EQ(column->mapToScene({0, 0}).x(), (1000 - 680) / 2);
    const QString engine = shown("engineParagraph")->property("text").toString();
    EXPECT_TRUE(engine.contains(zivo::About().property("libVLCVersion").toString()));
    EXPECT_TRUE(engine.contains(u"libvlccore9"_s));
    EXPECT_FALSE(engine.contains(u"statically"_s));
    EXPECT_EQ(shown("contactAddress")->property("text").toString(), zivo::About().property("contactEmail").toString());
    EXPECT_TRUE(shown("contactAddress")->property("selectByMouse").toBool()) << "the address can be copied";
    EXPECT_TRUE(shown("engineLibraries")->property("text").toString().contains(u"FFmpeg (GPL 2+, as Debian builds it)"_s));
    EXPECT_TRUE(shown("programLibraries")->property("text").toString().startsWith(u"Qt 6 (LGPL 3 or GPL 2)"_s));
    EXPECT_TRUE(shown("kordoLicence")->property("text").toString().contains(u"Permission is hereby granted"_s));

    const zivo::About about;
    for (const auto& [link, page] : {std::pair{"vlcSourceLink", "vlcSourcePage"}, std::pair{"lgplLink", "lgplTextPage"},
                                     std::pair{"libVLCLink", "libVLCPage"}}) {
        reveal("licencesScroller", link);
        click(link);
        ASSERT_FALSE(browser.opened.isEmpty()) << link;
        EXPECT_EQ(browser.opened.takeLast(), about.property(page).toUrl()) << link;
    }
    EXPECT_EQ(shown("libVLCLink")->property("text").toString(), about.property("videoLANDomain").toString());

    // Following the links has scrolled the page, so the back button is brought into view before it
    // is clicked.
    reveal("licencesScroller", "backButton");
    click("backButton");
    EXPECT_TRUE(waitUntil([&] { return view->property("title").toString() == u"About"_s; }));
    // Going back returns to the first page within the sheet and must not count as closing it.
    EXPECT_EQ(view->property("dismissals").toInt(), 0);
}

TEST_F(SettingsScreen, InANarrowWindowTheLicencesFillTheWidth)
{
    QQuickItem* view = showSettings({480, 560});
    ASSERT_NE(view, nullptr);
    // Calls the view's own method instead of clicking the link, since only the layout matters
    // here.
    QMetaObject::invokeMethod(view, "showLicences");
    // The column may not exist until the page is pushed, so null is ruled out before asking
    // whether it is visible.
    ASSERT_TRUE(waitUntil([&] { return shown("licencesColumn") != nullptr && shown("licencesColumn")->isVisible(); }));
    // Too narrow for the 720 limit, so the column takes the window's width less its padding: 480 -
    // 40 = 440.
    EXPECT_EQ(shown("licencesColumn")->width(), 480 - 2 * 20);
}

TEST_F(SettingsScreen, InSpanishTheTextsFollowTheStringTableAndNamesStayAsTheyAre)
{
    QTranslator spanish;
    ASSERT_TRUE(spanish.load(u":/i18n/ZIVOPlayer_es.qm"_s));
    // Installed before the sheet is loaded, so its texts are translated as they are first
    // evaluated and nothing has to be retranslated later.
    QCoreApplication::installTranslator(&spanish);
    QQuickItem* view = showSettings();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->property("title").toString(), u"Acerca de"_s);
    EXPECT_EQ(shown("language-system")->property("text").toString(), u"Sistema"_s);
    EXPECT_EQ(shown("language-es")->property("text").toString(), u"Español"_s);
    EXPECT_EQ(shown("privacyLink")->property("text").toString(), u"Política de privacidad"_s);
    EXPECT_TRUE(shown("versionText")->property("text").toString().startsWith(u"ZIVO Player "_s));
    EXPECT_TRUE(texts(shown("card-lf")).contains(u"Lumaflo"_s));
    EXPECT_TRUE(texts(shown("card-lf")).contains(u"Un generador de pulsos binaurales con tonos puros y un osciloscopio en directo."_s));

    QMetaObject::invokeMethod(view, "showLicences");
    ASSERT_TRUE(waitUntil([&] { return view->property("title").toString() == u"Licencias"_s; }));
    EXPECT_EQ(shown("contactAddress")->property("text").toString(), zivo::About().property("contactEmail").toString());
    EXPECT_TRUE(shown("engineLibraries")->property("text").toString().startsWith(u"FFmpeg"_s));
    // Translators apply to the whole application, so this one is taken out to let later tests see
    // the untranslated texts.
    QCoreApplication::removeTranslator(&spanish);
}

} // namespace

#include "SettingsScreenTests.moc"
