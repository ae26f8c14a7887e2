// The price grid keeps the laid-out texts of its cells between repaints. What
// it draws must stay exactly what Qt's own item painting draws, before and
// after the name filter moves other rows under the same cells.
#include "PriceWindowFixture.h"

#include "price/PriceQuery.h"
#include "price/PriceTableModel.h"
#include "ui/price/PricePage.h"

#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

namespace {

// The standard goods plus one that expires soon (its "Годен" cell has its
// own colour) and one whose name is too long for its column.
std::vector<price::PriceLine> paintedGoods()
{
    std::vector<price::PriceLine> lines;
    for (const GoodsRow &g : PriceFixture::standardGoods())
        lines.push_back(priceLine(g));
    lines[3].expirationDate = QStringLiteral("01.05.2025");
    GoodsRow longName{
        "108",   "Амоксициллин+Клавулановая кислота таблетки покрытые пленочной оболочкой 875мг+125мг №14",
        1,       true,
        " ",     " ",
        "Скидка"};
    lines.push_back(priceLine(longName));
    lines.back().price = QStringLiteral("1234,50");
    return lines;
}

class PriceGridPaintTest : public PriceWindowTest {
protected:
    PriceGridPaintTest() : PriceWindowTest(std::make_unique<PriceFixture>(paintedGoods())) {}

    QImage drawnWith(QAbstractItemDelegate *delegate)
    {
        QTableView *grid = priceGrid();
        grid->setItemDelegate(delegate);
        return grid->viewport()->grab().toImage();
    }

    // What the grid's own delegate draws now, against what Qt's plain one
    // draws for the same rows; both must be the same picture.
    void expectPlainPicture(const char *when)
    {
        SCOPED_TRACE(when);
        QTableView *grid = priceGrid();
        QAbstractItemDelegate *own = grid->itemDelegate();
        ASSERT_NE(qobject_cast<QStyledItemDelegate *>(own), nullptr);
        ASSERT_STRNE(own->metaObject()->className(), "QStyledItemDelegate") << "the grid paints through its own";
        const QImage cached = drawnWith(own);
        QStyledItemDelegate plain;
        const QImage reference = drawnWith(&plain);
        grid->setItemDelegate(own);
        ASSERT_EQ(cached.size(), reference.size());
        int differing = 0;
        for (int y = 0; y < cached.height(); ++y)
            for (int x = 0; x < cached.width(); ++x)
                differing += cached.pixel(x, y) != reference.pixel(x, y);
        EXPECT_EQ(differing, 0) << "pixels that differ from Qt's own painting";
    }
};

}  // namespace

TEST_F(PriceGridPaintTest, CellsLookAsQtPaintsThemBeforeAndAfterFilters)
{
    data->setPharmacyMargin(25);  // the bold blue "Аптечная_цена" too
    page()->RefreshPriceGrid();
    QTableView *grid = priceGrid();
    const price::PriceTableModel &model = page()->model();
    // A narrow producer column elides its texts.
    grid->setColumnWidth(model.columnOf(price::Producer), 60);
    selectPriceRow("102");  // selected, with the focus frame, through the filters
    grid->setFocus();
    expectPlainPicture("as opened");

    QLineEdit *filter = child<QLineEdit>("FiltrEdit");
    const struct {
        const char *filter;
        QStringList codes;
    } steps[] = {
        {"к", {"102", "104", "106", "107", "108"}},
        {"кис", {"102", "108"}},
        {"", {"101", "102", "103", "104", "105", "106", "107", "108"}},
        {"бинт", {"107"}},
        {"", {"101", "102", "103", "104", "105", "106", "107", "108"}},
    };
    for (const auto &step : steps) {
        filter->setText(QString::fromUtf8(step.filter));
        QApplication::processEvents();
        ASSERT_EQ(shownCodes(), step.codes);
        expectPlainPicture(step.filter);
    }

    // Another font size: the kept texts of the old size are not reused.
    page()->setGridFontSize(12);
    expectPlainPicture("larger font");
}
