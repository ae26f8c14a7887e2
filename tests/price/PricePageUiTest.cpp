/*
 * Drives the real main window, through the PriceWindowTest fixture, and checks the price page end
 * to end. It covers the grid's starting layout, group checks and the name filter narrowing the
 * rows, type-ahead search timed by the fixture clock, and column widths over window and font
 * sizes. It also covers the description panel, row colours, the reaction to a changed price table
 * and the return to the last ordered row. Tests find widgets by object name through child() and
 * read rows through shownCodes() and currentCode(), so they depend on those names and on the
 * fixture's price list.
 */
#include "PriceWindowFixture.h"

#include "db/Database.h"
#include "price/PriceQuery.h"
#include "price/PriceTableModel.h"
#include "startup/Workspace.h"
#include "ui/orders/OrderForm.h"
#include "ui/price/PricePage.h"
#include "ui/window/MainWindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QTableView>
#include <QTest>

TEST_F(PriceWindowTest, ShowingTheWindowFillsTheGridWithTheSpecLayout)
{
    // With no group checked and no filter, all seven fixture rows show; the same count comes back
    // once every group is unchecked again.
    EXPECT_EQ(shownCodes().size(), 7);
    QTableView *grid = priceGrid();
    // Column 0 holds the code and stays hidden, which is why the helpers select rows in column 1.
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_FALSE(grid->isColumnHidden(1));
    // Its share, less what narrow columns need beyond theirs.
    EXPECT_LE(grid->columnWidth(1), std::lround(grid->width() * 0.43));
    // A floor of 30% keeps the name column from being squeezed down to its minimum at the starting
    // size.
    EXPECT_GT(grid->columnWidth(1), grid->width() * 0.3);
    EXPECT_FALSE(child<QListWidget>("TypeOfGoodsList")->isVisible()) << "folded at start";
    EXPECT_FALSE(child<QLineEdit>("FiltrTuneEdit")->isVisible());
}

TEST_F(PriceWindowTest, GroupChecksNarrowTheGridIncludingVitalDrugs)
{
    // Groups are addressed by their position in TypeOfGoodsList. Checking a second group widens
    // the rows to the union of both groups (102, 106 plus 103), and unchecking one keeps the
    // other's rows.
    checkGroup(12, true);  // ЖНВЛ
    EXPECT_EQ(shownCodes(), (QStringList{"102", "106"}));
    checkGroup(3, true);  // БАД
    EXPECT_EQ(shownCodes(), (QStringList{"102", "103", "106"}));
    checkGroup(12, false);
    EXPECT_EQ(shownCodes(), QStringList{"103"});
    checkGroup(3, false);
    EXPECT_EQ(shownCodes().size(), 7);
    EXPECT_TRUE(priceGrid()->isColumnHidden(0)) << "the layout is applied after each refresh";
}

TEST_F(PriceWindowTest, NameFilterTakesCyrillicInAnyCaseAndApostrophesLiterally)
{
    QLineEdit *filter = child<QLineEdit>("FiltrEdit");
    // Mixed-case Cyrillic still matches, so the filter compares without case beyond ASCII.
    typeText(filter, QStringLiteral("аСкОр"));
    EXPECT_EQ(shownCodes(), QStringList{"102"});
    filter->clear();
    // The apostrophe is matched as a plain character and finds 105 only.
    typeText(filter, QStringLiteral("l'o"));
    EXPECT_EQ(shownCodes(), QStringList{"105"});
    EXPECT_TRUE(priceGrid()->isColumnHidden(0)) << "filtering keeps the columns";

    filter->clear();
    // The text filter and a checked group combine: only rows passing both remain.
    typeText(filter, QStringLiteral("ТАБЛ"));
    checkGroup(3, true);
    EXPECT_EQ(shownCodes(), QStringList{"103"}) << "the filter stays across refreshes";
}

