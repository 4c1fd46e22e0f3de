#pragma once

#include "api/rest/RestAuthenticator.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// What the nine client factories share: the parsing of base addresses and
// the maker of the authenticator that every service but logging gets.
class ApiClientFactoryBase
{
public:
    using AuthenticatorMaker = std::function<std::shared_ptr<RestAuthenticator>()>;

    // The API manager installs the maker of its ApiAuthenticator here; an
    // empty maker restores the default (a MonitorOnlyAuthenticator). Called
    // for each service object built afterwards.
    static void setAuthenticatorMaker(AuthenticatorMaker maker);
    static std::shared_ptr<RestAuthenticator> makeAuthenticator();

    // A base address as a URL. Text that does not parse is the empty address,
    // a service not set up: a bad stored address must not stop start-up.
    static QUrl parseBaseUrl(const QString &baseUrl);

private:
    static AuthenticatorMaker &_maker();
};
