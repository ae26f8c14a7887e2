#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace price {

// The archive on the server that holds the price list of a price category.
QString archiveName(int priceNumber);

// The receipt a client leaves on the server after each update: the client
// code, with "_" and the branch code when the pharmacy is a branch.
QString receiptName(const QString &registrationCode, const QVariant &codFilial);

// Inflates a zlib stream into a new file. Throws AppError on a damaged or
// truncated archive; the target is then removed, never left half-written.
void InflateFile(const QString &archivePath, const QString &targetPath);

// Packs text into a zlib stream as the distributor publishes its archives
// (used by the demo distributor and the tests).
QByteArray DeflateBytes(const QByteArray &data);

}  // namespace price
