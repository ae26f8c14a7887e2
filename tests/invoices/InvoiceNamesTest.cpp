#include "exchange/RemoteNames.h"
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
        {"12345", "", true, "*.12345"},    {"12345", "", false, "*.12345*"},  {"12345", "0", true, "*.12345"},
        {"12345", "0", false, "*.12345*"}, {"12345", "2", true, "*.12345_2"}, {"12345", "2", false, "*.12345_2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InvoiceMask(c.code, c.branch, c.sftp), QString::fromUtf8(c.mask)) << c.code << '/' << c.branch;
}

// What a download takes: listed for the mask, then kept by the name test.
// Shared directories hold every pharmacy's files; only the exact end counts.
TEST(InvoiceNameTest, OursOnlyByTheExactEndPerModeAndProtocol)
{
    struct Case {
        const char *name, *branch;
        bool sftp, ftp;  // taken over SFTP, over FTP
    } cases[] = {
        // main mode (no branch, or branch "0")
        {"Н-1.12345", "", true, true},  // the pharmacy's own
        {"Н-1.12345", "0", true, true},
        {"Н-1.12345_2", "", false, true},  // a branch's: the FTP mask lists it, the SFTP one does not
        {"Н-1.12345_22", "", false, true},
        {"Н-1.123456", "", false, false},  // client 123456's
        {"B.123456", "", false, false},
        {"E.12345.old", "", false, false},  // something after the code
        {"Н-1.12345_2.bak", "", false, false},
        {"Н-1.12345_", "", false, false},  // no branch code after "_"
        {"Н-1.12345_2a", "", false, false},
        {"Н-1.1234", "", false, false},
        {"Н-1.54321", "", false, false},
        {"12345", "", false, false},  // no point before the code
        {"Н-1.x12345", "", false, false},
        // branch mode: branch 2 of client 12345
        {"Н-1.12345_2", "2", true, true},
        {"Н-1.12345", "2", false, false},    // the main pharmacy's
        {"Н-1.12345_3", "2", false, false},  // another branch's
        {"Н-1.12345_22", "2", false, false},
        {"Н-1.123456_2", "2", false, false},  // client 123456's branch 2
        {"Н-1.12345_2.old", "2", false, false},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        for (const bool sftp : {true, false}) {
            const bool taken =
                MatchesMask(name, InvoiceMask("12345", c.branch, sftp)) && IsInvoiceFileFor(name, "12345", c.branch);
            EXPECT_EQ(taken, sftp ? c.sftp : c.ftp)
                << c.name << " branch '" << c.branch << "' " << (sftp ? "SFTP" : "FTP");
        }
    }
}

TEST(InvoiceRemoval, BranchInvoicesStayForTheBranchUnlessTheBoxIsChecked)
{
    struct Case {
        const char *name, *branch;
        bool billDelete, removed;
    } cases[] = {
        {"Н-1.12345", "", false, true},  // own invoice, main mode: always
        {"Н-1.12345", "", true, true},
        {"Н-1.12345_2", "", false, false},  // a branch's, seen by the main pharmacy
        {"Н-1.12345_2", "", true, true},
        {"Н-1.12345_2", "2", false, true},  // the branch itself: always
        {"Н-1.12345_2", "2", true, true},
        {"Н_1.12345", "", false, true},  // an underscore before the point is no branch
    };
    for (const Case &c : cases)
        EXPECT_EQ(RemoveFromServer(QString::fromUtf8(c.name), "12345", c.branch, c.billDelete), c.removed)
            << c.name << " branch " << c.branch << " box " << c.billDelete;
}

}  // namespace
