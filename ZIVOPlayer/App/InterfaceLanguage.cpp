#include "ZIVOPlayer/App/InterfaceLanguage.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace zivo {

AppLanguage interfaceLanguage(AppLanguage choice, const QStringList& preferredLanguages)
{
    if (choice != AppLanguage::system)
        return choice;
    // Only the first carried language counts: an English speaker who also reads Spanish stays in
    // English.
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
    return translator.load(u":/i18n/ZIVOPlayer_"_s + interfaceLanguage(choice, preferredLanguages).rawValue());
}

} // namespace zivo
