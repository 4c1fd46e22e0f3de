#include "support/FixedPathProviderMgr.h"

namespace testsupport {

QCoro::Task<QString> FixedPathProviderMgr::getAppDocumentsPath()
{
    co_return _path;
}

} // namespace testsupport
