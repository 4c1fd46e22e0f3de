#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Asks "Do you really want to quit without logging off?" when the window is
// closed while close prevention is on. It listens to the window from its
// creation to its destruction; the root screen holds one, so the question
// comes whatever screen is shown, and only one question is open at a time.
class PreventCloseWindowMixin : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool questionOpen READ questionOpen NOTIFY questionOpenChanged)

public:
    explicit PreventCloseWindowMixin(QObject *parent = nullptr);

    bool questionOpen() const { return _questionOpen; }

    // A close request while prevention is on.
    void onWindowClose();

    // "No": the window stays open, the user stays signed in.
    Q_INVOKABLE void answerNo();
    // "Yes": prevention off, then the window closes and the program ends,
    // without logging off (the next start resumes the session).
    Q_INVOKABLE void answerYes();

signals:
    void questionOpenChanged();

private:
    QCoro::Task<void> _quit();
    void _setQuestionOpen(bool open);

    bool _questionOpen = false;
    bool _quitting = false;
};
