/*
 * Exercises the client dialog opened from the service page, which lists only contractors of type
 * "Покупатели". Each test runs its checks inside the dialog through a zero-delay timer queued
 * before the opening click. Only the choose button, Enter or a double click stores the pharmacy id
 * on disk under cfg::ClientInfoClient and renames the service page label. Editing, deleting and
 * adding rows go to the contractors table, and deleting the chosen pharmacy resets the stored
 * choice to 0.
 */
#include "ui/service/ClientInfoForm.h"
#include "contractors/ContractorsEditing.h"
#include "db/Database.h"
#include "ui/WindowFixture.h"
#include "ui/service/ServicePage.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

class ClientInfoFormTest : public WindowFixture {
protected:
    void SetUp() override
    {
        writeConfig("");
        open();
        // One supplier and two buyers, so the grid lists only ids 2 and 3.
        ws->db().exec(QStringLiteral(
            "INSERT INTO contractors (id, sname, pname, Type) VALUES (1, 'Вельдана', 'ООО', 'Поставщики'),"
            " (2, 'Аптека 1', 'ООО Аптека', 'Покупатели'), (3, 'Аптека 2', 'ИП', 'Покупатели')"));
        form = window->clientInfoForm();
    }
    // Opens the dialog from the service page and runs `body` while it shows.
    void whileOpen(const std::function<void()> &body)
    {
        // The body runs from the event loop after the click has opened the dialog, and the close
        // at the end makes sure no case leaves the dialog showing.
        QTimer::singleShot(0, [&] {
            body();
            if (form->isVisible())
                form->close();
        });
        window->servicePage()->clientInfoButton()->click();
    }
    QTableView *grid() { return form->grid(); }
    QStringList ids()
    {
        QStringList out;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            out << grid()->model()->index(r, 0).data().toString();
        return out;
    }
    void clickRow(int row)
    {
        // Clicks column 1 rather than the id column, after making it current, so the row's
        // selection handlers run as for a real click.
        const QModelIndex i = grid()->model()->index(row, 1);
        grid()->setCurrentIndex(i);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(i).center());
    }
    // Reads the saved config, so it shows what was stored rather than what the form has
    // highlighted.
    int chosen() { return onDisk().intValue(cfg::ClientInfoClient); }

    ClientInfoForm *form = nullptr;
};

// Looking at the rows and closing keeps the earlier choice; only "Выбрать",
// Enter or a double click chooses, and the service page names the choice.
TEST_F(ClientInfoFormTest, OnlyAChoiceChangesThePharmacyAndThePageNamesIt)
{
    QLabel *name = window->servicePage()->findChild<QLabel *>("ClientNameLabel");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Аптека не выбрана"));
    whileOpen([&] {
        EXPECT_EQ(ids(), (QStringList{"2", "3"}));
        // The title follows the current row, and the first buyer is current when the dialog opens.
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Клиент: Аптека 1"));
        EXPECT_EQ(form->fields()[0]->text(), QStringLiteral("Аптека 1"));
        // Fields stay disabled until "Изменить" (EditButton) is pressed.
        EXPECT_FALSE(form->fields()[0]->isEnabled());
        form->findChild<QPushButton *>("Button4")->click();
    });
    EXPECT_EQ(chosen(), 2);
    EXPECT_EQ(name->text(), QStringLiteral("Аптека: Аптека 1"));

    // Each of these closes the dialog after row 1 is highlighted, and none of them may change the
    // stored choice from 2.
    const struct {
        const char *how;
        std::function<void()> close;
    } keeps[] = {
        {"Esc", [&] { QTest::keyClick(grid(), Qt::Key_Escape); }},
        {"close box", [&] { form->close(); }},
        {"Закрыть", [&] { form->findChild<QPushButton *>("CloseButton")->click(); }},
    };
    for (const auto &k : keeps) {
        whileOpen([&] {
            clickRow(1);
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Клиент: Аптека 2"));
            k.close();
            EXPECT_FALSE(form->isVisible()) << k.how;
        });
        EXPECT_EQ(chosen(), 2) << k.how;
        EXPECT_EQ(name->text(), QStringLiteral("Аптека: Аптека 1")) << k.how;
    }

    // Row r holds id r + 2 named "Аптека r+1": Enter on row 1 must store 3 and show "Аптека:
    // Аптека 2", and a double click on row 0 must store 2.
    const struct {
        const char *how;
        int row;
        std::function<void(int)> choose;
    } chooses[] = {
        {"Enter", 1, [&](int) { QTest::keyClick(grid(), Qt::Key_Return); }},
        {"double click", 0,
         [&](int row) {
             // Press, double-click and release are sent in the order a real double click delivers
             // them.
             const QPoint at = grid()->visualRect(grid()->model()->index(row, 1)).center();
             QTest::mousePress(grid()->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, at);
         }},
    };
    for (const auto &c : chooses) {
        whileOpen([&] {
            clickRow(c.row);
            c.choose(c.row);
            EXPECT_FALSE(form->isVisible()) << c.how;
        });
        EXPECT_EQ(chosen(), c.row + 2) << c.how;
        EXPECT_EQ(name->text(), QStringLiteral("Аптека: Аптека %1").arg(c.row + 1)) << c.how;
    }
}

