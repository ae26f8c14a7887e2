#pragma once

#include <QString>

// How invoice files for a client are named on the server: anything, a point,
// the client code, and "_" with the branch code for a branch's invoice.
namespace invoices {

// Branch mode: the configuration carries a branch code (not empty, not "0").
bool IsBranchMode(const QString &branchCode);

// The listing mask: "*.code_branch" in branch mode; in main mode "*.code"
// over SFTP and "*.code*" over FTP (where a branch's invoices come along).
QString InvoiceMask(const QString &clientCode, const QString &branchCode, bool sftp);

// The name test after listing (the mask may take more): the name ends in
// ".code_branch" in branch mode; in main mode in ".code", or in ".code_" and
// digits, a branch's invoice (IsClientRemoteName).
bool IsInvoiceFileFor(const QString &name, const QString &clientCode, const QString &branchCode);

// After a good size check the file goes from the server, except a branch's
// invoice seen by the main pharmacy while "Удалять накладные филиалов" is
// off: that one stays for the branch. A branch's invoice ends in "_" and the
// branch code right after the client code; an underscore elsewhere does not
// make one.
bool RemoveFromServer(const QString &name, const QString &clientCode, const QString &branchCode, bool billDelete);

}  // namespace invoices
