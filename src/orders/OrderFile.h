#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

// The order file the distributor's server takes: one line per order line,
// nine fields each followed by ";", CR LF, Windows-1251, no byte-order mark.
namespace orders {

struct OrderFileLine {
    QString code;
    QString price;  // the price list's text, "105,00"
    qint64 quantity = 0;
    double sum = 0;
    double priceBS = 0;  // the price before the pharmacy's discount
};

struct OrderFileHeader {
    QString date;  // "DD.MM.YYYY"
    QString time;  // "hh.mm.ss"
    QString note;  // the memo text, the same on every line
    QString guid;  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
};

QByteArray OrderFileBytes(const std::vector<OrderFileLine> &lines, const OrderFileHeader &header);

// Date and time fields of a sending moment.
OrderFileHeader OrderFileMoment(const QDateTime &moment);

// A new order GUID in the registry form: braces, upper-case hexadecimal.
QString NewOrderGuid();

// code_branch_YYYY.MM.DD_hh.mm.ss, or code_YYYY.MM.DD_hh.mm.ss without a branch.
QString OrderFileBaseName(const QString &clientCode, const QString &branchCode, const QDateTime &moment);
// The base name with the file's size for the server's completeness check.
QString OrderFileFinalName(const QString &baseName, qint64 size);
// A re-send's name: one per client and day, so a second re-send replaces it.
QString ResendFileName(const QString &clientCode, const QString &branchCode, const QDate &day);

// Writes the whole file or throws AppError.
void WriteOrderFile(const QString &path, const QByteArray &bytes);

}  // namespace orders
