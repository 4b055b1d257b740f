#include "ZIVOPlayer/Core/TextComparison.h"

#include <QLocale>

namespace zivo {

QString comparisonForm(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

bool textEquals(const QString& lhs, const QString& rhs)
{
    return lhs == rhs || comparisonForm(lhs) == comparisonForm(rhs);
}

QCollator fileBrowserCollator()
{
    // The "C" locale compares code points and knows no numbers: fall back to a real language then.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

} // namespace zivo
