// Names and paths compare case-sensitively, but texts that differ only in their Unicode
// normalization form (a precomposed against a decomposed accented letter) count as equal.
#pragma once

#include <QString>

namespace zivo {

// The form in which equal texts are identical: use it as a key for hashing and lookups.
QString comparisonForm(const QString& text);

bool textEquals(const QString& lhs, const QString& rhs);

} // namespace zivo
