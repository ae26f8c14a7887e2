/*
 * Builds the server listing mask for a client's invoice files, then decides for each listed name
 * whether it is the client's and whether it leaves the server. Branch mode changes all three
 * answers.
 */
#include "InvoiceNames.h"

#include "exchange/RemoteNames.h"

namespace invoices {

bool IsBranchMode(const QString &branchCode)
{
    return HasBranch(branchCode);
}

QString InvoiceMask(const QString &clientCode, const QString &branchCode, bool sftp)
{
    const QString head = QStringLiteral("*.") + clientCode;
    if (IsBranchMode(branchCode))
        return head + QLatin1Char('_') + branchCode.trimmed();
    return sftp ? head : head + QLatin1Char('*');
}

bool IsInvoiceFileFor(const QString &name, const QString &clientCode, const QString &branchCode)
{
    return IsClientRemoteName(name, clientCode, branchCode, BranchFiles::Take);
}

bool RemoveFromServer(const QString &name, const QString &clientCode, const QString &branchCode, bool billDelete)
{
    if (IsBranchMode(branchCode) || billDelete)
        return true;
    // In main mode without billDelete, only a name that is not a branch's invoice of this client
    // is removed.
    return !IsBranchRemoteName(name, clientCode);
}

}  // namespace invoices
