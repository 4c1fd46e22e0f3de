/*
 * Builds the route page for one sound, pairing its QML file with a new SoundViewerVM made for that
 * id.
 */
#include "screens/sounds/SoundViewerView.h"

#include "screens/sounds/SoundViewerVM.h"

RoutePage SoundViewerView::route(int soundId)
{
    return RoutePage::withViewModel(QStringLiteral("SoundViewerView"),
                                    RoutePage::qml(QStringLiteral("screens/sounds/SoundViewerView.qml")),
                                    std::make_unique<SoundViewerVM>(soundId));
}
