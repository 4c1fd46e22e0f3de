/*
 * Holds one authenticator maker for the whole process in a function-local static, which is built
 * on first use; makeAuthenticator reads it on each call, so a new maker counts from the next
 * service object on.
 */
#include "api/rest/ApiClientFactoryBase.h"

#include "api/rest/MonitorOnlyAuthenticator.h"

ApiClientFactoryBase::AuthenticatorMaker &ApiClientFactoryBase::_maker()
{
    static AuthenticatorMaker maker;
    return maker;
}

void ApiClientFactoryBase::setAuthenticatorMaker(AuthenticatorMaker maker)
{
    _maker() = std::move(maker);
}

std::shared_ptr<RestAuthenticator> ApiClientFactoryBase::makeAuthenticator()
{
    if (const AuthenticatorMaker &maker = _maker())
        return maker();
    return std::make_shared<MonitorOnlyAuthenticator>();
}

QUrl ApiClientFactoryBase::parseBaseUrl(const QString &baseUrl)
{
    const QUrl url(baseUrl.trimmed(), QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}
