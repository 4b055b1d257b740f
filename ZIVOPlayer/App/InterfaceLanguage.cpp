#include "ZIVOPlayer/App/InterfaceLanguage.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace zivo {

AppLanguage interfaceLanguage(AppLanguage choice, const QStringList& preferredLanguages)
{
    if (choice != AppLanguage::system)
        return choice;
    // Only the first carried language counts: an English speaker who also reads Spanish stays in
    // English, although English has no translation file to find.
    for (const QString& tag : preferredLanguages) {
        switch (QLocale(tag).language()) {
        case QLocale::English:
            return AppLanguage::en;
        case QLocale::Spanish:
            return AppLanguage::es;
        default:
            break;
        }
    }
    return AppLanguage::en;
}

bool loadInterfaceTranslation(QTranslator& translator, AppLanguage choice, const QStringList& preferredLanguages)
{
    const AppLanguage language = interfaceLanguage(choice, preferredLanguages);
    if (language == AppLanguage::en)
        return false;
    return translator.load(u":/i18n/ZIVOPlayer_"_s + language.rawValue());
}

} // namespace zivo
