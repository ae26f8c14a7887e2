// "Импорт" on the orders page and "Экспорт Прайса" on the price page, in
// the real main window.
#include "core/TextCodec.h"
#include "db/Database.h"
#include "orders/OrderLinesModel.h"
#include "price/PriceGenerator.h"
#include "ui/WindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace
{

// Answers the next file dialog with `name` typed into it, `filter` chosen.
void answerFileDialog(const QString &name, int filter = 0)
{
    // The timer is armed before the click because the click does not return until the dialog
    // closes; the shot then fires inside that dialog's modal loop.
    QTimer::singleShot(50, [name, filter] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // While no file dialog is modal yet, the callback re-arms itself for another 50 ms, with
        // no limit on how often.
        if (!dialog)
            return answerFileDialog(name, filter);
        // `value()` on an index past the end gives an empty string rather than failing.
        dialog->selectNameFilter(dialog->nameFilters().value(filter));
        // The name is typed into the dialog's own name field, found by object name, so accepting
        // takes it as the chosen file.
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(name);
        static_cast<QDialog *>(dialog)->accept();
    });
}

class OrderImportWindowTest : public WindowFixture
{
protected:
    // Writes two goods into the open workspace's price table, with prices in comma-decimal form;
    // only code 101 is looked up afterwards.
    void fill()
    {
        std::vector<price::PriceLine> goods(2);
        goods[0].code = QStringLiteral("101");
        goods[0].name = QStringLiteral("Аспирин табл. 500мг №10");
        goods[0].price = QStringLiteral("12,50");
        goods[1].code = QStringLiteral("102");
        goods[1].name = QStringLiteral("Анальгин табл. 500мг №10");
        goods[1].price = QStringLiteral("3,00");
        price::writePriceTable(ws->db(), goods);
    }
};

TEST_F(OrderImportWindowTest, QuickTextImportFillsTheOrderAndNotesItInTheMemo)
{
    open();
    fill();
    dir.write(QStringLiteral("zakaz.txt"), "101;3\r\n999;1\r\n");
    find<QComboBox>("ImportType")->setCurrentIndex(0);
    answerFileDialog(dir.file(QStringLiteral("zakaz.txt")));
    find<QPushButton>("ImportOrderButton")->click();
    // The check is retried until exactly this one message box text has been recorded, since the
    // import runs after the dialog is answered.
    QTRY_COMPARE(boxes.texts, QStringList{QStringLiteral("Заявка импортированна!!!")});
    boxes.texts.clear();
    EXPECT_EQ(ws->db().scalar(QStringLiteral("SELECT quantity FROM ordernow WHERE code='101'")).toInt(), 3);
    EXPECT_EQ(find<QPlainTextEdit>("MoreInfoMemo")->toPlainText(), QStringLiteral("Импорт от 15.12.2026 в 9:30:05"));
    // The order file no longer exists once it has been imported.
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("zakaz.txt"))));
    auto *orderForm = window->findChild<QDialog *>(QStringLiteral("TOrderForm"));
    ASSERT_NE(orderForm, nullptr);
    EXPECT_TRUE(orderForm->isVisible());
    // The order form is closed so that it does not outlive the test.
    orderForm->close();
}

TEST_F(OrderImportWindowTest, PriceExportWritesTheChosenFormat)
{
    open();
    fill();
    // The name has no extension: with filter 1 the file appears as .xls, and with filter 0 as
    // .dbf.
    answerFileDialog(dir.file(QStringLiteral("прайс")), 1);
    find<QPushButton>("PriceExportButton")->click();
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("прайс.xls"))));
    answerFileDialog(dir.file(QStringLiteral("прайс")), 0);
    find<QPushButton>("PriceExportButton")->click();
    EXPECT_TRUE(QFileInfo::exists(dir.file(QStringLiteral("прайс.dbf"))));
}

TEST_F(OrderImportWindowTest, ImportOrderOpensTheGuidedWindow)
{
    open();
    find<QPushButton>("LoadOrderBtn")->click();
    auto *form = window->findChild<QWidget *>(QStringLiteral("TLoadOrderForm"));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    // The guided window opens non-modal, so the test goes on while it is shown.
    EXPECT_FALSE(form->isModal());
    form->close();
}

} // namespace
