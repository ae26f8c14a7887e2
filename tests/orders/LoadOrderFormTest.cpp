// The guided import window over a realistic order file. For a picture:
//   LOAD_ORDER_SCREENSHOT=FILE.png xvfb-run -a test_orderimport_ui
#include "ui/orders/LoadOrderForm.h"
#include "core/Clock.h"
#include "core/TextCodec.h"
#include "demo/PriceGenerator.h"
#include "settings/Settings.h"
#include "startup/Workspace.h"
#include "support/RecordingInteraction.h"
#include "support/TempDataDir.h"
#include "ui/common/ResultRowsModel.h"
#include "ui/orders/ChangeQntForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// An order another program made from the demo price list: lines by code, by
// bar code, by "~" bar codes, by name, some unknown and some ambiguous.
QStringList realisticOrder(const std::vector<price::PriceLine> &goods)
{
    // Builds 300 lines of code;name;bar code;quantity, each from goods[i*7 % size]. With 3000
    // goods, i = 3 takes goods[21] and i = 299 takes goods[2093].
    QStringList lines;
    for (int i = 0; i < 300; ++i) {
        const price::PriceLine &g = goods[size_t(i * 7 % goods.size())];
        // Quantities cycle from 1 to 12, so i = 13 orders 2.
        const QString q = QString::number(1 + i % 12);
        // i % 10 picks the kind of line. 0–2 keep the real code. 3–4 replace it with X<i> but keep
        // the name and bar code. 5 writes a "~" bar code, e.g. i = 5 gives 2900000000005~<real bar
        // code>. 6 leaves only the name. 7 adds " (аналог)" and a made-up bar code. 8 is an
        // unknown name. 9 carries the bar code shared by goods[10] and goods[11].
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
            lines << QStringLiteral("%1;%2;%3;%4").arg(g.code, g.name, g.ean, q);
            break;
        case 3:
        case 4:
            lines << QStringLiteral("X%1;%2;%3;%4").arg(i).arg(g.name, g.ean, q);
            break;
        case 5:
            lines << QStringLiteral("X%1;%2;2900000%3~%4;%5")
                         .arg(i)
                         .arg(g.name)
                         .arg(i, 6, 10, QLatin1Char('0'))
                         .arg(g.ean, q);
            break;
        case 6:
            lines << QStringLiteral("X%1;%2;;%3").arg(i).arg(g.name, q);
            break;
        case 7:
            // 46 is followed by 10000000000 + i, e.g. i = 7 gives 4610000000007.
            lines << QStringLiteral("X%1;%2 (аналог);46%3;%4").arg(i).arg(g.name).arg(qint64(10000000000LL + i)).arg(q);
            break;
        case 8:
            lines << QStringLiteral("X%1;Товар поставщика №%2 без штрих-кода;;%3").arg(i).arg(i).arg(q);
            break;
        default:
            lines << QStringLiteral("X%1;%2;%3;%4").arg(i).arg(g.name, QStringLiteral("4601234567890"), q);
            break;
        }
    }
    return lines;
}

TEST(LoadOrderForm, LoadsARealisticFileAndSplitsALine)
{
    TempDataDir dir;
    Workspace ws(dir.path());
    std::vector<price::PriceLine> goods = price::generatePriceLines(3000);
    // One bar code shared by two goods: a line carrying it needs a choice.
    goods[10].ean = goods[11].ean = QStringLiteral("4601234567890");
    price::writePriceTable(ws.db(), goods);
    const QString file = dir.file(QStringLiteral("zakaz.txt"));
    // The file is Windows-1251 with CRLF line ends. The import setting names it, and the form
    // shows that path in its file field.
    dir.write(QStringLiteral("zakaz.txt"), text::encode(text::joinCrLf(realisticOrder(goods)), Encoding::Windows1251));
    ws.settings().setText(cfg::ImportOrderFilePath, file);

    SystemClock clock;
    RecordingInteraction ui;
    LoadOrderForm form(ws.db(), ws.settings(), clock);
    form.setInteraction(ui);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Загрузка заказа"));
    EXPECT_EQ(form.fileEdit()->text(), file);
    // BitBtn2 runs the load. Afterwards no error was recorded, and each of the five lists, models
    // 0 to 4, holds rows.
    form.findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join(QLatin1Char('\n')).toStdString();
    for (int list = 0; list < 5; ++list)
        EXPECT_GT(form.model(list)->rowCount(), 0) << list;

    // The ambiguous line: split between its candidates until it turns green.
    QTableView *choices = form.choicesGrid();
    // Selecting the first line of the choices list fills list 2 with its candidates; the test
    // requires exactly two.
    choices->setCurrentIndex(form.model(1)->index(0, 1));
    QTableView *candidates = form.candidatesGrid();
    ASSERT_EQ(form.model(2)->rowCount(), 2);
    // The first candidate row's Кол is the quantity still to place. Above 1, it can be split into
    // 1 and the rest.
    const qint64 remaining = form.model(2)->rows().value(0, QStringLiteral("Кол")).toLongLong();
    ASSERT_GT(remaining, 1);
    // The double-click opens the quantity dialog modally and returns only after it closes, so the
    // answer is queued first. The zero-delay timer fires inside the dialog's event loop, sets the
    // spin box and presses Return.
    auto choose = [&](int row, int quantity) {
        candidates->setCurrentIndex(form.model(2)->index(row, 1));
        QTimer::singleShot(0, [&form, quantity] {
            QSpinBox *spin = form.quantityDialog()->spin();
            EXPECT_GE(spin->value(), 1);
            spin->setValue(quantity);
            QTest::keyClick(spin, Qt::Key_Return);  // Enter is "Ok"
        });
        form.DBGridEh3DblClick();
    };
    choose(0, 1);
    // With Кол = 7, the first candidate takes 1 and the second takes 6. Once the whole quantity is
    // placed, the line's background is green.
    choose(1, int(remaining - 1));
    const QModelIndex line = form.model(1)->index(choices->currentIndex().row(), 1);
    EXPECT_EQ(form.model(1)->data(line, Qt::BackgroundRole).value<QColor>(), QColor(Qt::green));
    // Escape leaves everything as it was.
    const int readyRows = form.model(0)->rowCount();
    QTimer::singleShot(0, [&form] { QTest::keyClick(form.quantityDialog()->spin(), Qt::Key_Escape); });
    // Escape on the dialog must add nothing to the ready list.
    form.DBGridEh3DblClick();
    EXPECT_EQ(form.model(0)->rowCount(), readyRows);

    const QString shot = qEnvironmentVariable("LOAD_ORDER_SCREENSHOT");
    if (!shot.isEmpty()) {
        // std::min keeps the row valid: with a single choice line row 0 is shown, otherwise row 1.
        choices->setCurrentIndex(form.model(1)->index(std::min(1, form.model(1)->rowCount() - 1), 1));
        // Lets the selection repaint before the grab.
        QTest::qWait(200);
        form.grab().save(shot);
    }
}

}  // namespace
