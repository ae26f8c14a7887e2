#include "PriceRows.h"

#include "db/Database.h"

#include <QSqlRecord>

namespace price {

PriceRows PriceRows::load(Database &db, bool withPharmacyPrice, const QString &groupClause)
{
    QSqlQuery q = db.exec(selectStatement(withPharmacyPrice, groupClause));
    PriceRows rows;
    rows.m_withPharmacyPrice = withPharmacyPrice;
    const QList<Field> fields = columnFields(withPharmacyPrice);
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i)
        rows.m_columnNames << record.fieldName(i);

    // Query column of each field, -1 for the one the variant lacks.
    int columnOf[FieldCount];
    std::fill(std::begin(columnOf), std::end(columnOf), -1);
    for (qsizetype i = 0; i < fields.size(); ++i)
        columnOf[fields[i]] = int(i);

    auto close = [&rows] { rows.m_ends.push_back(quint32(rows.m_text.size())); };
    while (q.next()) {
        for (int f = 0; f < FieldCount; ++f) {
            if (columnOf[f] >= 0)
                rows.m_text += q.value(columnOf[f]).toString();
            close();
        }
        const qsizetype nameBegin = rows.m_ends[rows.m_ends.size() - FieldCount + Name - 1];
        const qsizetype nameEnd = rows.m_ends[rows.m_ends.size() - FieldCount + Name];
        rows.m_text += QStringView(rows.m_text).mid(nameBegin, nameEnd - nameBegin).toString().toCaseFolded();
        close();
        ++rows.m_size;
    }
    rows.m_text.squeeze();
    rows.m_ends.shrink_to_fit();
    return rows;
}

size_t PriceRows::memoryBytes() const
{
    return size_t(m_text.capacity()) * sizeof(QChar) + m_ends.capacity() * sizeof(quint32);
}

}  // namespace price
