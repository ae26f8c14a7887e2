/*
 * Tests the scheduled exchange, from the unit text it generates to the process a timer starts. It
 * first checks the pure helpers: quoting of ExecStart arguments, the four systemd drop-ins built
 * from a Plan, and validation of the time and interval fields. The switch tests then drive turnOn
 * and turnOff against a temporary unit directory. A lambda takes systemctl's place, records each
 * command and can fail one of them, and the tests check the files, settings and messages left
 * behind. Last, the real client binary is started while a QLockFile on the data directory is held,
 * to see how a --scheduled run waits, skips and logs.
 */
#include "core/TextCodec.h"
#include "service/Schedule.h"
#include "service/ScheduledRun.h"
#include "settings/Settings.h"
#include "settings/SettingsKeys.h"
#include "startup/Workspace.h"
#include "support/ClientProgram.h"
#include "support/RecordingInteraction.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Returns an empty string when the file cannot be opened, so a missing drop-in compares unequal to
// its expected text instead of stopping the test.
QString read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// --- the user's drop-ins -----------------------------------------------------

struct ExecCase {
    QStringList argv;
    QString line;
};

class ExecLineTest : public ::testing::TestWithParam<ExecCase> {};

TEST_P(ExecLineTest, QuotesWhatSystemdWouldSplitOrExpand)
{
    EXPECT_EQ(schedule::execLine(GetParam().argv), GetParam().line);
}

// Spaces and Cyrillic need only the surrounding quotes; "50%" becomes "50%%", "$HOME" becomes
// "$$HOME", and a double quote or backslash gets a backslash before it.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ExecLineTest,
    ::testing::Values(ExecCase{{"/usr/bin/veldana-client", "poll"}, R"("/usr/bin/veldana-client" "poll")"},
                      ExecCase{{"/home/Аптека 1/data"}, R"("/home/Аптека 1/data")"},
                      ExecCase{{"/data/50%"}, R"("/data/50%%")"}, ExecCase{{"/data/$HOME"}, R"("/data/$$HOME")"},
                      ExecCase{{R"(/data/"q"\b)"}, R"("/data/\"q\"\\b")"}));

TEST(ScheduleDropIns, GiveTheTimesTheProgramAndItsDataDirectory)
{
    // Fields in order: price-list time, poll interval in minutes, program path and data directory;
    // the directory holds a space and Cyrillic to exercise quoting.
    schedule::Plan plan{QTime(6, 5), 15, "/opt/veldana/veldana-client", "/home/apteka/Вельдана данные"};
    const QList<schedule::UnitFile> files = schedule::dropIns(plan);
    // Common start of every ExecStart: program, --data-dir with the directory and --scheduled,
    // each quoted, ending in a space before the command word.
    const QString run = R"("/opt/veldana/veldana-client" "--data-dir" "/home/apteka/Вельдана данные" "--scheduled" )";
    const QString header =
        "# Вельдана-Клиент: обмен по расписанию (страница \"Сервис\"); выключение удаляет этот файл.\n";
    // The empty ExecStart=, OnCalendar= and OnActiveSec= lines clear the packaged values before
    // the new ones. price-update carries the "-" prefix, so systemd ignores its failure and goes
    // on to invoices-fetch. 06:05 becomes "*-*-* 06:05:00", and 15 minutes sets both OnActiveSec
    // and OnUnitActiveSec.
    const QList<schedule::UnitFile> expected{
        {"veldana-client-exchange.service.d/schedule.conf", header + "[Service]\nExecStart=\nExecStart=-" + run
                                                                + "\"price-update\"\nExecStart=" + run
                                                                + "\"invoices-fetch\"\n"},
        {"veldana-client-exchange.timer.d/schedule.conf", header + "[Timer]\nOnCalendar=\nOnCalendar=*-*-* 06:05:00\n"},
        {"veldana-client-poll.service.d/schedule.conf",
         header + "[Service]\nExecStart=\nExecStart=" + run + "\"poll\"\n"},
        {"veldana-client-poll.timer.d/schedule.conf",
         header + "[Timer]\nOnActiveSec=\nOnActiveSec=15min\nOnUnitActiveSec=15min\n"},
    };
    // The sizes are asserted first so the indexed loop cannot run past the shorter list; comparing
    // by index also makes the order of dropIns part of what is tested.
    ASSERT_EQ(files.size(), expected.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].path, expected[i].path);
        EXPECT_EQ(files[i].text, expected[i].text);
    }
}

