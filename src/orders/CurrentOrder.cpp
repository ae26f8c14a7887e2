/*
 * Reads and edits the order being composed in table `ordernow`; each call runs one statement keyed
 * by goods code. load runs viewStatement's join with the price list and keeps the result's column
 * captions. It turns each row into an OrderLine by reading fields by position, so the enum
 * positions must follow the SELECT's column order. Quantity and sum stay unset when their columns
 * are NULL, as after addGoods or clearQuantity.
 */
#include "CurrentOrder.h"

#include "core/DecimalFormat.h"
#include "db/Database.h"

#include <QSqlRecord>

namespace orders {
namespace {

const QString kCode = QStringLiteral("code");

// NULL becomes no value, so a line without a quantity stays apart from one with quantity 0.
std::optional<qint64> optionalInt(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

std::optional<double> optionalDouble(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

}  // namespace

// groupClause goes between the join and ORDER BY as given, so it must be empty or a complete
// clause such as a WHERE.
QString CurrentOrder::viewStatement(const QString &groupClause)
{
    QString sql = QStringLiteral(
        "SELECT z.code as Код, p.name as Наименование, p.producer as Производитель, p.ExpirationDate as Годен, "
        "p.balance as Остаток, p.price as Цена, z.quantity as Колво, z.summ as Сумма, p.\"limit\" as "
        "\"Мин\\заказ\", p.prepacking as Фасовка,p.Cold as Холод\n"
        ", p.pricebs as ЦенаБС FROM ordernow z INNER JOIN price p ON z.code=p.code \n");
    if (!groupClause.isEmpty())
        sql += groupClause + QLatin1Char('\n');
    return sql + QStringLiteral("ORDER BY p.name, z.code");
}

bool CurrentOrder::addGoods(const QString &code)
{
    // Any existing row with this code refuses the add, so this method never gives one code a
    // second line.
    if (m_db.exec(QStringLiteral("SELECT * FROM ordernow WHERE code=:code"), {{kCode, code}}).next())
        return false;
    m_db.exec(QStringLiteral("INSERT INTO ordernow (code) VALUES (:code)"), {{kCode, code}});
    return true;
}

void CurrentOrder::setQuantity(const QString &code, qint32 quantity, const QString &priceText)
{
    // A price text that num::parse cannot read counts as 0: the quantity is still stored, and the
    // sum becomes 0.
    const double price = num::parse(priceText).value_or(0);
    m_db.exec(QStringLiteral("UPDATE ordernow SET quantity=:quantity, summ=:summ WHERE code=:code"),
              {{kCode, code}, {QStringLiteral("quantity"), quantity}, {QStringLiteral("summ"), price * quantity}});
}

void CurrentOrder::clearQuantity(const QString &code)
{
    m_db.exec(QStringLiteral("UPDATE ordernow SET quantity=NULL, summ=NULL WHERE code=:code"), {{kCode, code}});
}

void CurrentOrder::removeLines(const QString &code)
{
    m_db.exec(QStringLiteral("DELETE FROM ordernow WHERE code=:code"), {{kCode, code}});
}

void CurrentOrder::clearAll()
{
    m_db.exec(QStringLiteral("DELETE FROM ordernow"));
}

OrderLines CurrentOrder::load(const QString &groupClause)
{
    QSqlQuery q = m_db.exec(viewStatement(groupClause));
    OrderLines result;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        result.columnNames << record.fieldName(i);
    while (q.next()) {
        OrderLine l;
        l.code = q.value(Code).toString();
        l.name = q.value(Name).toString();
        l.producer = q.value(Producer).toString();
        l.expirationDate = q.value(ExpirationDate).toString();
        l.balance = q.value(Balance).toString();
        l.price = q.value(Price).toString();
        l.quantity = optionalInt(q.value(Quantity));
        l.sum = optionalDouble(q.value(Sum));
        l.limit = q.value(Limit).toString();
        l.prepacking = q.value(Prepacking).toString();
        l.cold = q.value(Cold).toString();
        l.priceBS = q.value(PriceBS).toString();
        result.lines.push_back(std::move(l));
    }
    return result;
}

}  // namespace orders
