// Lets GoogleTest show texts, lists of texts and variants as text in failure messages.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '[';
    for (const QString& text : texts) {
        PrintTo(text, out);
        if (&text != &texts.back())
            *out << ", ";
    }
    *out << ']';
}

inline void PrintTo(const QVariant& value, std::ostream* out)
{
    *out << value.typeName() << ' ';
    PrintTo(value.toString(), out);
}
