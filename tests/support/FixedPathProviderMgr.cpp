#include "support/FixedPathProviderMgr.h"

namespace testsupport {

QCoro::Task<QString> FixedPathProviderMgr::getAppDocumentsPath()
{
    // A copy: QCoro's co_return moves from a non-const lvalue.
    co_return QString(_path);
}

} // namespace testsupport
