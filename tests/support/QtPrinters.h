#pragma once

// GoogleTest printers for Qt values, so failures show text instead of bytes. They sit in
// the global namespace because GoogleTest finds PrintTo next to the printed type.

#include <QColor>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <optional>
#include <ostream>

inline void PrintTo(const QString &value, std::ostream *os)
{
    *os << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QUrl &value, std::ostream *os)
{
    *os << value.toString(QUrl::FullyEncoded).toStdString();
}

inline void PrintTo(const QColor &value, std::ostream *os)
{
    *os << (value.isValid() ? value.name(QColor::HexArgb).toStdString() : std::string("invalid colour"));
}

inline void PrintTo(const QVariant &value, std::ostream *os)
{
    if (!value.isValid())
        *os << "<none>";
    else
        *os << value.typeName() << '(' << value.toString().toStdString() << ')';
}

inline void PrintTo(const QVariantMap &value, std::ostream *os)
{
    *os << '{';
    for (auto it = value.begin(); it != value.end(); ++it) {
        *os << it.key().toStdString() << ": ";
        PrintTo(it.value(), os);
        *os << "; ";
    }
    *os << '}';
}