TEST(ScheduleDropIns, NameTheUnitsThePackageInstalls)
{
    for (const schedule::UnitFile &f : schedule::dropIns({QTime(7, 30), 5, "/usr/bin/veldana-client", "/d"})) {
        // Keeps the unit name before the first ".d/", e.g. "x.timer" from
        // "x.timer.d/schedule.conf".
        const QString unit = f.path.section(".d/", 0, 0);
        // Each drop-in must target a unit file shipped under packaging/systemd in the source tree,
        // so a renamed unit on either side fails here.
        EXPECT_TRUE(QFile::exists(QStringLiteral(VELDANA_SOURCE_DIR "/packaging/systemd/") + unit))
            << unit.toStdString();
    }
}

struct PlanCase {
    QString time;
    QString minutes;
    QString error;  // empty: accepted
};

class ParsePlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(ParsePlanTest, AcceptsATimeAndAnInterval)
{
    const schedule::ParsedPlan p = schedule::parsePlan(GetParam().time, GetParam().minutes);
    EXPECT_EQ(p.error, GetParam().error);
}

// Accepted are hours without a leading zero, surrounding spaces, and the bounds 1 and 1440.
// Refused are 24:00, a dot separator, 0 and a non-number, each with a message naming the field and
// the rejected text.
INSTANTIATE_TEST_SUITE_P(
    Fields, ParsePlanTest,
    ::testing::Values(PlanCase{"07:30", "5", ""}, PlanCase{"7:05", "1440", ""}, PlanCase{" 23:59 ", "1", ""},
                      PlanCase{"24:00", "5", "Неверное время обновления прайс-листа: \"24:00\" (нужно ЧЧ:ММ)"},
                      PlanCase{"7.30", "5", "Неверное время обновления прайс-листа: \"7.30\" (нужно ЧЧ:ММ)"},
                      PlanCase{"07:30", "0", "Неверный интервал проверки: \"0\" (нужно от 1 до 1440 минут)"},
                      PlanCase{"07:30", "пять", "Неверный интервал проверки: \"пять\" (нужно от 1 до 1440 минут)"}));

// --- turning it on and off ---------------------------------------------------

class ScheduleSwitchTest : public ::testing::Test {
protected:
    // ws is built on dir's path, which works because dir is declared before ws and so is
    // constructed first.
    ScheduleSwitchTest() : ws(dir.path()) {}

    // systemctl as the user's manager answers; `failOn` makes one command fail.
    schedule::Systemctl systemctl()
    {
        // Each call is recorded as one space-joined string; the command named in failOn, matched
        // on its first argument, returns exit code 1 with a bus error as its output.
        return [this](const QStringList &args) {
            calls << args.join(' ');
            if (!failOn.isEmpty() && args.first() == failOn)
                return schedule::ToolResult{1, "Failed to connect to bus: No medium found\n"};
            return schedule::ToolResult{0, {}};
        };
    }
    // Drop-ins go under a temporary tree separate from the data directory, so the emptiness checks
    // see only what turnOn wrote.
    QString unitDir() const { return units.file("systemd/user"); }
    schedule::Plan plan() const { return {QTime(8, 0), 10, "/usr/bin/veldana-client", dir.path()}; }

    TempDataDir dir;
    TempDataDir units;
    Workspace ws;
    RecordingInteraction ui;
    QStringList calls;
    QString failOn;
};

