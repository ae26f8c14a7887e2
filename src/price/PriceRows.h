#pragma once

#include "PriceQuery.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

class Database;

namespace price {

// The rows of one price query, held compactly: every cell's text lives in one
// buffer, addressed by end offsets, with a case-folded copy of each name for
// the name filter and the type-ahead. 100 000 lines take a few tens of MB.
class PriceRows {
public:
    PriceRows() = default;

    // Runs the price query and reads every row. Throws AppError when the
    // statement fails (a price table of another layout, or none).
    static PriceRows load(Database &db, bool withPharmacyPrice, const QString &groupClause);

    qsizetype size() const { return m_size; }
    bool withPharmacyPrice() const { return m_withPharmacyPrice; }
    // The query's column titles (the aliases) in column order.
    const QStringList &columnNames() const { return m_columnNames; }

    QStringView text(qsizetype row, Field field) const { return slot(row, field); }
    QStringView foldedName(qsizetype row) const { return slot(row, FieldCount); }

    // Bytes held by the rows (buffers and offsets), for the benchmark.
    size_t memoryBytes() const;

private:
    static constexpr int kSlots = FieldCount + 1;  // every field, then the folded name
    QStringView slot(qsizetype row, int s) const
    {
        const size_t i = size_t(row) * kSlots + size_t(s);
        const quint32 begin = i == 0 ? 0 : m_ends[i - 1];
        return QStringView(m_text).mid(begin, m_ends[i] - begin);
    }

    QString m_text;
    std::vector<quint32> m_ends;
    qsizetype m_size = 0;
    bool m_withPharmacyPrice = false;
    QStringList m_columnNames;
};

// A mark column (ДопИнфо, Холод, Акция) counts as empty only when it holds a
// single blank; any other text, the empty one included, sets it.
inline bool markSet(QStringView value)
{
    return value != u" ";
}

}  // namespace price
