/*
 * Generates every Spanish getter from the same table by picking the Spanish column, with
 * signatures identical to the English ones so that callers can switch language through the base
 * class.
 */
#include "core/AppStringsEs.h"

#define KORIMBA_ES_TEXT_(name, en, es) \
    QString AppStringsEs::name() const { return QStringLiteral(es); }
// Spanish shares the English rule of one form for exactly 1 and another for the rest; a language
// with more forms would not fit this entry.
#define KORIMBA_ES_PLURAL_(name, enOne, enOther, esOne, esOther) \
    QString AppStringsEs::name(qint64 count) const { return plural(count, QStringLiteral(esOne), QStringLiteral(esOther)); }
// The placeholders are found by name, so the Spanish text may place them in another order than the
// English one without any change to the arguments.
#define KORIMBA_ES_FORMAT_(name, params, args, en, es) \
    QString AppStringsEs::name params const { return format(QStringLiteral(es), #args KORIMBA_APP_STRINGS_UNPAREN_ args); }

KORIMBA_APP_STRINGS(KORIMBA_ES_TEXT_, KORIMBA_ES_PLURAL_, KORIMBA_ES_FORMAT_)