TEST_F(PriceWindowTest, TypeAheadJumpsToThePrefixAndForgetsItAfterTwoSeconds)
{
    QTableView *grid = priceGrid();
    QLineEdit *box = child<QLineEdit>("FiltrTuneEdit");
    // Typing on the grid moves the current row to the first name starting with the typed prefix
    // and shows the prefix in FiltrTuneEdit; adding "К" moves on to 102.
    typeText(grid, QStringLiteral("Ас"));
    EXPECT_EQ(currentCode(), QStringLiteral("101"));
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("Ас"));
    typeText(grid, QStringLiteral("К"));
    EXPECT_EQ(currentCode(), QStringLiteral("102"));
    typeText(grid, QStringLiteral("*"));  // code 42: ignored
    EXPECT_EQ(box->text(), QStringLiteral("АсК"));
    // Control characters never become search text, Delete's 127 included.
    const struct {
        Qt::Key key;
        char16_t character;
    } controls[] = {{Qt::Key_Delete, 0x7F}, {Qt::Key_Escape, 0x1B}};
    for (const auto &c : controls) {
        QTest::sendKeyEvent(QTest::Click, grid, c.key, QString(QChar(c.character)), Qt::NoModifier);
        EXPECT_EQ(box->text(), QStringLiteral("АсК")) << c.key;
    }
    // Backspace drops the last character of the prefix, from "АсК" back to "Ас".
    pressKey(grid, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral("Ас"));

    // 1999 ms after the last key the prefix is still kept, so "п" extends it. After "я" nothing
    // matches "Аспя", and the current row stays on 101.
    advance(1999);
    typeText(grid, QStringLiteral("п"));
    EXPECT_EQ(box->text(), QStringLiteral("Асп"));
    typeText(grid, QStringLiteral("я"));
    EXPECT_EQ(currentCode(), QStringLiteral("101")) << "no match leaves the grid where it is";

    // A pause of 2000 ms clears the prefix, so "б" starts a new search and lands on 107.
    advance(2000);
    typeText(grid, QStringLiteral("б"));
    EXPECT_EQ(box->text(), QStringLiteral("б"));
    EXPECT_EQ(currentCode(), QStringLiteral("107"));
}

// For each window size, font size and price layout, every visible column must fit its caption, and
// every narrow column must fit each cell text. The name column must then take whatever share the
// narrow columns leave it.
TEST_F(PriceWindowTest, ColumnsShowTheirCaptionsAndTextsWholeAtAnyWindowWidth)
{
    const struct {
        int width, height, fontSize;
        bool pharmacyPrice;
    } cases[] = {
        {1008, 600, 8, true},  {1008, 600, 8, false},   {1008, 600, 12, true},
        {1920, 1080, 8, true}, {1920, 1080, 14, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " font " << c.fontSize << " pharmacy price "
                                        << c.pharmacyPrice);
        // The flag picks both the margin set here and which fraction table columnFractions is
        // checked against.
        data->setPharmacyMargin(c.pharmacyPrice ? 25 : -1);
        window->resize(c.width, c.height);
        // Events are processed so the resize reaches the grid before the font change and refresh
        // lay out the columns.
        QCoreApplication::processEvents();
        child<QSlider>("FontSize")->setValue(c.fontSize);
        page()->RefreshPriceGrid();
        QTableView *grid = priceGrid();
        const QAbstractItemModel *m = grid->model();
        // Matches the padding the style puts around item text, the focus frame margin plus one on
        // each side.
        const int cellMargins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        const int headerMargins = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid);
        int others = 0;
        for (int col = 0; col < m->columnCount(); ++col) {
            if (grid->isColumnHidden(col))
                continue;
            const QString caption = m->headerData(col, Qt::Horizontal).toString();
            const int width = grid->columnWidth(col);
            EXPECT_GE(width, grid->horizontalHeader()->fontMetrics().horizontalAdvance(caption) + headerMargins)
                << caption.toStdString();
            if (col == 1)
                continue;  // names are long; the name column takes what is left
            // Adds how far each narrow column is wider than its fractional share. For example, a
            // 1000 px grid with a 0.08 share gives 80, and a 95 px column adds 15. A narrower
            // column subtracts.
            others += width - int(std::lround(grid->width() * price::columnFractions(c.pharmacyPrice)[col]));
            for (int row = 0; row < m->rowCount(); ++row) {
                const QString text = m->index(row, col).data().toString();
                EXPECT_GE(width, grid->fontMetrics().horizontalAdvance(text) + cellMargins)
                    << caption.toStdString() << ": " << text.toStdString();
            }
        }
        // The name column gets its own share less the narrow columns' excess, but never less than
        // its header hint or nameMinimumWidth. For example, a share of 430 with an excess of 50
        // gives 380 unless a minimum is larger.
        const int nameShare = int(std::lround(grid->width() * price::columnFractions(c.pharmacyPrice)[1]));
        EXPECT_EQ(grid->columnWidth(1), std::max({nameShare - others, grid->horizontalHeader()->sectionSizeHint(1),
                                                  PricePage::nameMinimumWidth(grid->fontMetrics())}));
    }
}

