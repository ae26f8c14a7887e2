/*
 * Tests update::ProgrammUpdate against the FTP test server. A DbModify list on the server sets
 * Config.ini keys, which the next Workspace start applies and resets. Without that list nothing
 * changes, and an unreachable server gives an error and no question. A table of cases covers which
 * update module is fetched, checked against the distributor's public key and started. Each case
 * gets a new Pharmacy and an emptied server tree through fresh(). Started modules are shell
 * scripts that append a line to one shared file outside the data directory, so a run is still seen
 * after its case's directory is gone.
 */
#include "support/Pharmacy.h"
#include "UpdateModuleFixture.h"
#include "update/ProgrammUpdate.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace updatefixture;
using update::UpdateOutcome;

namespace {

// Joins with '|' so the whole error list fits in one failure message.
QString joined(const QStringList &l)
{
    return l.join(QLatin1Char('|'));
}

class ProgrammUpdateTest : public FtpSuite {
public:
    void SetUp() override { fresh(); }

    // A pharmacy on the FTP server whose settings also say "SFTP": the
    // update goes over FTP all the same.
    void fresh()
    {
        // The server tree is emptied and rebuilt by StockDistributor, so nothing one case wrote on
        // the server reaches the next.
        server->tree().clear();
        StockDistributor(tree(), QString());
        p.reset();  // one database connection at a time
        p = std::make_unique<Pharmacy>();
        p->ftp(*server, true);
        p->settings().setFlag(cfg::Sftp, true);
        p->setClient(QStringLiteral("12345"));
    }

