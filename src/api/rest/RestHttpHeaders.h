#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

// HTTP headers in order, names as given; looked up case-insensitively.
class RestHttpHeaders
{
public:
    using Header = QPair<QByteArray, QByteArray>;

    RestHttpHeaders() = default;
    RestHttpHeaders(QList<Header> headers) : _headers(std::move(headers)) {}

    // First value of the header; null when absent.
    QByteArray value(QByteArrayView name) const;
    bool contains(QByteArrayView name) const;
    // Replaces every header of that name by one with this value.
    void set(const QByteArray &name, const QByteArray &value);
    void remove(QByteArrayView name);

    const QList<Header> &items() const { return _headers; }
    bool isEmpty() const { return _headers.isEmpty(); }

private:
    QList<Header> _headers;
};
