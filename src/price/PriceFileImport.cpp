#include "PriceFileImport.h"

#include "core/AppError.h"
#include "core/DecimalFormat.h"
#include "core/Interaction.h"
#include "core/TextCodec.h"
#include "db/Database.h"
#include "db/Schema.h"
#include "db/SplitFields.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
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

    QSqlQuery insert(db.handle());
    if (!insert.prepare(QStringLiteral(
            "INSERT INTO price (code, name, producer, price, ExpirationDate, pack, balance, prepacking, prn, jv, "
            "\"limit\", gr, pricebs, price_in_pharmacy, dag, dopinfo, stock, EAN, Cold) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
        throw AppError(insert.lastError().text());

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
        const QVariant values[] = {
            f[1],  f[0],  producer, prices->price, f[3], f[2],
            f[5],  f[7],  f[8],     isTrue(f[9]) ? 1 : 0, f[10], f[11],
            prices->pricebs,
            prices->inPharmacy ? QVariant(*prices->inPharmacy) : QVariant(QMetaType(QMetaType::QString)),
            f[12], f[13], f[14], f[15], f[16],
        };
        for (int v = 0; v < int(std::size(values)); ++v)
            insert.bindValue(v, values[v]);
        if (!insert.exec())
            throw AppError(QStringLiteral("Ошибка записи прайс-листа, строка %1: %2")
                               .arg(lineNo)
                               .arg(insert.lastError().text()));
        ++imported;
        if (i % 2000 == 0)
            ui.setProgress(progressMax, int(i));
    }
    tx.commit();
    ui.setProgress(progressMax, 0);
    return imported;
}

}  // namespace price
