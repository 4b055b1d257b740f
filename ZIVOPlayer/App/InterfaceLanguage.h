// The language the interface runs in, chosen once at start from the stored choice.
#pragma once

#include "ZIVOPlayer/App/AppLanguage.h"

#include <QStringList>
#include <QTranslator>

namespace zivo {

// `en` or `es`: the stored choice, or for `system` the first of the preferred languages that the
// program carries, English when none of them is carried.
AppLanguage interfaceLanguage(AppLanguage choice, const QStringList& preferredLanguages);

// Loads the translation for interfaceLanguage(). English texts are their own keys: its translation
// holds only the plural forms of texts with a count.
bool loadInterfaceTranslation(QTranslator& translator, AppLanguage choice, const QStringList& preferredLanguages);

} // namespace zivo
