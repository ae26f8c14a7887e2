// Config.ini that cannot be written while the window runs: the window says
// so and goes on.
#include "WindowFixture.h"

#include "db/Database.h"
#include "ui/service/ClientInfoForm.h"
#include "ui/service/ServicePage.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {

// A file made read-only for root too: bound onto itself, read-only.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString &path) : m_path(path)
    {
        m_bound = run({"--bind", path, path});
        m_readOnly = m_bound && run({"-o", "remount,ro,bind", path});
    }
    ~ReadOnlyFile()
    {
        if (m_bound)
            QProcess::execute("umount", {m_path});
    }
    bool readOnly() const { return m_readOnly; }
    const QString &error() const { return m_error; }

private:
    bool run(const QStringList &args)
    {
        QProcess p;
        p.start("mount", args);
        const bool ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        m_error += QString::fromLocal8Bit(p.readAllStandardError()) + p.errorString();
        return ok;
    }

    QString m_path;
    bool m_bound = false, m_readOnly = false;
    QString m_error;
};

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using SettingsWriteTest = WindowFixture;

TEST_F(SettingsWriteTest, AReadOnlyConfigIsToldAndTheWindowGoesOnWithWhatWasChosen)
{
    writeConfig("");
    open();
    ws->db().exec(QStringLiteral("INSERT INTO contractors (id, sname, pname, Type) VALUES (2, 'Аптека 1', 'ООО Аптека',"
                                 " 'Покупатели')"));
    const QString config = dir.file(QStringLiteral("Config.ini"));
    ReadOnlyFile readOnly(config);
    if (!readOnly.readOnly())
        GTEST_SKIP() << "a file cannot be made read-only here: " << readOnly.error().toStdString();
    const QByteArray before = contents(config);
    const QString said = QStringLiteral("Не удалось записать файл настроек ");

    // A column dragged wider: its width is written when the mouse is let go.
    QHeaderView *header = find<QTableView>("PriceTableEh")->horizontalHeader();
    const int column = 2;
    const int width = header->sectionSize(column) + 50;
    const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, at);
    header->resizeSection(column, width);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, at);
    QTRY_COMPARE(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith(said) && boxes.texts[0].contains("Config.ini"))
        << boxes.texts[0].toStdString();
    EXPECT_EQ(header->sectionSize(column), width);

    // A pharmacy chosen in "О клиенте": the choice holds until the program closes.
    ClientInfoForm *form = window->clientInfoForm();
    QTimer::singleShot(0, [form] { form->findChild<QPushButton *>("Button4")->click(); });
    window->servicePage()->clientInfoButton()->click();
    QTRY_COMPARE(boxes.texts.size(), 2);
    EXPECT_TRUE(boxes.texts[1].startsWith(said)) << boxes.texts[1].toStdString();
    EXPECT_EQ(window->servicePage()->findChild<QLabel *>("ClientNameLabel")->text(),
              QStringLiteral("Аптека: Аптека 1"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(contents(config), before);
    boxes.texts.clear();
}

// The window closed while Config.ini cannot be written: its place and
// size are not stored, the user is told so, and the program ends instead of
// staying on without a window (holding the data directory, so that the next
// start ended silently).
TEST_F(SettingsWriteTest, ClosingTheWindowWithAReadOnlyConfigEndsTheProgram)
{
    writeConfig("");
    open();
    const QString config = dir.file(QStringLiteral("Config.ini"));
    ReadOnlyFile readOnly(config);
    if (!readOnly.readOnly())
        GTEST_SKIP() << "a file cannot be made read-only here: " << readOnly.error().toStdString();
    QTimer::singleShot(0, window.get(), [this] { window->close(); });
    // Only a program that stays on reaches this one.
    QObject guard;
    QTimer::singleShot(60000, &guard, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith(QStringLiteral("Не удалось записать файл настроек ")))
        << boxes.texts[0].toStdString();
    boxes.texts.clear();
}

}  // namespace
