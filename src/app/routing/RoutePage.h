#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>

// What a route builder makes: the screen's QML component, the properties it
// is created with, and the view model that lives as long as the page's entry
// (handed to the page at creation as its "vm" property, which the page
// declares `required`; disposed exactly once when the entry leaves, for
// whatever reason).
class RoutePage
{
public:
    RoutePage(QString screen, QUrl component, QVariantMap properties = {});

    // A page with a view model; VM::dispose() is called when the entry
    // leaves, when VM has one.
    template <typename VM>
    static RoutePage withViewModel(QString screen, QUrl component, std::unique_ptr<VM> viewModel,
                                   QVariantMap properties = {})
    {
        static_assert(std::is_base_of_v<QObject, VM>, "a view model is a QObject");
        RoutePage page(std::move(screen), std::move(component), std::move(properties));
        if constexpr (requires(VM &vm) { vm.dispose(); })
            page._dispose = [](QObject *object) { static_cast<VM *>(object)->dispose(); };
        page._viewModel.reset(viewModel.release());
        return page;
    }

    // "qrc:/qt/qml/Korimba/<pathUnderSrc>".
    static QUrl qml(const QString &pathUnderSrc);

    RoutePage(RoutePage &&) noexcept = default;
    RoutePage &operator=(RoutePage &&) noexcept = default;
    RoutePage(const RoutePage &) = delete;
    RoutePage &operator=(const RoutePage &) = delete;

    // The screen's class name, e.g. "NotificationDetailsView".
    const QString &screen() const { return _screen; }
    const QUrl &component() const { return _component; }
    const QVariantMap &properties() const { return _properties; }
    QObject *viewModel() const { return _viewModel.get(); }

    // What the route gave the builder, as the router read it from the location
    // (for the logs and the route tests; the screen gets its own arguments).
    const QVariantMap &arguments() const { return _arguments; }
    RoutePage &setArguments(QVariantMap arguments);

    std::unique_ptr<QObject> takeViewModel() { return std::move(_viewModel); }
    std::function<void(QObject *)> takeDisposer() { return std::move(_dispose); }

private:
    QString _screen;
    QUrl _component;
    QVariantMap _properties;
    QVariantMap _arguments;
    std::unique_ptr<QObject> _viewModel;
    std::function<void(QObject *)> _dispose;
};
