/*
 * Notes each request's operation, then sends a copy carrying the test's token down the chain.
 */
#include "support/TestTokenInjector.h"

namespace testsupport {

QCoro::Task<RestOutcome<std::any>> TestTokenInjector::intercept(RestChain chain)
{
    RestRequest request = chain.request();
    operations.append(request.operation);
    request.headers.set("authorization", "Bearer " + token.toUtf8());
    return chain.proceed(std::move(request));
}

} // namespace testsupport
