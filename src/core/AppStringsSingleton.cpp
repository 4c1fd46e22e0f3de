/*
 * Passes each text request from QML to the strings of the language that is current at that moment.
 * It stores no text and no language itself: every getter, generated from the table or not, goes
 * through one accessor to LocalizationInitializer. A language change there is forwarded as this
 * object's own signal, on which QML reads the text properties again.
 */
#include "core/AppStringsSingleton.h"

#include "core/AppStrings.h"
#include "core/LocalizationInitializer.h"

AppStringsSingleton::AppStringsSingleton(QObject *parent) : QObject(parent)
{
    // One signal is connected straight to the other, so no slot is needed in between.
    connect(&LocalizationInitializer::instance(), &LocalizationInitializer::appStringsChanged, this,
            &AppStringsSingleton::appStringsChanged);
}

// Fetched anew for each call and not to be kept across a language change; the getters use the
// reference only within one expression.
const AppStrings &AppStringsSingleton::_strings()
{
    return LocalizationInitializer::instance().appStrings();
}

QString AppStringsSingleton::localeName() const
{
    return _strings().localeName();
}

// These getters back the QML properties, whose notify signal makes bindings pick up the new
// language.
#define KORIMBA_QML_TEXT_DEF_(name, en, es) \
    QString AppStringsSingleton::name() const { return _strings().name(); }
// Plurals and formats are invokable methods, since they take arguments, and have no notify signal
// of their own.
#define KORIMBA_QML_PLURAL_DEF_(name, enOne, enOther, esOne, esOther) \
    QString AppStringsSingleton::name(qint64 count) const { return _strings().name(count); }
// The argument list in the table already has its parentheses, so placing it after the name
// completes the call: alertOfCount becomes _strings().alertOfCount (index, count).
#define KORIMBA_QML_FORMAT_DEF_(name, params, args, en, es) \
    QString AppStringsSingleton::name params const { return _strings().name args; }
KORIMBA_APP_STRINGS(KORIMBA_QML_TEXT_DEF_, KORIMBA_QML_PLURAL_DEF_, KORIMBA_QML_FORMAT_DEF_)
