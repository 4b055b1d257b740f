/*
 * Checks the language choice from its raw text to its effect on disk: parsing, the fallback when
 * nothing usable is stored, and what applying or choosing a language writes. The fixture tests set
 * up the preferences file through their own QSettings, call AppLanguage, then read the file back
 * the same way, so the stored keys are checked as well as the results. The key appLanguageOverride
 * holds the choice; AppleLanguages holds a list only while a language other than system is
 * applied.
 */
#include "ZIVOPlayer/App/AppLanguage.h"
#include "tests/app/QStringPrinter.h"
#include "tests/app/UserFolders.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QSettings>
#include <QStringList>

#include <optional>

using namespace Qt::StringLiterals;
using zivo::AppLanguage;

namespace {

class StoredAppLanguage : public testing::Test {
protected:
    // The stored preferences as another reader of the file sees them.
    QVariant stored(const char* key) const
    {
        const QSettings file(folders.preferencesFile(), QSettings::IniFormat);
        return file.value(key);
    }

    void store(const char* key, const QVariant& value) const
    {
        // The destructor writes the pending change out, so the value is in the file once store()
        // returns.
        QSettings file(folders.preferencesFile(), QSettings::IniFormat);
        file.setValue(key, value);
    }

    // Made anew for each test, as GoogleTest builds one fixture object per test, so no test sees a
    // choice left by another.
    zivo::test::UserFolders folders;
};

TEST(AppLanguage, ListsItsCasesInPickerOrderAndReadsOnlyItsOwnRawValues)
{
    EXPECT_EQ(AppLanguage::allCases, (std::array{AppLanguage::system, AppLanguage::en, AppLanguage::es}));
    for (const AppLanguage language : AppLanguage::allCases) {
        EXPECT_EQ(AppLanguage::fromRawValue(language.rawValue()), language);
        EXPECT_EQ(language.id(), language.rawValue());
    }
    // The loop above would pass with any distinct spellings, so the texts are pinned here: after a
    // renaming, choices already saved would read as system.
    EXPECT_EQ(AppLanguage(AppLanguage::system).rawValue(), "system");
    EXPECT_EQ(AppLanguage(AppLanguage::en).rawValue(), "en");
    EXPECT_EQ(AppLanguage(AppLanguage::es).rawValue(), "es");
    for (const char* raw : {"", "ES", "System", "fr", "en-US", " es", "es\n"})
        EXPECT_EQ(AppLanguage::fromRawValue(QString::fromUtf8(raw)), std::nullopt) << raw;
}

TEST_F(StoredAppLanguage, CurrentIsSystemWhenNothingIsStored)
{
    EXPECT_EQ(AppLanguage::current(), AppLanguage::system);
}

TEST_F(StoredAppLanguage, CurrentReadsTheStoredChoiceAndWritesNothingBack)
{
    const struct {
        QVariant stored;
        AppLanguage expected;
    } cases[] = {
        {u"en"_s, AppLanguage::en},
        {u"es"_s, AppLanguage::es},
        {u"system"_s, AppLanguage::system},
        {u"fr"_s, AppLanguage::system},
        {u"ES"_s, AppLanguage::system},
        {u""_s, AppLanguage::system},
        {42, AppLanguage::system},
    };
    for (const auto& [value, expected] : cases) {
        store("appLanguageOverride", value);
        EXPECT_EQ(AppLanguage::current(), expected) << value.toString().toStdString();
        // Compared as text, because an INI file keeps the number 42 as the text 42.
        EXPECT_EQ(stored("appLanguageOverride").toString(), value.toString());
        EXPECT_FALSE(stored("AppleLanguages").isValid());
    }
}

TEST_F(StoredAppLanguage, ApplyStoresTheChoiceAndThePreferredLanguageList)
{
    // The steps share one file that is not cleared, so each starts from what the last one left: es
    // twice must give the same state, system after es must remove the list. An empty QVariant
    // means the key must be absent.
    const struct {
        AppLanguage applied;
        QVariant preferredLanguages;
    } steps[] = {
        {AppLanguage::es, QStringList{u"es"_s}},
        {AppLanguage::es, QStringList{u"es"_s}},
        {AppLanguage::system, {}},
        {AppLanguage::system, {}},
        {AppLanguage::en, QStringList{u"en"_s}},
        {AppLanguage::es, QStringList{u"es"_s}},
        {AppLanguage::system, {}},
    };
    for (const auto& [applied, preferredLanguages] : steps) {
        applied.apply();
        EXPECT_EQ(AppLanguage::current(), applied);
        EXPECT_EQ(stored("appLanguageOverride").toString(), applied.rawValue());
        EXPECT_EQ(stored("AppleLanguages").isValid(), preferredLanguages.isValid()) << applied.rawValue().toStdString();
        if (preferredLanguages.isValid()) {
            EXPECT_EQ(stored("AppleLanguages").toStringList(), preferredLanguages.toStringList());
        }
    }
}

TEST_F(StoredAppLanguage, ChoosingTellsWhetherTheChoiceChangedAndSoTakesARestart)
{
    const struct {
        QVariant storedBefore;
        AppLanguage chosen;
        bool restart;
    } steps[] = {
        {{}, AppLanguage::system, false},
        {{}, AppLanguage::en, true},
        {u"system"_s, AppLanguage::system, false},
        {u"system"_s, AppLanguage::en, true},
        {u"en"_s, AppLanguage::system, true},
        {u"fr"_s, AppLanguage::system, false},
        {u"fr"_s, AppLanguage::es, true},
        {u"es"_s, AppLanguage::es, false},
    };
    // The result depends on the choice as it is read, not on the raw text: a stored fr counts as
    // system, so choosing system gives false, yet the file then holds system in place of fr.
    for (const auto& [storedBefore, chosen, restart] : steps) {
        // Drops the keys of the step before; the temporary writes this out as it is destroyed.
        QSettings(folders.preferencesFile(), QSettings::IniFormat).clear();
        if (storedBefore.isValid())
            store("appLanguageOverride", storedBefore);
        EXPECT_EQ(chosen.choose(), restart) << storedBefore.toString().toStdString() << " to " << chosen.rawValue().toStdString();
        EXPECT_EQ(stored("appLanguageOverride").toString(), chosen.rawValue());
    }
}

TEST_F(StoredAppLanguage, PreferredLanguagesAreTheChosenOnesElseTheSystems)
{
    EXPECT_EQ(AppLanguage::preferredLanguages(), QLocale::system().uiLanguages());
    AppLanguage(AppLanguage::es).apply();
    EXPECT_EQ(AppLanguage::preferredLanguages(), QStringList{u"es"_s});
    AppLanguage(AppLanguage::system).apply();
    EXPECT_EQ(AppLanguage::preferredLanguages(), QLocale::system().uiLanguages());
}

} // namespace
