/*
 * Compares two texts exactly first, so that only texts that differ pay for the NFC normalization.
 */
#include "ZIVOPlayer/Library/TextComparison.h"

namespace zivo {

QString comparisonForm(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

bool textEquals(const QString& lhs, const QString& rhs)
{
    return lhs == rhs || comparisonForm(lhs) == comparisonForm(rhs);
}

} // namespace zivo
