#pragma once

// GoogleTest printers for Qt values, so failures show text instead of bytes. They sit in
// the global namespace because GoogleTest finds PrintTo next to the printed type.

#include <QColor>
#include <QString>
#include <QUrl>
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
