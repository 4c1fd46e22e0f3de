#pragma once

#include "api/rest/RestInterceptor.h"

#include <QList>
#include <QString>

namespace testsupport {

// Stands in for the access-token injector: sets "authorization" to
// "Bearer <token>" on every request and remembers the operations it saw.
class TestTokenInjector : public RestInterceptor
{
public:
    explicit TestTokenInjector(QString token = QStringLiteral("test-token")) : token(std::move(token)) {}

    QCoro::Task<RestOutcome<std::any>> intercept(RestChain chain) override;

    QString token;
    QList<QString> operations;
};

} // namespace testsupport
