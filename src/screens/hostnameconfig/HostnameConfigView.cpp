/*
 * Builds the host-name screen's page from its QML file and a new HostnameConfigVM, which starts
 * with the stored host name.
 */
#include "screens/hostnameconfig/HostnameConfigView.h"

#include "screens/hostnameconfig/HostnameConfigVM.h"

RoutePage HostnameConfigView::route()
{
    return RoutePage::withViewModel(QStringLiteral("HostnameConfigView"),
                                    RoutePage::qml(QStringLiteral("screens/hostnameconfig/HostnameConfigView.qml")),
                                    std::make_unique<HostnameConfigVM>());
}
