#include "screens/sounds/SoundViewerView.h"

RoutePage SoundViewerView::route(qint64 soundId)
{
    const QVariantMap arguments = QVariantMap{
        {QStringLiteral("soundId"), QVariant::fromValue(soundId)},
    };
    return RoutePage(QStringLiteral("SoundViewerView"), RoutePage::qml(QStringLiteral("screens/sounds/SoundViewerView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}
