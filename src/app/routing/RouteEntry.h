#pragma once

#include "app/routing/RoutePage.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class NavigationCompletion;
class NavigationShell;
class RouteNode;

// One page, shell or dialog on a navigator's stack. It owns the page's view
// model: created by the route builder, disposed once when the entry leaves.
// The object itself stays until the screen that shows it has let go of it,
// so a page animating out still reads a live (disposed) view model.
class RouteEntry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_MOC_INCLUDE("app/routing/NavigationShell.h")
    Q_PROPERTY(QString screen READ screen CONSTANT)
    Q_PROPERTY(QUrl component READ component CONSTANT)
    Q_PROPERTY(QVariantMap properties READ properties CONSTANT)
    Q_PROPERTY(QObject *viewModel READ viewModel CONSTANT)
    Q_PROPERTY(QString location READ location NOTIFY uriChanged)
    Q_PROPERTY(bool isShell READ isShell CONSTANT)
    Q_PROPERTY(bool isDialog READ isDialog CONSTANT)
    Q_PROPERTY(NavigationShell *shell READ shell CONSTANT)
    Q_PROPERTY(bool hasLeft READ hasLeft NOTIFY left)
public:
    enum class Kind { page, shell, dialog };

    RouteEntry(Kind kind, const RouteNode *node, QString matchedLocation, QUrl uri, RoutePage page,
               QObject *parent);
    ~RouteEntry() override;

    Kind kind() const { return _kind; }
    bool isShell() const { return _kind == Kind::shell; }
    bool isDialog() const { return _kind == Kind::dialog; }
    // The route that built it; none for the error page and dialogs.
    const RouteNode *node() const { return _node; }
    const QString &matchedLocation() const { return _matchedLocation; }
    const QUrl &uri() const { return _uri; }
    QString location() const;
    void setUri(QUrl uri);

    const QString &screen() const { return _screen; }
    const QUrl &component() const { return _component; }
    // The page's initial properties: the builder's, plus "vm" and "shell"
    // when the entry has them.
    QVariantMap properties() const;
    const QVariantMap &arguments() const { return _arguments; }
    QObject *viewModel() const { return _viewModel.get(); }

    NavigationShell *shell() const { return _shell; }
    void setShell(NavigationShell *shell);

    bool sameIdentity(const RouteNode *node, const QString &matchedLocation) const;

    // Created on first request; completed when the entry leaves.
    std::shared_ptr<NavigationCompletion> completion();

    bool hasLeft() const { return _left; }
    // Leaves once: a shell's branches first (top first), then the view model
    // is disposed and a waiting push completes.
    void leave();

    // The screen showing this entry holds it while shown.
    Q_INVOKABLE void attachView();
    Q_INVOKABLE void detachView();

signals:
    void uriChanged();
    void left();

private:
    void deleteWhenUnused();

    const Kind _kind;
    const RouteNode *_node;
    QString _matchedLocation;
    QUrl _uri;
    QString _screen;
    QUrl _component;
    QVariantMap _pageProperties;
    QVariantMap _arguments;
    std::unique_ptr<QObject> _viewModel;
    std::function<void(QObject *)> _dispose;
    NavigationShell *_shell = nullptr;
    std::shared_ptr<NavigationCompletion> _completion;
    bool _left = false;
    bool _destroying = false;
    int _views = 0;
};
