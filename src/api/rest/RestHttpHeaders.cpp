/*
 * An ordered header list searched from front to back, where names differing only in case count as
 * the same header.
 */
#include "api/rest/RestHttpHeaders.h"

namespace {

bool sameName(const QByteArray &a, QByteArrayView b)
{
    return QByteArrayView(a).compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QByteArray RestHttpHeaders::value(QByteArrayView name) const
{
    for (const auto &[n, v] : _headers) {
        if (sameName(n, name))
            return v;
    }
    // An empty value gives an empty result too; contains() tells the two apart.
    return {};
}

bool RestHttpHeaders::contains(QByteArrayView name) const
{
    for (const auto &h : _headers) {
        if (sameName(h.first, name))
            return true;
    }
    return false;
}

void RestHttpHeaders::set(const QByteArray &name, const QByteArray &value)
{
    // Drops duplicates as well; the new header goes to the end of the list.
    remove(name);
    _headers.append({name, value});
}

void RestHttpHeaders::remove(QByteArrayView name)
{
    _headers.removeIf([name](const Header &h) { return sameName(h.first, name); });
}
