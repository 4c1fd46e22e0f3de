/*
 * Offers announcement cards by role and gives each a key made from its whole content. An edited
 * announcement therefore counts as a different card, not as a changed one.
 */
#include "screens/announcements/PublicAnnouncementListModel.h"

#include "core/DateTimeHelper.h"

PublicAnnouncementListModel::PublicAnnouncementListModel(QObject *parent) : KeyedListModel(parent) {}

QHash<int, QByteArray> PublicAnnouncementListModel::roleNames() const
{
    return {{categoryIdRole, "categoryId"},
            {titleRole, "title"},
            {messageRole, "message"},
            {timeRole, "time"},
            {hasMessageRole, "hasMessage"}};
}

QString PublicAnnouncementListModel::itemKey(const PublicAnnouncementItemModel &item) const
{
    // Unit separators keep "a"+"bc" apart from "ab"+"c".
    const QChar sep(0x1f);
    // The last mark separates UTC from local time: two items equal in text and microseconds, one
    // UTC and one local, end in "z" and "l" and stay different cards.
    return item.categoryId + sep + item.title + sep + item.message + sep
        + QString::number(item.time.microsecondsSinceEpoch()) + sep + (item.time.isUtc() ? u'z' : u'l');
}

QVariant PublicAnnouncementListModel::itemData(const PublicAnnouncementItemModel &item, int role) const
{
    switch (role) {
    case categoryIdRole:
        return item.categoryId;
    case titleRole:
        return item.title;
    case messageRole:
        return item.message;
    case timeRole:
        return DateTimeHelper::fromWire(item.time);
    case hasMessageRole:
        // A message of blanks alone counts as none.
        return !item.message.trimmed().isEmpty();
    default:
        return {};
    }
}