    std::unique_ptr<Pharmacy> p;
};

TEST_F(ProgrammUpdateTest, DbModifySetsTheListedKeysWhichTheNextStartAppliesAndResets)
{
    // Both keys start at 0, so reading 1 afterwards shows that the DbModify list set them.
    p->settings().setValues({{cfg::ModifyPrice, QStringLiteral("0")}, {cfg::ModifyAnnouncement, QStringLiteral("0")}});
    // A price row, so a count of 0 at the next start shows the table was re-created and not left
    // as it was.
    p->ws.db().exec(QStringLiteral("INSERT INTO price (code, name) VALUES ('1', 'Аспирин')"));
    // The list mixes a blank line, a key name with spaces around it, a path-like entry and a
    // section header. The two real key names must still be set, and the other two entries must not
    // reach Config.ini.
    tree().write(QStringLiteral("DbModify.abf"),
                 "ModifyPrice\r\n\r\n  ModifyAnnouncement \r\n../Proxy=1\r\n[Proxy]\r\n");

    // No update module here and no key: the keys are set all the same.
    EXPECT_EQ(update::ProgrammUpdate(p->session), UpdateOutcome::KeepRunning);
    EXPECT_EQ(p->settings().intValue(cfg::ModifyPrice), 1);
    EXPECT_EQ(p->settings().intValue(cfg::ModifyAnnouncement), 1);
    const QString ini = QString::fromUtf8(p->dir.read(QStringLiteral("Config.ini")));
    EXPECT_FALSE(ini.contains(QStringLiteral("../Proxy"))) << ini.toStdString();
    EXPECT_FALSE(ini.contains(QStringLiteral("[Proxy]=1"))) << ini.toStdString();
    // The downloaded list does not stay in the data directory.
    EXPECT_FALSE(QFile::exists(p->dir.file(QStringLiteral("DbModify.abf"))));
    EXPECT_TRUE(tree().exists(QStringLiteral("DbModify.abf")));  // the server keeps its list
    // The session ends disconnected here, as it must after every case of the table below.
    EXPECT_FALSE(p->session.ftpWww().connected());

    // The next start re-creates the price table empty, creates the
    // announcement table and resets both keys.
    p->ws.db().exec(QStringLiteral("DROP TABLE announcement"));
    {
        // A second Workspace on the same directory stands for the next start; the scope ends it
        // before the test goes on.
        Workspace next(p->dir.path(), QRect(), QStringLiteral("next-start"));
        EXPECT_EQ(next.db().scalar(QStringLiteral("SELECT count(*) FROM price")).toInt(), 0);
        EXPECT_EQ(next.db().scalar(QStringLiteral("SELECT count(*) FROM announcement")).toInt(), 0);
        EXPECT_EQ(next.settings().intValue(cfg::ModifyPrice), 0);
        EXPECT_EQ(next.settings().intValue(cfg::ModifyAnnouncement), 0);
    }
}

TEST_F(ProgrammUpdateTest, WithoutDbModifyNoKeyChanges)
{
    p->settings().setValues({{cfg::ModifyPrice, QStringLiteral("0")}, {cfg::ModifyAnnouncement, QStringLiteral("0")}});
    // With no DbModify on the server the keys stay at 0 and no question is asked.
    EXPECT_EQ(update::ProgrammUpdate(p->session), UpdateOutcome::KeepRunning);
    EXPECT_EQ(p->settings().intValue(cfg::ModifyPrice), 0);
    EXPECT_EQ(p->settings().intValue(cfg::ModifyAnnouncement), 0);
    EXPECT_TRUE(p->ui.questions.isEmpty());
}

TEST_F(ProgrammUpdateTest, NoSessionNoQuestionNothingStarted)
{
    // Signed module, key and server marker are all in place, so the failure can only come from the
    // connection to a port where nobody listens.
    writeSignedModule(p->dir.file(QStringLiteral("Update.exe")), moduleScript("started"), kDistributorSeed);
    p->settings().setText(cfg::UpdatePublicKey, publicKey());
    tree().write(QStringLiteral("updateU"), "");
    p->settings().setInt(cfg::DirectFtpPort, FreeLoopbackPort());  // nobody listens there
    EXPECT_EQ(update::ProgrammUpdate(p->session), UpdateOutcome::KeepRunning);
    EXPECT_FALSE(p->ui.errors.isEmpty());
    EXPECT_TRUE(p->ui.questions.isEmpty());
    // The buttons are handed back at least once even though the update failed.
    EXPECT_GE(p->host.buttonsEnabled, 1);
    // Nothing wrote module-ran.txt, so no module ran.
    EXPECT_TRUE(p->dir.read(QStringLiteral("module-ran.txt")).isEmpty());
}

// The update module's way from the server to its start, by what the server
// offers, what the user answers, what is already here and the key.
TEST_F(ProgrammUpdateTest, OnlyAModuleWithTheDistributorsSignatureIsStarted)
{
    // Offer is what the server holds; Key is how UpdatePublicKey is set: publicKey() as is, empty,
    // text that is no key, or the same key's bytes in base64.
    enum class Offer { Nothing, Signed, SignedByStranger, Unsigned };
    enum class Key { Distributor, None, Garbage, Base64 };
    struct Case {
        const char *what;
        bool marker;  // "updateU" on the server
        Offer offer;  // the module on the server
        bool answer;  // to "Требуется обновление Модуля обновлений. Обновить?"
        bool localPair;    // a signed module already in the data directory
        bool tamperLocal;  // ... changed after it was signed
        Key key;
        const char *module;   // the setting UpdateModule
        const char *started;  // "new", "old" or nullptr
        QStringList errors;   // each error starts with one of these, in order
    };
    const QString notVerified = QStringLiteral("Ошибка подпись модуля обновления %1 не прошла проверку");
    // Example: "No starts the module here" has the marker, a signed offer, answer no and a signed
    // module here, so the question is asked once, the local module starts ("old"), the outcome is
    // StartAndQuit and no error is shown.
    const Case cases[] = {
        {"new module taken and started",
         true,
         Offer::Signed,
         true,
         false,
         false,
         Key::Distributor,
         "Update.exe",
         "new",
         {}},
        {"new module replaces the one here",
         true,
         Offer::Signed,
         true,
         true,
         false,
         Key::Distributor,
         "update.sh",
         "new",
         {}},
        {"No starts the module here",
         true,
         Offer::Signed,
         false,
         true,
         false,
         Key::Distributor,
         "Update.exe",
         "old",
         {}},
        {"no marker: no question, the module here",
         false,
         Offer::Signed,
         true,
         true,
         false,
         Key::Distributor,
         "Update.exe",
         "old",
         {}},
        {"server module signed by a stranger",
         true,
         Offer::SignedByStranger,
         true,
         true,
         false,
         Key::Distributor,
         "Update.exe",
         nullptr,
         {notVerified.arg("Update.exe")}},
        {"server module without signature, none here",
         true,
         Offer::Unsigned,
         true,
         false,
         false,
         Key::Distributor,
         "Update.exe",
         nullptr,
         {"Ошибка нет подписи модуля обновления на сервере"}},
        {"server module without signature, a signed one here",
         true,
         Offer::Unsigned,
         true,
         true,
         false,
         Key::Distributor,
         "Update.exe",
         "old",
         {"Ошибка нет подписи модуля обновления на сервере"}},
        {"no key",
         true,
         Offer::Signed,
         true,
         false,
         false,
         Key::None,
         "Update.exe",
         nullptr,
         {"Ошибка не задан открытый ключ поставщика для проверки модуля обновления"}},
        {"a key that is none",
         false,
         Offer::Nothing,
         true,
         true,
         false,
         Key::Garbage,
         "Update.exe",
         nullptr,
         {"Ошибка неверный открытый ключ поставщика для проверки модуля обновления"}},
        {"module here changed after signing",
         false,
         Offer::Nothing,
         true,
         true,
         true,
         Key::Distributor,
         "Update.exe",
         nullptr,
         {notVerified.arg("Update.exe")}},
        {"no module here, nothing offered",
         true,
         Offer::Nothing,
         true,
         false,
         false,
         Key::Distributor,
         "Update.exe",
         nullptr,
         {"Ошибка не найден модуль обновления Update.exe"}},
        // Last, so that any module refused above has had its time to show.
        {"base64 key", false, Offer::Nothing, true, true, false, Key::Base64, "Update.exe", "old", {}},
    };
    // Every module started records "<case> <tag> <working directory>" here.
    QTemporaryDir shared;
    // The shared file lives in a QTemporaryDir outside every data directory, so it survives
    // fresh() between cases.
    const QByteArray runs = shared.filePath(QStringLiteral("runs")).toUtf8();
    // Each script appends "<case index> <tag> <pwd>", so a line tells which case's module ran,
    // whether it was the local ("old") or the fetched ("new") one, and in which working directory.
    auto script = [&](int i, const char *tag) {
        return "#!/bin/sh\necho \"" + QByteArray::number(i) + " " + tag + " $(pwd)\" >> '" + runs + "'\n";
    };
    QByteArray expectedRuns;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        // Failures are labelled with the case's name; an ASSERT failing inside the loop ends the
        // whole test and skips the later cases.
        SCOPED_TRACE(c.what);
        fresh();
        const QString module = QString::fromLatin1(c.module);
        p->settings().setText(cfg::UpdateModule, module);
        const QString pub = publicKey();
        // The Base64 key is publicKey()'s hex text decoded and re-encoded in base64; the last case
        // expects it to be accepted like the hex form.
        p->settings().setText(cfg::UpdatePublicKey, c.key == Key::Distributor ? pub
                                                    : c.key == Key::Base64    ? QString::fromLatin1(
                                                             QByteArray::fromHex(pub.toLatin1()).toBase64())
                                                    : c.key == Key::Garbage ? QStringLiteral("not-a-key")
                                                                            : QString());
        const QString local = p->dir.file(module);
        if (c.localPair) {
            writeSignedModule(local, script(i, "old"), kDistributorSeed);
            // Appending after signing makes the file differ from what was signed, so its check
            // must fail.
            if (c.tamperLocal) {
                QFile f(local);
                ASSERT_TRUE(f.open(QIODevice::Append));
                f.write("echo tampered\n");
            }
        }
        if (c.marker)
            tree().write(QStringLiteral("updateU"), "");
        if (c.offer != Offer::Nothing)
            writeSignedModule(tree().path(module), script(i, "new"),
                              c.offer == Offer::Signed             ? kDistributorSeed
                              : c.offer == Offer::SignedByStranger ? kStrangerSeed
                                                                   : QByteArray());
        // Snapshot of the module here; unless the server's module was taken it must be left byte
        // for byte as it was.
        const QByteArray localBefore = p->dir.read(module);
        // One answer for the one question asked when the marker is present; without the marker it
        // stays unused.
        p->ui.answers = {c.answer};

        const UpdateOutcome outcome = update::ProgrammUpdate(p->session);

        // StartAndQuit exactly in the cases that name a module to start, "new" or "old".
        EXPECT_EQ(outcome, c.started ? UpdateOutcome::StartAndQuit : UpdateOutcome::KeepRunning);
        EXPECT_EQ(p->ui.questions.size(), c.marker ? 1 : 0);
        if (c.marker) {
            EXPECT_EQ(p->ui.questions[0], QStringLiteral("Требуется обновление Модуля обновлений. Обновить?"));
        }
        // Sizes are compared first so the indexed loop below stays in range; each error is then
        // matched only by its start.
        ASSERT_EQ(p->ui.errors.size(), c.errors.size()) << joined(p->ui.errors).toStdString();
        for (qsizetype e = 0; e < c.errors.size(); ++e)
            EXPECT_TRUE(p->ui.errors[e].startsWith(c.errors[e])) << p->ui.errors[e].toStdString();
        EXPECT_FALSE(p->session.ftpWww().connected());

        // The module here is the server's only when it was asked for and passed the check.
        const bool taken = c.marker && c.answer && c.offer == Offer::Signed && c.key == Key::Distributor;
        EXPECT_EQ(p->dir.read(module), taken ? tree().read(module) : localBefore);
        if (taken) {
            EXPECT_EQ(p->dir.read(module + ".sig"), tree().read(module + ".sig"));
        }
        // No "update-*" entry is left in the data directory in any case, refused or not.
        EXPECT_TRUE(QDir(p->dir.path()).entryList({QStringLiteral("update-*")}, QDir::AllEntries).isEmpty());
        const QString log = text::decode(p->dir.read(QStringLiteral("Log.txt")));
        // Logged once the user agreed, unless the module fetched was refused.
        const bool fetchedRefused = c.offer == Offer::SignedByStranger
                                    || (c.offer == Offer::Signed && c.key != Key::Distributor)
                                    || (c.offer == Offer::Unsigned && !c.localPair);
        EXPECT_EQ(log.contains(QStringLiteral(";Обновление;Запущен модуль обновления;")),
                  c.marker && c.answer && !fetchedRefused)
            << log.toStdString();

        if (c.started) {
            // The expected line is built the way the script writes it, with the data directory as
            // the working directory, encoded with encodeName so its bytes match what the shell
            // wrote.
            expectedRuns += QByteArray::number(i) + " " + c.started + " " + QFile::encodeName(p->dir.path()) + "\n";
            // Wait for it here: the data directory goes with the next case.
            EXPECT_EQ(moduleRuns(shared.path(), int(expectedRuns.count('\n')), "runs"), expectedRuns);
        }
    }
    // A module refused in an earlier case would have written its line by now.
    QThread::msleep(200);
    // After the pause the file must still hold only the expected lines, none from a refused
    // module.
    EXPECT_EQ(moduleRuns(shared.path(), int(expectedRuns.count('\n')), "runs"), expectedRuns);
}

}  // namespace
