#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// A question with two answers in a router dialog. Either answer closes the
// dialog first, then runs its action; a dialog closed another way (a press
// beside it, Escape) runs `onDismiss`.
class QuestionDialogVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by QuestionDialogVM::show")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(QString firstText READ firstText CONSTANT)
    Q_PROPERTY(QString secondText READ secondText CONSTANT)
    Q_PROPERTY(bool secondIsDestructive READ secondIsDestructive CONSTANT)
public:
    struct Options
    {
        QString title = {};
        QString text = {};
        QString firstText = {};
        std::function<void()> onFirst = {};
        // The second button, in the error colour when destructive.
        QString secondText = {};
        std::function<void()> onSecond = {};
        bool secondIsDestructive = false;
        std::function<void()> onDismiss = {};
        // objectName of the dialog's content, for tests and screenshots.
        QString key = QStringLiteral("questionDialog");
    };

    static void show(Options options);

    explicit QuestionDialogVM(Options options, QObject *parent = nullptr);

    QString title() const { return _options.title; }
    QString text() const { return _options.text; }
    QString firstText() const { return _options.firstText; }
    QString secondText() const { return _options.secondText; }
    bool secondIsDestructive() const { return _options.secondIsDestructive; }
    Q_INVOKABLE QString key() const { return _options.key; }

    Q_INVOKABLE void chooseFirst() { _answer(_options.onFirst); }
    Q_INVOKABLE void chooseSecond() { _answer(_options.onSecond); }
    void dispose();

private:
    void _answer(const std::function<void()> &action);

    Options _options;
    QObject *_entry = nullptr;
    bool _answered = false;
    bool _disposed = false;
};