TEST_F(ScheduleSwitchTest, OnWritesTheDropInsAndEnablesBothTimers)
{
    ASSERT_TRUE(schedule::turnOn(plan(), ws.settings(), ui, unitDir(), systemctl()));
    // turnOn reloads the manager after writing the files, then enables and starts both timers,
    // then restarts them; the test fixes this exact order.
    EXPECT_EQ(calls,
              QStringList({"daemon-reload", "enable --now veldana-client-exchange.timer veldana-client-poll.timer",
                           "restart veldana-client-exchange.timer veldana-client-poll.timer"}));
    for (const schedule::UnitFile &f : schedule::dropIns(plan()))
        EXPECT_EQ(read(QDir(unitDir()).filePath(f.path)), f.text);
    // Besides the files, turnOn saves the plan in settings: the enabled flag, the time as HH:MM
    // text and the interval as an integer.
    EXPECT_TRUE(ws.settings().flag(cfg::ScheduleEnabled));
    EXPECT_EQ(ws.settings().text(cfg::SchedulePriceTime), "08:00");
    EXPECT_EQ(ws.settings().intValue(cfg::SchedulePollMinutes), 10);
    EXPECT_EQ(ui.messages, QStringList({"Обмен по расписанию включён: прайс-лист и накладные в 08:00, "
                                        "проверка заказов и отказов каждые 10 мин."}));

    calls.clear();
    // Turning off disables the timers before daemon-reload, and the unit directory must end up
    // with no entries at all.
    ASSERT_TRUE(schedule::turnOff(ws.settings(), ui, unitDir(), systemctl()));
    EXPECT_EQ(calls,
              QStringList({"disable --now veldana-client-exchange.timer veldana-client-poll.timer", "daemon-reload"}));
    EXPECT_FALSE(ws.settings().flag(cfg::ScheduleEnabled));
    EXPECT_TRUE(QDir(unitDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(ScheduleSwitchTest, AManagerThatRefusesLeavesNoHalfSchedule)
{
    // Only enable fails; daemon-reload before it still succeeds, so turnOn has already written the
    // files when the failure comes.
    failOn = "enable";
    EXPECT_FALSE(schedule::turnOn(plan(), ws.settings(), ui, unitDir(), systemctl()));
    ASSERT_EQ(ui.errors.size(), 1);
    // The error names the full systemctl --user command and the tool's output without its trailing
    // newline.
    EXPECT_EQ(ui.errors[0], "Не удалось включить обмен по расписанию: systemctl --user enable --now "
                            "veldana-client-exchange.timer veldana-client-poll.timer: Failed to connect to bus: "
                            "No medium found");
    // After the refusal the drop-ins are gone, the flag is unset and a disable was sent, so no
    // timer is left half-configured.
    EXPECT_TRUE(QDir(unitDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(ws.settings().flag(cfg::ScheduleEnabled));
    EXPECT_TRUE(calls.contains("disable --now veldana-client-exchange.timer veldana-client-poll.timer"));
}

TEST_F(ScheduleSwitchTest, APathWithALineBreakIsRefusedBeforeAnythingIsWritten)
{
    // Each would end the command's line and give the drop-in a line of the path's own.
    const QString injected = "ExecStartPost=/bin/touch /tmp/veldana-injected\n#";
    // Each plan differs from a valid one in a single field: an LF or a CR in the data directory,
    // or an LF in the program path.
    const schedule::Plan good = plan();
    schedule::Plan plans[3] = {good, good, good};
    plans[0].dataDir += "/a\n" + injected;
    plans[1].dataDir += "/a\r" + injected;
    plans[2].program += "\n" + injected;
    for (const schedule::Plan &p : plans) {
        EXPECT_FALSE(schedule::turnOn(p, ws.settings(), ui, unitDir(), systemctl()));
        // Checked after every plan: a refused plan runs no systemctl command and does not even
        // create the unit directory.
        EXPECT_TRUE(calls.isEmpty()) << calls.join(" | ").toStdString();
        EXPECT_FALSE(QDir(unitDir()).exists());
        EXPECT_FALSE(ws.settings().flag(cfg::ScheduleEnabled));
    }
    // One error is expected per refused plan; only the first is checked for its wording.
    ASSERT_EQ(ui.errors.size(), 3);
    EXPECT_TRUE(ui.errors[0].startsWith("Не удалось включить обмен по расписанию: в пути"))
        << ui.errors[0].toStdString();
}

// --- what a scheduled run says -----------------------------------------------

struct NoticeCase {
    schedule::Arrivals arrivals;
    QString body;  // empty: no notice
};

class ArrivalNoticeTest : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(ArrivalNoticeTest, NamesWhatArrived)
{
    // An empty optional means nothing arrived, so no notice is shown.
    const auto notice = schedule::arrivalNotice(GetParam().arrivals);
    if (GetParam().body.isEmpty()) {
        EXPECT_FALSE(notice.has_value());
        return;
    }
    ASSERT_TRUE(notice.has_value());
    EXPECT_EQ(notice->title, "Вельдана-Клиент");
    EXPECT_EQ(notice->body, GetParam().body);
}

// The Arrivals fields are the new price list, the invoice count and the refusal-file count. Each
// present item gives one line, joined by newlines in that order.
INSTANTIATE_TEST_SUITE_P(Runs, ArrivalNoticeTest,
                         ::testing::Values(NoticeCase{{false, 0, 0}, ""},
                                           NoticeCase{{true, 0, 0}, "Получен новый прайс-лист"},
                                           NoticeCase{{false, 3, 0}, "Получено электронных накладных: 3"},
                                           NoticeCase{{false, 0, 2}, "У Вас есть отказы по заказам! Файлов отказов: 2"},
                                           NoticeCase{{true, 1, 1},
                                                      "Получен новый прайс-лист\nПолучено электронных накладных: 1\n"
                                                      "У Вас есть отказы по заказам! Файлов отказов: 1"}));

// --- a scheduled run against a running copy ------------------------------------

class ScheduledLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // init prepares the data directory before the lock is taken, so that call never meets the
        // held lock.
        ClientProgram(VELDANA_CLIENT_BINARY, dir.path()).runOk({"init"});
        // Another process on the data directory, as the open window holds it.
        ASSERT_TRUE(window.tryLock(0));
    }
    // Log.txt is read through text::decode, and its entries are matched as semicolon-separated
    // fields.
    QString log() const { return text::decode(dir.read("Log.txt")); }

    TempDataDir dir;
    // The lock file has to be the one the client takes in its data directory for the scheduled
    // runs to find it held.
    QLockFile window{dir.file("veldana_mutex.lock")};
};

TEST_F(ScheduledLockTest, SkipsAndLogsWhenTheWindowStaysOpen)
{
    // --lock-wait 1 gives the run one second to get the lock before it skips.
    const auto r = ClientProgram(VELDANA_CLIENT_BINARY, dir.path()).run({"--scheduled", "--lock-wait", "1", "poll"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << "a skipped run is no failure of the timer";
    EXPECT_TRUE(r.err.contains("Пропущено: программа уже работает с каталогом данных")) << r.err.toStdString();
    // The entry has the scheduled command, then the skip with the wait in seconds.
    EXPECT_TRUE(log().contains(";По расписанию: poll;Пропущено: программа уже работает с этим каталогом данных "
                               "(ожидание 1 с);"))
        << log().toStdString();
}

TEST_F(ScheduledLockTest, WaitsForTheWindowToCloseThenRunsAndLogsTheWait)
{
    // A QProcess is used rather than ClientProgram so the test can act while the run is still
    // going.
    QProcess run;
    run.start(VELDANA_CLIENT_BINARY, {"--data-dir", dir.path(), "--scheduled", "--lock-wait", "60", "init"});
    ASSERT_TRUE(run.waitForStarted());
    // Sleeps 1.5 s so the run is already waiting on the lock when its state is checked; the 60 s
    // lock wait keeps it from giving up meanwhile.
    QThread::msleep(1500);
    EXPECT_EQ(run.state(), QProcess::Running) << "it waits while the window is open";
    // Releasing the lock lets the waiting run go on, finish init and log that it had to wait.
    window.unlock();
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    EXPECT_TRUE(QString::fromUtf8(run.readAllStandardOutput()).contains("Каталог данных готов"));
    EXPECT_TRUE(log().contains(";По расписанию: init;Программа была занята, запуск после ожидания "))
        << log().toStdString();
}

TEST_F(ScheduledLockTest, ACommandTheUserRunsStillLeavesSilently)
{
    // Without --scheduled, the same busy data directory gives exit code 0, nothing on stderr and
    // no semicolon-separated log entry.
    const auto r = ClientProgram(VELDANA_CLIENT_BINARY, dir.path()).run({"poll"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_FALSE(dir.read("Log.txt").contains(';')) << "nothing logged";
}

}  // namespace
