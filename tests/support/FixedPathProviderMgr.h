#pragma once

#include "core/PathProviderMgr.h"

namespace testsupport {

// A documents folder chosen by the test (usually a QTemporaryDir).
class FixedPathProviderMgr : public PathProviderMgr
{
public:
    explicit FixedPathProviderMgr(QString path) : _path(std::move(path)) {}
    QCoro::Task<QString> getAppDocumentsPath() override;

private:
    QString _path;
};

} // namespace testsupport
