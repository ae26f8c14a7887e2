/*
 * Drives the main window's announcements tab over rows inserted directly into the announcement
 * table. Rows with status 4 count as unread and show bold; selecting one sets it to 5 and lowers
 * the unread count in the window title. The count includes unread rows outside the date period,
 * and the memo shows the message with CRLF turned into plain newlines. Moving the period start
 * back brings older rows into the grid.
 */
#include "db/Database.h"
#include "ui/WindowFixture.h"
#include "ui/price/PricePage.h"
#include "ui/service/AnnouncementsPage.h"

#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>

namespace {

class AnnouncementsTabTest : public WindowFixture {
protected:
    void add(int id, const QString &date, const QString &topic, int status)
    {
        // Each message ends in CRLF pairs, so the memo checks can tell whether line ends are
        // converted.
        ws->db().exec(QStringLiteral("INSERT INTO announcement (id, Message, Data, Times, Topic, Manager, Status)"
                                     " VALUES (:id, :m, :d, '10:00', :t, 'Менеджер', :s)"),
                      {{"id", id},
                       {"m", topic + QStringLiteral(" текст\r\nвторая строка\r\n")},
                       {"d", date},
                       {"t", topic},
                       {"s", status}});
    }
};

TEST_F(AnnouncementsTabTest, UnreadInBoldAndSelectingMarksReadAndLowersTheCount)
{
    writeConfig("");
    // The rows are inserted after the workspace exists and before the window is built, so the
    // window reads them when it starts.
    ws = std::make_unique<Workspace>(dir.path(), QRect(30, 40, 1100, 720));
    add(0, "2026-12-02", "Первое", 4);
    add(1, "2026-12-10", "Второе", 5);
    add(2, "2026-11-20", "Старое", 4);  // outside the period, still unread
    window = std::make_unique<MainWindow>(*ws, clock);
    window->show();
    // Preset so the test can check that opening the tab clears the notice.
    window->pricePage()->announcementsNotice()->setText(QStringLiteral("У Вас есть новое сообщение"));
    const QString base = window->baseTitle();

    find<QTabWidget>("PageControl1")->setCurrentIndex(4);
    auto *grid = find<QTableView>("announcementGridEh");
    auto *memo = find<QPlainTextEdit>("Memo1");
    // Only two rows show because the November row lies before the default period start.
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // Rows 0 and 2 are unread, so the count is 2 even though row 2 is not listed.
    EXPECT_EQ(window->windowTitle(), base + QStringLiteral(" У Вас не прочитано 2 сообщения"));
    EXPECT_TRUE(window->pricePage()->announcementsNotice()->text().isEmpty());
    // Index of the topic column in the grid.
    const int topic = 1;
    EXPECT_EQ(grid->model()->index(0, topic).data().toString(), QStringLiteral("Первое"));
    EXPECT_TRUE(grid->model()->index(0, topic).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(grid->model()->index(1, topic).data(Qt::FontRole).value<QFont>().bold());

    // A click on the unread message.
    grid->setCurrentIndex(grid->model()->index(0, topic));
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, topic)).center());
    // Selecting the row shows its text in the memo with "\r\n" turned into "\n", and the click
    // marks it read.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Первое текст\nвторая строка\n"));
    EXPECT_EQ(window->windowTitle(), base + QStringLiteral(" У Вас не прочитано 1 сообщение"));
    EXPECT_FALSE(grid->model()->index(0, topic).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(ws->db().scalar(QStringLiteral("SELECT Status FROM announcement WHERE id = 0")).toInt(), 5);

    // A key onto the read one: only the text changes.
    grid->setFocus();
    // Row 1 already has status 5, so moving onto it changes only the memo and the count stays at
    // 1.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Второе текст\nвторая строка\n"));
    EXPECT_EQ(window->windowTitle(), base + QStringLiteral(" У Вас не прочитано 1 сообщение"));

    // Widening the period shows the old unread one.
    find<QDateEdit>("AnnouncementDateStart")->setDate(QDate(2026, 11, 1));
    // Starting the period on 1 November brings in the row dated 20 November.
    EXPECT_EQ(grid->model()->rowCount(), 3);
}

}  // namespace
