/*
 * Builds the captions that certificate pages carry for an invoice's products.
 * invoiceCertificateProducts reads all of the invoice's Bills rows in one pass and groups name and
 * series by product code. It takes the invoice date from the first row whose date reads, then
 * formats each requested code through certificateCaption.
 */
#include "CertificateProducts.h"

#include "db/Database.h"

#include <QHash>
#include <QSqlQuery>

namespace certificates {

QString certificateCaption(const QString &name, const QString &code, const QStringList &series, const QString &doc,
                           const QDate &date)
{
    // A blank or whitespace-only name falls back to the code alone, for example "Код 200".
    QString text = name.trimmed().isEmpty() ? QStringLiteral("Код %1").arg(code)
                                            : QStringLiteral("%1 (код %2)").arg(name.trimmed(), code);
    if (series.size() == 1)
        text += QStringLiteral(", серия %1").arg(series.first());
    else if (series.size() > 1)
        text += QStringLiteral(", серии %1").arg(series.join(QStringLiteral(", ")));
    text += QStringLiteral(" — накладная № %1").arg(doc);
    if (date.isValid())
        text += QStringLiteral(" от %1").arg(date.toString(QStringLiteral("dd.MM.yyyy")));
    return text;
}

QList<CertificateProduct> invoiceCertificateProducts(Database &db, const QString &doc, const QString &code)
{
    struct Lines {
        QString name;
        QStringList series;
    };
    // Keyed by product code; operator[] below creates an empty entry the first time a code
    // appears.
    QHash<QString, Lines> byCode;
    QDate date;
    QSqlQuery q = db.exec(QStringLiteral("SELECT code, name, serial, data FROM Bills WHERE doc=:doc ORDER BY rowid"),
                          {{QStringLiteral("doc"), doc}});
    while (q.next()) {
        Lines &lines = byCode[q.value(0).toString()];
        // The first non-empty name for a code wins; later rows for that code do not replace it.
        if (lines.name.isEmpty())
            lines.name = q.value(1).toString();
        const QString series = q.value(2).toString().trimmed();
        // Series keep their first-seen order in rowid order; blanks and repeats are dropped.
        if (!series.isEmpty() && !lines.series.contains(series))
            lines.series.append(series);
        // Once a date has parsed, later rows are not consulted for it; if no row parses, the
        // caption has no " от" part.
        if (!date.isValid())
            date = QDate::fromString(q.value(3).toString(), Qt::ISODate);
    }
    const QStringList codes = code.isEmpty() ? invoiceCertificateCodes(db, doc) : QStringList{code};
    QList<CertificateProduct> products;
    for (const QString &c : codes) {
        // A requested code with no Bills rows gets an empty name and no series, so its caption
        // reads "Код <code> — накладная № ...".
        const Lines lines = byCode.value(c);
        products.append({c, certificateCaption(lines.name, c, lines.series, doc, date)});
    }
    return products;
}

}  // namespace certificates