TEST_F(ClientInfoFormTest, NewSaveDeleteAndChoose)
{
    whileOpen([&] {
        // "Изменить": editing; an apostrophe is kept.
        clickRow(1);
        form->findChild<QPushButton *>("EditButton")->click();
        ASSERT_TRUE(form->fields()[1]->isEnabled());
        // A double quote and an apostrophe in the name must survive saving (Button2) and come back
        // unchanged from Requisites.
        form->fields()[1]->setText(QStringLiteral("ООО \"Аптека О'Нил\""));
        form->fields()[6]->setText(QStringLiteral("044525225"));
        form->findChild<QPushButton *>("Button2")->click();
        EXPECT_EQ(form->fields()[1]->text(), QStringLiteral("ООО \"Аптека О'Нил\""));
        EXPECT_EQ(contractors::Requisites(ws->db(), 3)[1], QStringLiteral("ООО \"Аптека О'Нил\""));
        // Saving an edited row also sets its Edit flag to 1.
        EXPECT_EQ(ws->db().scalar("SELECT Edit FROM contractors WHERE id = 3").toInt(), 1);

        // Delete the last row, then "Новый" gives an id no row has.
        form->findChild<QPushButton *>("Button3")->click();
        EXPECT_EQ(ids(), QStringList{"2"});
        // Button1 adds a row typed "Покупатели" so it appears in the grid; after the delete it
        // takes id 3, and the next one takes 4.
        form->findChild<QPushButton *>("Button1")->click();
        EXPECT_EQ(ids(), (QStringList{"2", "3"}));
        EXPECT_EQ(ws->db().scalar("SELECT count(*) FROM contractors WHERE id = 3").toInt(), 1);
        EXPECT_EQ(ws->db().scalar("SELECT Type FROM contractors WHERE id = 3").toString(),
                  QStringLiteral("Покупатели"));
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Клиент: Новый"));
        form->findChild<QPushButton *>("Button1")->click();
        EXPECT_EQ(ids(), (QStringList{"2", "3", "4"}));

        clickRow(0);
        // Choosing row 0 stores id 2 and closes the dialog.
        form->findChild<QPushButton *>("Button4")->click();
        EXPECT_FALSE(form->isVisible());
    });
    EXPECT_EQ(chosen(), 2);
}

TEST_F(ClientInfoFormTest, DeletingTheChosenPharmacyUndoesTheChoice)
{
    whileOpen([&] {
        clickRow(1);
        form->findChild<QPushButton *>("Button4")->click();
    });
    ASSERT_EQ(chosen(), 3);
    whileOpen([&] {
        clickRow(1);
        // Deleting the chosen id 3 has to clear the choice even though a new row takes id 3 right
        // after.
        form->findChild<QPushButton *>("Button3")->click();
        // The new row takes number 3 again; it is not the pharmacy.
        form->findChild<QPushButton *>("Button1")->click();
        EXPECT_EQ(ids(), (QStringList{"2", "3"}));
    });
    EXPECT_EQ(chosen(), 0);
    EXPECT_EQ(window->servicePage()->findChild<QLabel *>("ClientNameLabel")->text(),
              QStringLiteral("Аптека не выбрана"));
}

}  // namespace
