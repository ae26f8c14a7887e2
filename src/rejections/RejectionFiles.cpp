#include "RejectionFiles.h"

#include "exchange/RemoteNames.h"

namespace rejections {

QString RejectionMask(const QString &clientCode, const QString &branchCode)
{
    const QString head = QStringLiteral("От*.") + clientCode;
    return HasBranch(branchCode) ? head + QLatin1Char('_') + branchCode.trimmed() : head + QLatin1Char('*');
}

bool IsRejectionFileFor(const QString &name, const QString &clientCode, const QString &branchCode)
{
    return name.contains(QLatin1Char('.') + ClientFileName(clientCode, branchCode));
}

}  // namespace rejections
