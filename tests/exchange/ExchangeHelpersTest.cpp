/*
 * Table-driven unit tests for the small exchange helpers. They cover remote file naming, safe-name
 * checks, shell-style masks, shortening of long local names, name encoding on the wire, local file
 * sizes, date and time text, password masking in the FTP log, and an ICMP echo check. Each loop
 * streams its case input into the failure message, so a failing row can be identified. Only the
 * ICMP test touches the network, and it skips unless the process runs as root.
 */
#include "support/TestServers.h"
#include "core/DateTimeText.h"
#include "exchange/FtpProtocolLog.h"
#include "exchange/IcmpEcho.h"
#include "exchange/RemoteNames.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

namespace {

TEST(RemoteNames, ClientFilesAreNamedByCodeAndBranch)
{
    struct Case {
        const char *code, *branch, *expected;
    };
    // A branch of "0" or an empty branch adds no suffix. Branch text is trimmed, so " 3 " gives
    // the suffix _3.
    const Case cases[] = {
        {"12345", "2", "12345_2"},
        {"12345", "0", "12345"},
        {"12345", "", "12345"},
        {"12345", " 3 ", "12345_3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClientFileName(QString::fromUtf8(c.code), QString::fromUtf8(c.branch)), QString::fromUtf8(c.expected))
            << c.code << " " << c.branch;
}

TEST(RemoteNames, OnlyPlainNamesAreSafe)
{
    struct Case {
        QString name;
        bool safe;
    };
    // A safe name is a single non-empty path component. It contains no slash or backslash, no
    // "..", is not ".", and has no control character, counting tab and DEL (0x7F).
    const Case cases[] = {
        {QStringLiteral("От1.12345"), true},
        {QStringLiteral("a.12345_2"), true},
        {QStringLiteral("../Config.ini"), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("a..b"), false},
        {QStringLiteral("dir/name"), false},
        {QStringLiteral("dir\\name"), false},
        {QStringLiteral("tab\tname"), false},
        {QStringLiteral("bell\x07"), false},
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral("del\x7F"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsSafeRemoteName(c.name), c.safe) << c.name.toStdString();
}

TEST(RemoteNames, MasksMatchLikeAShell)
{
    struct Case {
        const char *name, *mask;
        bool match;
    };
    // Matching is case sensitive. A star may span dots or match nothing, and a question mark takes
    // exactly one character, so "ac" fails "a?c".
    const Case cases[] = {
        {"a.12345", "*.12345", true},
        {"a.12345_2", "*.12345", false},
        {"a.12345_2", "*.12345*", true},
        {"От1.12345", "От*.12345", true},
        {"x1.12345", "От*.12345", false},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"anything", "*", true},
        {"A.12345", "a.12345", false},
        {"a.b.12345", "*.12345", true},
        {"", "*", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MatchesMask(QString::fromUtf8(c.name), QString::fromUtf8(c.mask)), c.match)
            << c.name << " ~ " << c.mask;
}

// A name the local file system cannot hold with a suffix added maps to a
// short name that keeps its beginning and ending; always the same one, and
// another for another name.
TEST(RemoteNames, LongNamesGetAShortStableLocalName)
{
    // Each Cyrillic letter takes 2 bytes in UTF-8, so this name is 4 + 190 + 6 = 200 bytes and
    // stays unchanged.
    const QString ok = "От" + QString(190, QLatin1Char('x')) + ".12345";  // 200 bytes of UTF-8
    EXPECT_EQ(LocalNameOf(QStringLiteral("От1.12345")), QStringLiteral("От1.12345"));
    EXPECT_EQ(LocalNameOf(ok), ok);
    // longA is 4 + 244 + 8 = 256 bytes, and longB has the same length with one letter changed just
    // before the suffix. Both keep the same beginning and ending, so their short names must differ
    // in the part between.
    const QString longA = "От" + QString(244, QLatin1Char('a')) + ".12345_2";
    const QString longB = "От" + QString(243, QLatin1Char('a')) + "b.12345_2";
    // 3 + 240 + 6 = 249 bytes but only 128 characters, which shows the limit counts bytes rather
    // than characters.
    const QString cyrillic = "Н-" + QString(120, QChar(0x0416)) + ".12345";  // 2 bytes a letter
    for (const QString &name : {longA, longB, cyrillic}) {
        const QString local = LocalNameOf(name);
        EXPECT_LE(local.toUtf8().size(), MaxLocalNameBytes) << name.toStdString();
        EXPECT_TRUE(local.startsWith(name.left(2))) << local.toStdString();
        EXPECT_TRUE(local.endsWith(name.mid(name.lastIndexOf('.')))) << local.toStdString();
        EXPECT_TRUE(local.contains('~'));
        EXPECT_TRUE(IsSafeRemoteName(local));
        EXPECT_EQ(LocalNameOf(name), local);
        // Feeding a shortened name back in returns it unchanged, so mapping a name twice is
        // harmless.
        EXPECT_EQ(LocalNameOf(local), local);  // a local name stays as it is
    }
    EXPECT_NE(LocalNameOf(longA), LocalNameOf(longB));
}

TEST(RemoteNames, EncodingCarriesUtf8BytesAndDecodingUndoesIt)
{
    const QString name = QStringLiteral("./log/Отказ_1");
    // The wire form is a QString whose Latin-1 code units are the UTF-8 bytes of the name.
    // DecodeRemoteName reverses this, and ASCII names come out identical in both forms.
    const QString wire = EncodeRemoteName(name);
    EXPECT_EQ(wire.toLatin1(), name.toUtf8());
    EXPECT_EQ(DecodeRemoteName(wire), name);
    EXPECT_EQ(EncodeRemoteName(QStringLiteral("12345.ini")), QStringLiteral("12345.ini"));
    EXPECT_EQ(DecodeRemoteName(name), name);  // already text
}

TEST(RemoteNames, LocalFileSizeReadsWithoutChangingTheFile)
{
    TempDataDir dir;
    dir.write(QStringLiteral("order.zak"), "12345");
    EXPECT_EQ(LocalFileSize(dir.file(QStringLiteral("order.zak"))), 5);
    // A missing file gives -1 rather than an error.
    EXPECT_EQ(LocalFileSize(dir.file(QStringLiteral("missing"))), -1);
}

TEST(DateTimeText, TheRussianWorkstationsShortDateAndLongTime)
{
    struct Case {
        QDateTime moment;
        const char *date, *time, *both;
    };
    // Day and month are zero-padded and the hour is not: 9:07:09 keeps a single-digit hour, while
    // minutes and seconds always take two digits.
    const Case cases[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(9, 7, 9)), "05.03.2024", "9:07:09", "05.03.2024 9:07:09"},
        {QDateTime(QDate(2026, 12, 15), QTime(0, 0, 0)), "15.12.2026", "0:00:00", "15.12.2026 0:00:00"},
        {QDateTime(QDate(2024, 11, 1), QTime(23, 59, 59)), "01.11.2024", "23:59:59", "01.11.2024 23:59:59"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(stamp::shortDate(c.moment.date()), QString::fromLatin1(c.date));
        EXPECT_EQ(stamp::longTime(c.moment.time()), QString::fromLatin1(c.time));
        EXPECT_EQ(stamp::dateTime(c.moment), QString::fromLatin1(c.both));
    }
}

TEST(FtpProtocolLog, MasksPasswordsOnly)
{
    struct Case {
        const char *line, *logged;
    };
    // The PASS argument is masked whatever its case. Everything after a Proxy-Authorization header
    // name is masked, scheme included. PASSIVE passes through because it is not the PASS command
    // followed by a space.
    const Case cases[] = {
        {"PASS secret", "PASS ********"},
        {"pass secret", "pass ********"},
        {"Proxy-Authorization: Basic cHJveHk6cGFzcw==", "Proxy-Authorization: ********"},
        {"USER apteka", "USER apteka"},
        {"PASSIVE", "PASSIVE"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FtpProtocolLog::masked(c.line), QByteArray(c.logged));
}

TEST(IcmpEcho, LoopbackAnswersAndNonsenseDoesNot)
{
    // Sending ICMP echo needs a socket that only root may open here.
    if (!IsRoot())
        GTEST_SKIP() << "ICMP sockets are refused to this user here";
    EXPECT_TRUE(IcmpEcho(QStringLiteral("127.0.0.1")));
    // An empty host and a name in the reserved .invalid domain both yield false rather than
    // throwing.
    EXPECT_FALSE(IcmpEcho(QString()));
    EXPECT_FALSE(IcmpEcho(QStringLiteral("no-such-host.invalid")));
}

}  // namespace
