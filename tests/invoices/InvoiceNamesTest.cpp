#include "invoices/InvoiceNames.h"

#include <gtest/gtest.h>

namespace {

using namespace invoices;

TEST(InvoiceMask, ByModeAndProtocol)
{
    struct Case {
        const char *code, *branch;
        bool sftp;
        const char *mask;
    } cases[] = {
        {"12345", "", true, "*.12345"},     {"12345", "", false, "*.12345*"},  {"12345", "0", true, "*.12345"},
        {"12345", "0", false, "*.12345*"}, {"12345", "2", true, "*.12345_2"}, {"12345", "2", false, "*.12345_2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InvoiceMask(c.code, c.branch, c.sftp), QString::fromUtf8(c.mask)) << c.code << '/' << c.branch;
}

TEST(InvoiceNameTest, IsAPlainSubstringTest)
{
    struct Case {
        const char *name, *code, *branch;
        bool ours;
    } cases[] = {
        {"Н-1.12345", "12345", "", true},         // the pharmacy's own
        {"Н-1.12345_2", "12345", "", true},       // main mode sees its branches' too
        {"Н-1.12345", "12345", "2", false},       // a branch does not take the main pharmacy's
        {"Н-1.12345_2", "12345", "2", true},
        {"Н-1.12345_3", "12345", "2", false},
        {"Н-1.12345_22", "12345", "2", true},     // a longer branch code passes the substring test
        {"Н-1.123456", "12345", "", true},        // and so does a longer client code
        {"Н-1.1234", "12345", "", false},
        {"12345", "12345", "", false},            // no point before the code
        {"Н-1.54321", "12345", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsInvoiceFileFor(QString::fromUtf8(c.name), c.code, c.branch), c.ours)
            << c.name << " for " << c.code << '/' << c.branch;
}

TEST(InvoiceRemoval, BranchInvoicesStayForTheBranchUnlessTheBoxIsChecked)
{
    struct Case {
        const char *name, *branch;
        bool billDelete, removed;
    } cases[] = {
        {"Н-1.12345", "", false, true},     // own invoice, main mode: always
        {"Н-1.12345", "", true, true},
        {"Н-1.12345_2", "", false, false},  // a branch's, seen by the main pharmacy
        {"Н-1.12345_2", "", true, true},
        {"Н-1.12345_2", "2", false, true},  // the branch itself: always
        {"Н-1.12345_2", "2", true, true},
        {"Н_1.12345", "", false, true},     // an underscore before the point is no branch
    };
    for (const Case &c : cases)
        EXPECT_EQ(RemoveFromServer(QString::fromUtf8(c.name), "12345", c.branch, c.billDelete), c.removed)
            << c.name << " branch " << c.branch << " box " << c.billDelete;
}

}  // namespace
