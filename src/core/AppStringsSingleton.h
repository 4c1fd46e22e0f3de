#pragma once

#include "core/AppStringsTable.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppStrings;

// The current strings for QML, as the singleton AppStrings of the module Korimba:
// `AppStrings.add` for a fixed text, `AppStrings.timeAgoMinutes(5)` for a plural,
// `AppStrings.timeAgoSeconds(7)` for a text with values. Everything is generated from
// KORIMBA_APP_STRINGS and follows LocalizationInitializer; the texts notify
// appStringsChanged when the language changes.
class AppStringsSingleton : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AppStrings)
    QML_SINGLETON
    Q_PROPERTY(QString localeName READ localeName NOTIFY appStringsChanged)

public:
    explicit AppStringsSingleton(QObject *parent = nullptr);

    QString localeName() const;

#define KORIMBA_QML_TEXT_(name, en, es) \
    Q_PROPERTY(QString name READ name NOTIFY appStringsChanged) QString name() const;
#define KORIMBA_QML_PLURAL_(name, enOne, enOther, esOne, esOther) Q_INVOKABLE QString name(qint64 count) const;
#define KORIMBA_QML_FORMAT_(name, params, args, en, es) Q_INVOKABLE QString name params const;
    KORIMBA_APP_STRINGS(KORIMBA_QML_TEXT_, KORIMBA_QML_PLURAL_, KORIMBA_QML_FORMAT_)

signals:
    void appStringsChanged();

private:
    static const AppStrings &_strings();
};
