/*
 * Builds the distributor's order file and its names. OrderFileMoment fills the date and time of a
 * header, and the caller adds the note and GUID. OrderFileBytes then turns the lines and that
 * header into CR LF, Windows-1251 text, and WriteOrderFile puts those bytes on disk. File names
 * come in two steps: OrderFileBaseName comes first, and OrderFileFinalName can only be built once
 * the written file's size is known.
 */
#include "OrderFile.h"

#include "core/AppError.h"
#include "core/DecimalFormat.h"
#include "core/TextCodec.h"
#include "exchange/RemoteNames.h"

#include <QFile>
#include <QUuid>

namespace orders {

QByteArray OrderFileBytes(const std::vector<OrderFileLine> &lines, const OrderFileHeader &header)
{
    // The memo keeps its line breaks; in a file of CR LF lines they are CR LF too.
    QString note = header.note;
    // CR LF is collapsed to LF first so that existing CR LF pairs do not become CR CR LF: "a\r\nb"
    // goes to "a\nb" and back to "a\r\nb". A lone CR is left as it is.
    note.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QString out;
    for (const OrderFileLine &l : lines) {
        const QStringList fields{l.code,
                                 l.price,
                                 QString::number(l.quantity),
                                 num::general(l.sum),
                                 num::general(l.priceBS),
                                 header.date,
                                 header.time,
                                 note,
                                 header.guid};
        // Every field gets a trailing ";", the GUID included, so each line ends ";\r\n". An empty
        // line vector gives empty bytes.
        for (const QString &f : fields)
            out += f + QLatin1Char(';');
        out += QStringLiteral("\r\n");
    }
    return text::encode(out, Encoding::Windows1251);
}

OrderFileHeader OrderFileMoment(const QDateTime &moment)
{
    OrderFileHeader h;
    h.date = moment.toString(QStringLiteral("dd.MM.yyyy"));
    h.time = moment.toString(QStringLiteral("HH.mm.ss"));
    return h;
}

QString NewOrderGuid()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString OrderFileBaseName(const QString &clientCode, const QString &branchCode, const QDateTime &moment)
{
    return ClientFileName(clientCode, branchCode) + QLatin1Char('_')
           + moment.toString(QStringLiteral("yyyy.MM.dd_HH.mm.ss"));
}

// The size must be that of the file written under the base name: size 1234 gives base +
// "@1234.zak".
QString OrderFileFinalName(const QString &baseName, qint64 size)
{
    return baseName + QLatin1Char('@') + QString::number(size) + QStringLiteral(".zak");
}

QString ResendFileName(const QString &clientCode, const QString &branchCode, const QDate &day)
{
    return ClientFileName(clientCode, branchCode) + QLatin1Char('_') + day.toString(QStringLiteral("dd.MM.yyyy"))
           + QStringLiteral(".zak");
}

void WriteOrderFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failed open, a short write or a failed flush all throw. Truncate means any earlier file at
    // the path is overwritten.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
        throw AppError(QStringLiteral("Не удалось записать файл заказа %1: %2").arg(path, f.errorString()));
}

}  // namespace orders
