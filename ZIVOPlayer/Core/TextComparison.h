// Names and paths compare case-sensitively, but texts that differ only in their Unicode
// normalization form (a precomposed against a decomposed accented letter) count as equal.
// Lists the user browses are ordered as a file browser orders names.
#pragma once

#include <QCollator>
#include <QString>

#include <algorithm>
#include <ranges>

namespace zivo {

// The form in which equal texts are identical: use it as a key for hashing and lookups.
QString comparisonForm(const QString& text);

bool textEquals(const QString& lhs, const QString& rhs);

// The order of a file browser in the user's language: case-insensitive, runs of digits by their value
// ("mix 2" before "Mix 10").
QCollator fileBrowserCollator();

// Sorts by the text `key` gives, in the file browser's order; elements whose texts compare equal keep their order.
template <typename Range, typename Key>
void sortLikeFileBrowser(Range& range, Key key)
{
    const QCollator collator = fileBrowserCollator();
    std::ranges::stable_sort(range, [&](const QString& lhs, const QString& rhs) { return collator.compare(lhs, rhs) < 0; },
                             key);
}

} // namespace zivo