TEST_F(PriceWindowTest, DescriptionPanelFollowsTheCurrentRow)
{
    // The description memo lists code, producer, barcode, minimum order and pack size for the
    // current row. The second memo adds the extra notes under its heading.
    selectPriceRow("102");
    EXPECT_EQ(child<QPlainTextEdit>("GoodsDescriptionMemo")->toPlainText(),
              QStringLiteral("Код: 102\nПроизводитель: Озон ООО (Россия)\nШтрих-код:4601234567893\n"
                             "Мин. заказ: 10\nФасовка: 50"));
    EXPECT_EQ(child<QPlainTextEdit>("MoreDescriptionMemo")->toPlainText(),
              QStringLiteral("Дополнительная информация:\n \nТребует хранения в холодильнике"));
    EXPECT_EQ(child<QLabel>("StockLabel")->text(), QString());

    selectPriceRow("103");
    // Row 103 gets no minimum-order line, and its stock label carries a promotion text that 102
    // lacks.
    EXPECT_FALSE(child<QPlainTextEdit>("GoodsDescriptionMemo")->toPlainText().contains(QStringLiteral("Мин. заказ")));
    EXPECT_EQ(child<QLabel>("StockLabel")->text(), QStringLiteral("Акция! Детали узнавайте у Вашего менеджера"));
}

TEST_F(PriceWindowTest, RowColoursComeFromTheMarks)
{
    const QAbstractItemModel *m = priceGrid()->model();
    // Looks up the row by its position in the shown order and reads the background role from the
    // name column.
    auto colourOf = [&](const char *code) {
        return m->index(int(shownCodes().indexOf(QString::fromLatin1(code))), 1)
            .data(Qt::BackgroundRole)
            .value<QColor>();
    };
    EXPECT_EQ(colourOf("101"), QColor(Qt::yellow));
    EXPECT_EQ(colourOf("102"), QColor(0, 191, 255));
    EXPECT_EQ(colourOf("103"), QColor(255, 168, 18));
    // A row without a mark has no background colour, so the default painting applies.
    EXPECT_FALSE(colourOf("104").isValid());
}

TEST_F(PriceWindowTest, AChangedPriceTableLayoutAsksForAPriceUpdate)
{
    // Dropping a column makes the table differ from what the page expects. The next refresh must
    // then emit priceUpdateRequested once and show the message through the recorded interaction.
    data->workspace().db().exec(QStringLiteral("ALTER TABLE price DROP COLUMN Cold"));
    QSignalSpy update(page(), &PricePage::priceUpdateRequested);
    page()->RefreshPriceGrid();
    EXPECT_EQ(update.count(), 1);
    EXPECT_EQ(ui.messages, QStringList{"Поменялась структура базы данных необходимо обновить прайс лист"});
}

// A generated list long enough to have a row 500.
class LongPriceWindowTest : public PriceWindowTest {
protected:
    // Eight hundred generated lines give the list a row 500.
    LongPriceWindowTest() : PriceWindowTest(std::make_unique<PriceFixture>(price::generatePriceLines(800))) {}
};

TEST_F(LongPriceWindowTest, TheGridReturnsToTheLastOrderedRowAfterARefresh)
{
    QTableView *grid = priceGrid();
    // Return on row 500 opens the order form, and Escape in the order grid closes it. Row 500 is
    // now the last ordered row.
    grid->setCurrentIndex(grid->model()->index(500, 1));
    pressKey(grid, Qt::Key_Return);
    ASSERT_TRUE(orderForm()->isVisible());
    pressKey(orderGrid(), Qt::Key_Escape);
    EXPECT_FALSE(orderForm()->isVisible());

    // The current row moves away before the refresh, so landing on 500 shows the refresh restores
    // the ordered row and not the current one.
    grid->setCurrentIndex(grid->model()->index(3, 1));
    page()->RefreshPriceGrid();
    EXPECT_EQ(grid->currentIndex().row(), 500);
}
