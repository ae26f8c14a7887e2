#include "PriceFileImport.h"

#include "core/AppError.h"
#include "core/DecimalFormat.h"
#include "core/Interaction.h"
#include "core/TextCodec.h"
#include "db/BulkInsert.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/SplitFields.h"
#include "price/PriceGenerator.h"

#include <QFile>
#include <cmath>

namespace price {
namespace {

constexpr int kFieldCount = 17;

bool isTrue(const QString &flag)
{
    const QString f = flag.trimmed();
    return f == QLatin1String("1") || f.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
           || f.compare(QLatin1String("t"), Qt::CaseInsensitive) == 0
           || f.compare(QLatin1String("да"), Qt::CaseInsensitive) == 0;
}

QString readPriceFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Не удалось открыть файл прайс-листа %1: %2").arg(path, f.errorString()));
    return text::decode(f.readAll(), Encoding::Windows1251);
}

}  // namespace

QString priceFileLine(const PriceLine &l)
{
    return QStringList{l.name, l.code, l.pack, l.expirationDate, l.producer, l.balance,
                       QString::number(l.priceBS, 'f', 2), l.prepacking, l.prn,
                       l.jv ? QStringLiteral("True") : QStringLiteral("False"), l.limit, l.gr, l.dag, l.dopinfo,
                       l.stock, l.ean, l.cold}
        .join(QLatin1Char(';'));
}

double RoundUpPrice(double value)
{
    const double whole = std::trunc(value);
    return value - whole > 0 ? whole + 1 : whole;
}

std::optional<LinePrices> linePrices(const QString &priceField, double discount, double pharmacyMargin)
{
    QString base = priceField;
    base.replace(QLatin1Char('.'), QLatin1Char(','));
    const auto number = num::parse(base);
    if (!number)
        return std::nullopt;
    LinePrices p;
    p.pricebs = *number;
    p.price = num::fixed2(*number + *number * discount / 100);
    if (pharmacyMargin != -1) {
        const double withDiscount = *num::parse(p.price);
        const double retail = *num::parse(num::fixed2(withDiscount + withDiscount * pharmacyMargin / 100));
        p.inPharmacy = num::fixed2(RoundUpPrice(retail));
    }
    return p;
}

int ImportPriceFile(Database &db, const QString &path, double discount, double pharmacyMargin, Interaction &ui)
{
    const QStringList lines = text::splitLines(readPriceFile(path));
    const int progressMax = std::max<int>(0, int(lines.size()) - 1);
    ui.setProgress(progressMax, 0);

    Database::Transaction tx(db);
    db.exec(QStringLiteral("DROP TABLE IF EXISTS price"));
    db.exec(schema::priceTableStatement());

    BulkInsert insert(db, QStringLiteral("INSERT INTO price (code, name, producer, price, ExpirationDate, pack, "
                                         "balance, prepacking, prn, jv, \"limit\", gr, pricebs, price_in_pharmacy, "
                                         "dag, dopinfo, stock, EAN, Cold) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));

    const QString separator = QStringLiteral(";");
    int imported = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.trimmed().isEmpty())
            continue;  // a stray blank line carries no goods
        const QStringList f = SplitFields(line, separator);
        const int lineNo = int(i) + 1;
        if (f.size() < kFieldCount)
            throw AppError(QStringLiteral("Ошибка в прайс-листе, строка %1: полей %2 вместо %3.\n%4")
                               .arg(lineNo)
                               .arg(f.size())
                               .arg(kFieldCount)
                               .arg(line.left(200)));
        const auto prices = linePrices(f[6], discount, pharmacyMargin);
        if (!prices)
            throw AppError(QStringLiteral("Ошибка в прайс-листе, строка %1: цена \"%2\" не является числом.\n%3")
                               .arg(lineNo)
                               .arg(f[6], line.left(200)));
        QString producer = f[4];
        producer.remove(QLatin1Char('\''));
        // Columns in the order of the statement; the rest of the fields as they are.
        static constexpr int textFields[] = {1, 0, -1, -1, 3, 2, 5, 7, 8, -1, 10, 11, -1, -1, 12, 13, 14, 15, 16};
        for (int c = 0; c < int(std::size(textFields)); ++c)
            if (textFields[c] >= 0)
                insert.bind(c + 1, f[textFields[c]]);
        insert.bind(3, producer);
        insert.bind(4, prices->price);
        insert.bind(10, isTrue(f[9]) ? 1 : 0);
        insert.bind(13, prices->pricebs);
        if (prices->inPharmacy)
            insert.bind(14, *prices->inPharmacy);
        else
            insert.bindNull(14);
        try {
            insert.exec();
        } catch (const AppError &e) {
            throw AppError(QStringLiteral("Ошибка записи прайс-листа, строка %1: %2").arg(lineNo).arg(e.message()));
        }
        ++imported;
        if (i % 2000 == 0)
            ui.setProgress(progressMax, int(i));
    }
    tx.commit();
    ui.setProgress(progressMax, 0);
    return imported;
}

}  // namespace price
