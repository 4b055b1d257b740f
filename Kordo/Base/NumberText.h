// Numbers as the wrapper writes them in descriptions and messages.
#pragma once

#include <QLatin1Char>
#include <QString>

#include <array>
#include <charconv>

namespace kordo {

// The shortest text that reads back as the same number, with a decimal point even for whole numbers.
template <typename Number>
QString numberText(Number value)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace kordo
