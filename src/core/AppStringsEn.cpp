/*
 * Generates every English getter from the table by picking the English column of each entry. A
 * fixed text is returned directly, while plurals and formats pass through the helpers of
 * AppStrings.
 */
#include "core/AppStringsEn.h"

#define KORIMBA_EN_TEXT_(name, en, es) \
    QString AppStringsEn::name() const { return QStringLiteral(en); }
// Both forms go to plural(), which picks one and fills in the count, so the rule for the choice
// stays out of the language classes.
#define KORIMBA_EN_PLURAL_(name, enOne, enOther, esOne, esOther) \
    QString AppStringsEn::name(qint64 count) const { return plural(count, QStringLiteral(enOne), QStringLiteral(enOther)); }
// The argument list is used twice: as text for the placeholder names, and without its parentheses
// as the values. For alertOfCount the call becomes format(text, "(index, count)", index, count),
// which keeps names and values in the same order.
#define KORIMBA_EN_FORMAT_(name, params, args, en, es) \
    QString AppStringsEn::name params const { return format(QStringLiteral(en), #args KORIMBA_APP_STRINGS_UNPAREN_ args); }

// Every entry needs a definition here, since the class overrides pure virtual getters and could
// not be built with one missing.
KORIMBA_APP_STRINGS(KORIMBA_EN_TEXT_, KORIMBA_EN_PLURAL_, KORIMBA_EN_FORMAT_)
