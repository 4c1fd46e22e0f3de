#pragma once

#include <QObject>
#include <memory>

// Signalled once when a pushed page leaves (popped, replaced, or removed with
// its shell). The signal is queued, so a waiting caller resumes outside the
// router's own change.
class NavigationCompletion : public QObject
{
    Q_OBJECT
public:
    static std::shared_ptr<NavigationCompletion> create();
    static std::shared_ptr<NavigationCompletion> completed();

    bool isCompleted() const { return _completed; }
    void complete();

signals:
    void done();

private:
    NavigationCompletion() = default;
    bool _completed = false;
    std::weak_ptr<NavigationCompletion> _self;
};
