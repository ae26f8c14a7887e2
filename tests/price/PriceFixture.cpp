/*
 * Sets up a temporary data directory whose workspace database holds a chosen price list for the
 * price tests. A list of goods rows is turned into price lines by priceLine and handed to the line
 * constructor. Both constructors therefore end in one writePriceTable call followed by a pharmacy
 * margin of -1. The workspace is opened on m_dir's path, so m_dir must stay declared, and thus
 * constructed, before m_ws.
 */
#include "PriceFixture.h"

#include "db/ConfigRow.h"
#include "db/Database.h"
#include "startup/Workspace.h"

// Only code, name, price, jv, limit, group, dopinfo, stock and cold come from the row. The group
// becomes decimal text, so 12 gives "12". Every other field gets the same fixed text for each
// goods, so tests that need different producers, balances or dates overwrite those fields
// afterwards.
price::PriceLine priceLine(const GoodsRow &goods)
{
    price::PriceLine l;
    l.code = QString::fromUtf8(goods.code);
    l.name = QString::fromUtf8(goods.name);
    l.producer = QStringLiteral("Озон ООО (Россия)");
    l.price = QString::fromUtf8(goods.price);
    l.expirationDate = QStringLiteral("01.06.2027");
    l.pack = QStringLiteral("1");
    l.balance = QStringLiteral("120");
    l.prepacking = QStringLiteral("50");
    l.prn = QStringLiteral(" ");
    l.jv = goods.jv;
    l.limit = QString::fromUtf8(goods.limit);
    l.gr = QString::number(goods.gr);
    l.priceBS = 9.5;
    l.priceInPharmacy = QStringLiteral("12,50");
    l.dag = QStringLiteral(" ");
    l.dopinfo = QString::fromUtf8(goods.dopinfo);
    l.stock = QString::fromUtf8(goods.stock);
    l.ean = QStringLiteral("4601234567893");
    l.cold = QString::fromUtf8(goods.cold);
    return l;
}

namespace {

std::vector<price::PriceLine> linesOf(const std::vector<GoodsRow> &goods)
{
    std::vector<price::PriceLine> lines;
    for (const GoodsRow &g : goods)
        lines.push_back(priceLine(g));
    return lines;
}

}  // namespace

PriceFixture::PriceFixture(const std::vector<GoodsRow> &goods) : PriceFixture(linesOf(goods)) {}

PriceFixture::PriceFixture(const std::vector<price::PriceLine> &lines)
    : m_ws(std::make_unique<Workspace>(m_dir.path(), QRect(0, 0, 1200, 760)))
{
    price::writePriceTable(m_ws->db(), lines);
    // The UI tests use -1 to mean no pharmacy margin, which leaves the pharmacy price column out
    // until a test sets a margin and refreshes.
    setPharmacyMargin(-1);
}

PriceFixture::~PriceFixture() = default;

void PriceFixture::setPharmacyMargin(double margin)
{
    // The value is only written to the database, so tests refresh the grid before they read the
    // model again.
    ConfigRow(m_ws->db()).set({{QStringLiteral("Pharmacy_margin"), margin}});
}

// Fields that are not given take the GoodsRow defaults: a blank mark, limit "0" and price "10,00".
// Row 107's empty dopinfo is not the same as that blank.
std::vector<GoodsRow> PriceFixture::standardGoods()
{
    return {
        {"101", "Аспирин табл. 500мг №10", 1, false, "Новинка"},
        {"102", "АСКОРБИНОВАЯ кислота драже №200", 1, true, " ", "Холод +2..+8", " ", "10"},
        {"103", "Витрум табл. №30", 4, false, "Цена снижена", "Холод", "Скидка 5%"},
        {"104", "Зубная паста Лакалют 75мл", 9},
        {"105", "L'Oreal Elseve шампунь 250мл", 12, false, " ", " ", "3+1"},
        {"106", "Инсулин Актрапид НМ р-р 10мл", 1, true, " ", "Холод +2..+8"},
        {"107", "бинт 100% хлопок 5м х 10см", 5, false, ""},
    };
}
