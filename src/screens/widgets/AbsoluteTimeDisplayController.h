#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The text of an absolute time display: the time of day for today or the
// last 12 hours, else the date; not refreshed by the ticker. And the full
// date and time with seconds for its tooltip.
class AbsoluteTimeDisplayController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime time READ time WRITE setTime NOTIFY textChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QString fullText READ fullText NOTIFY textChanged)
public:
    explicit AbsoluteTimeDisplayController(QObject *parent = nullptr);

    QDateTime time() const { return _time; }
    void setTime(const QDateTime &time);
    QString text() const { return _text; }
    QString fullText() const { return _fullText; }

signals:
    void textChanged();

private:
    QDateTime _time;
    QString _text;
    QString _fullText;
};
